/*
 * Judges and sums a run's per-line statistics. AllWritten needs a finished outcome and every line
 * complete. Totals adds the row counts of all lines and ORs their flags, then takes each
 * destination table's counts once, from its last line.
 */
#include "TTableStats.h"

#include <QSet>

bool TRunStats::AllWritten() const
{
    if (Outcome != roFinished)
        return false;
    for (const TTableStats& table : Tables)
        if (!table.Complete())
            return false;
    return true;
}

TTableStats TRunStats::Totals() const
{
    TTableStats sum;
    for (const TTableStats& table : Tables) {
        sum.Expected += table.Expected;
        sum.Read += table.Read;
        sum.Written += table.Written;
        sum.FailedListed += table.FailedListed;
        sum.FailedUnlisted += table.FailedUnlisted;
        sum.PassedOver = sum.PassedOver || table.PassedOver;
        sum.ReadIncomplete = sum.ReadIncomplete || table.ReadIncomplete;
        sum.Cancelled = sum.Cancelled || table.Cancelled;
    }
    // A table on more than one line holds the rows of all of them: its last line counts.
    QSet<QString> counted;
    // Starts from 0 rather than the field's default of -1, so the counts can be added up.
    sum.DestinationRows = 0;
    for (qsizetype i = Tables.size() - 1; i >= 0; --i) {
        const TTableStats& table = Tables[i];
        if (counted.contains(table.TableName.toUpper()))
            continue;
        counted.insert(table.TableName.toUpper());
        sum.DestinationExpected += table.DestinationExpected;
        // One uncountable table keeps the sum at -1 from then on: counts 5, -1 and 7 give -1.
        if (table.DestinationRows < 0 || sum.DestinationRows < 0)
            sum.DestinationRows = -1;
        else
            sum.DestinationRows += table.DestinationRows;
    }
    return sum;
}
