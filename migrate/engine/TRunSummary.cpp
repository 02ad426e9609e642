/*
 * Turns the statistics of a run into its process exit code and a plain-text report. AccountingText
 * builds a table with a header line, one row per table line and a totals row, then lists the
 * source columns that were left out and the repair counts. RunSummaryText adds the duration and a
 * one-line result to that table. The exit code, the totals state and the result text all branch on
 * Stats.Outcome in the same way: roFinished is split by AllWritten(), and roNone means the run
 * never began.
 */
#include "TRunSummary.h"

#include <QStringList>

namespace {

// The checks are ordered by precedence, so only the first that matches is shown. A table whose
// destination count differs reads "abweichend" even if it was also cancelled. A cancelled table
// with failed rows reads "abgebrochen" rather than "Fehler".
QString TableState(const TTableStats& Table)
{
    if (Table.CountDiffers())
        return QStringLiteral("abweichend");
    if (Table.Cancelled)
        return QStringLiteral("abgebrochen");
    if (Table.PassedOver)
        return QStringLiteral("übergangen");
    if (Table.ReadIncomplete)
        return QStringLiteral("unvollständig");
    if (Table.Failed() > 0)
        return QStringLiteral("Fehler");
    return QStringLiteral("vollständig");
}

QString RunState(const TRunStats& Stats)
{
    // Only a finished run can read "vollständig". roNone, roDeletionFailed and roFailed leave the
    // switch and fall through to "unvollständig".
    switch (Stats.Outcome) {
    case roCancelled:
    case roDeclined: return QStringLiteral("abgebrochen");
    case roFinished: return Stats.AllWritten() ? QStringLiteral("vollständig") : QStringLiteral("Fehler");
    case roNone:
    case roDeletionFailed:
    case roFailed: break;
    }
    return QStringLiteral("unvollständig");
}

// roDeletionFailed and roDeclined both end before any copying, and both say "nicht kopiert".
// roNone leaves the switch and falls through to the "not begun" sentence.
QString ResultText(const TRunStats& Stats)
{
    switch (Stats.Outcome) {
    case roCancelled: return QStringLiteral("Abbruch durch Benutzer");
    case roDeclined: return QStringLiteral("nicht kopiert: die Migration wurde vor dem Kopieren beendet");
    case roDeletionFailed:
        return QStringLiteral("nicht kopiert: die erste Tabelle der Tabellenliste konnte nicht geleert werden");
    case roFailed: return QStringLiteral("die Migration wurde durch einen Fehler beendet");
    case roFinished:
        return Stats.AllWritten() ? QStringLiteral("alle Zeilen geschrieben")
                                  : QStringLiteral("nicht alle Zeilen geschrieben");
    case roNone: break;
    }
    return QStringLiteral("die Migration hat nicht begonnen");
}

} // namespace

// A run that never began (roNone) leaves the switch and gets ExitCannotStart (2). A deletion
// failure and a run failure share code 1 with a finished run that did not write every row.
int RunExitCode(const TRunStats& Stats)
{
    switch (Stats.Outcome) {
    case roFinished: return Stats.AllWritten() ? 0 : 1;
    case roCancelled:
    case roDeclined: return ExitCancelled;
    case roDeletionFailed:
    case roFailed: return 1;
    case roNone: break;
    }
    return ExitCannotStart;
}

QString AccountingText(const TRunStats& Stats)
{
    const QString nameHeader = QStringLiteral("Tabelle");
    const QString totalName = QStringLiteral("Summe");
    // The name column is as wide as the longest of the header, "Summe" and every table name. For
    // example, with tables "Kurse" and "SchuelerLeistungsdaten" the width is 22.
    qsizetype nameWidth = qMax(nameHeader.size(), totalName.size());
    for (const TTableStats& table : Stats.Tables)
        nameWidth = qMax(nameWidth, table.TableName.size());
    const QStringList headers = {QStringLiteral("gelesen"), QStringLiteral("geschrieben"), QStringLiteral("im_Ziel"),
                                 QStringLiteral("Fehler_gelistet"), QStringLiteral("Fehler_ungelistet")};

    auto row = [&](const QString& Name, const TTableStats& Table, const QString& State) {
        // A destination that could not be counted shows "-".
        const QStringList numbers = {QString::number(Table.Read), QString::number(Table.Written),
                                     Table.DestinationRows < 0 ? QStringLiteral("-")
                                                               : QString::number(Table.DestinationRows),
                                     QString::number(Table.FailedListed), QString::number(Table.FailedUnlisted)};
        // Neither leftJustified nor rightJustified truncates here, so a value longer than its
        // column widens that one row instead of being cut.
        QString text = Name.leftJustified(nameWidth);
        for (int i = 0; i < numbers.size(); ++i)
            text += QStringLiteral("  ") + numbers[i].rightJustified(headers[i].size());
        return text + QStringLiteral("  ") + State + u'\n';
    };
    QString text = nameHeader.leftJustified(nameWidth);
    for (const QString& header : headers)
        text += QStringLiteral("  ") + header;
    text += QStringLiteral("  Zustand\n");
    for (const TTableStats& table : Stats.Tables)
        text += row(table.TableName, table, TableState(table));
    // The totals row takes its numbers from Stats.Totals() and its word from RunState, not from
    // TableState.
    text += row(totalName, Stats.Totals(), RunState(Stats));

    // The heading for left-out columns is written once, just before the first table that has any,
    // and never when no table has one.
    bool leftOut = false;
    for (const TTableStats& table : Stats.Tables) {
        if (table.LeftOutColumns.isEmpty())
            continue;
        if (!leftOut)
            text += QStringLiteral("Spalten der Quelle, die das Ziel nicht hat (nicht kopiert):\n");
        leftOut = true;
        text += QStringLiteral("  ") + table.TableName + QStringLiteral(": ")
                + table.LeftOutColumns.join(QStringLiteral(", ")) + u'\n';
    }
    if (!Stats.Repairs.isEmpty())
        text += QStringLiteral("Reparaturen der Quelle:\n");
    for (const TRepairCount& repair : Stats.Repairs)
        text += QStringLiteral("  ") + repair.What + QStringLiteral(": ")
                + (repair.Rows < 0 ? QStringLiteral("fehlgeschlagen") : QStringLiteral("%1 Zeilen").arg(repair.Rows))
                + u'\n';
    return text;
}

QString RunSummaryText(const TRunStats& Stats)
{
    QString text = AccountingText(Stats);
    // The seconds are printed with one decimal, so 12.345 becomes "12.3".
    text += QStringLiteral("Dauer: %1 s\n").arg(Stats.Seconds, 0, 'f', 1);
    text += QStringLiteral("Ergebnis: ") + ResultText(Stats) + u'\n';
    return text;
}
