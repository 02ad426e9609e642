#pragma once

#include <QString>

#include <optional>

// The console of the run without a window: the two output streams, the terminal questions and
// the cancel request by Ctrl+C. Nothing else of the program touches the console directly.

// Whether standard error, respectively standard input, is a terminal.
bool StdErrIsTerminal();
bool StdInIsTerminal();

// Writes Text to standard error, respectively standard output, as UTF-8, and flushes it.
void WriteStdErr(const QString& Text);
void WriteStdOut(const QString& Text);

// One line of standard input without its line end; nullopt at the end of the input.
std::optional<QString> ReadStdInLine();

// From now on the first Ctrl+C (SIGINT, SIGTERM; on Windows also Ctrl+Break and closing the
// console) only sets the cancel request; a second one ends the program as usual.
void InstallCancelHandler();
// Installs the handler again, keeping a request that has arrived: Firebird's client library puts
// a handler of its own in place on its first connection, which passes the signal on to this one
// but also shuts the library's connections down.
void ReinstallCancelHandler();
// Ends the program at once with ExitCode, standard output and error written out; for a cancel
// while another thread still waits inside a client library, where an orderly return would
// wait for it too.
[[noreturn]] void EndProgramNow(int ExitCode);
// Whether a cancel request arrived since the handler was installed or the request was reset.
bool CancelRequested();
void ResetCancelRequest();
