#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the migration run did with one table line: the rows it read from the source, stored in the
// destination and could not store. Every row read ends up as written or failed once the table is
// finished; rows written inside a transaction count as written only after its commit.
struct TTableStats
{
    QString TableName;
    // The source rows counted before the copy; 1000 when they could not be counted.
    qint64 Expected = 0;
    qint64 Read = 0;
    qint64 Written = 0;
    // Failed rows entered in the error list, and failed rows dropped without an entry (the table's
    // error flag is not "+", or the row had no error text on a list that is not a Kladde list).
    qint64 FailedListed = 0;
    qint64 FailedUnlisted = 0;
    // The table was not copied: its statements did not open, or its filter kind does not fit the
    // active selection, or the run ended before its copy.
    bool PassedOver = false;
    // Reading the source stopped at an error before its end.
    bool ReadIncomplete = false;
    // The user cancelled the run before the table's last row was read.
    bool Cancelled = false;
    // The destination's own count of the table's rows after the copy, -1 when it could not be
    // counted; and the rows it should hold: those written by this line and by earlier lines of
    // the same table.
    qint64 DestinationRows = -1;
    qint64 DestinationExpected = 0;
    // The source's columns that the destination lacks; the copy leaves them out.
    QStringList LeftOutColumns;

    qint64 Failed() const { return FailedListed + FailedUnlisted; }
    // The destination holds another number of rows than the run wrote into it.
    bool CountDiffers() const { return DestinationRows >= 0 && DestinationRows != DestinationExpected; }
    // Every source row of the table was read and stored.
    bool Complete() const { return !PassedOver && !ReadIncomplete && !Cancelled && Failed() == 0 && !CountDiffers(); }
};

// What one repair of the source changed: Rows rows, -1 when its statement failed.
struct TRepairCount
{
    QString What;
    qint64 Rows = 0;
};

// How a run ended.
enum TRunOutcome {
    // Not started, or still running.
    roNone,
    // Every table line was walked (rows may have failed).
    roFinished,
    // The user cancelled during the copy; the end of the run followed.
    roCancelled,
    // The user declined a question before the copy (the warning before the deletion, "-ek632").
    roDeclined,
    // The run ended before the copy because the first table line could not be emptied.
    roDeletionFailed,
    // An error ended the run where it stood.
    roFailed,
};

// The statistics of a whole run.
struct TRunStats
{
    TRunOutcome Outcome = roNone;
    QList<TTableStats> Tables;
    // The repairs of the source, in the order they ran.
    QList<TRepairCount> Repairs;
    // Seconds from the start of the run to its end.
    double Seconds = 0;

    // Every table line was copied completely and the run was not cut short.
    bool AllWritten() const;
    TTableStats Totals() const;
};
