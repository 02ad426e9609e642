#pragma once

struct TCommandLine;
struct TRunStats;

// The migration without a window, for the two configuration files of Line: loads the table list,
// tests both connections and runs the migration unattended, then writes the summary to standard
// output. Returns the program's exit code; Stats, when given, receives what the run did.
// REQUIRES: a QCoreApplication, Line.Unattended().
int RunHeadless(const TCommandLine& Line, TRunStats* Stats = nullptr);
