#pragma once

#include "TTableStats.h"

#include <QString>

// What the program reports about a finished run: its exit code and, without a window, a summary.

// The exit code when the run could not start: arguments, configuration files, table list,
// connections.
inline constexpr int ExitCannotStart = 2;
// The exit code when the user cancelled or declined to go on.
inline constexpr int ExitCancelled = 3;

// 0 every source row was written; 1 a row could not be written (whatever its table's error
// flag), a table was passed over or not read to its end, or the run ended before or during the
// copy by an error; 3 the user cancelled or declined to go on.
int RunExitCode(const TRunStats& Stats);

// The accounting of a run: one row per table line with the table name, rows read, written, the
// destination's own count of the table's rows ("-" when it could not be counted), failed and
// listed in the error list, failed and not listed, and its state as one word ("abweichend" when the
// destination holds another number of rows than were written, "vollständig", "Fehler",
// "übergangen", "unvollständig", "abgebrochen"); then the totals; then, per table, the source's
// columns the destination lacks, and what each repair of the source changed. The numbers stand in
// columns; a row read from the right splits at blanks, whatever the table name holds.
QString AccountingText(const TRunStats& Stats);
// The accounting, the seconds taken and the result in words.
QString RunSummaryText(const TRunStats& Stats);
