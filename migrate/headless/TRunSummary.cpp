/*
 * Turns a run's statistics into the process exit code and into a plain-text report. The report has
 * one row per table with its read, written and failed counts and a state, then a total row whose
 * state comes from the run's outcome, then the duration and a one-line result. The helpers in the
 * anonymous namespace map table flags or the run outcome to German text. RunExitCode and
 * RunSummaryText both read only the TRunStats they are given. Columns are padded to the widest
 * name and to each header's width.
 */
#include "TRunSummary.h"

#include <QStringList>

namespace {

// The checks run in order of precedence. A cancelled table reads "abgebrochen" even if it was also
// passed over or had failures. Only a table with none of the three flags and no failures is
// "vollständig".
QString TableState(const TTableStats& Table)
{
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

// Only a finished run can be "vollständig", and only when AllWritten holds. A finished run with
// unwritten rows is "Fehler". A failed run, a failed deletion or a run that never began falls
// through to "unvollständig".
QString RunState(const TRunStats& Stats)
{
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

// roNone falls through to the final text, which says the migration had not begun.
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

// 0 only for a finished run with every row written. 1 for a finished run with unwritten rows, a
// failed deletion or a failed run. ExitCancelled for a cancel or a decline. ExitCannotStart when
// the run never began.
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

QString RunSummaryText(const TRunStats& Stats)
{
    const QString nameHeader = QStringLiteral("Tabelle");
    const QString totalName = QStringLiteral("Summe");
    // The name column is at least as wide as "Tabelle" (7 characters) and grows to the longest
    // table name; a 12-character table name widens every row, header and total included, to 12.
    qsizetype nameWidth = qMax(nameHeader.size(), totalName.size());
    for (const TTableStats& table : Stats.Tables)
        nameWidth = qMax(nameWidth, table.TableName.size());
    const QStringList headers = {QStringLiteral("gelesen"), QStringLiteral("geschrieben"),
                                 QStringLiteral("Fehler_gelistet"), QStringLiteral("Fehler_ungelistet")};

    // Numbers[i] is right-aligned to the width of headers[i], so each number ends under its
    // header; 42 under "gelesen" becomes five blanks and "42". rightJustified only pads here, so a
    // number wider than its header is kept whole and pushes the rest of the row right.
    auto row = [&](const QString& Name, const QList<qint64>& Numbers, const QString& State) {
        QString text = Name.leftJustified(nameWidth);
        for (int i = 0; i < Numbers.size(); ++i)
            text += QStringLiteral("  ") + QString::number(Numbers[i]).rightJustified(headers[i].size());
        return text + QStringLiteral("  ") + State + u'\n';
    };
    QString text = nameHeader.leftJustified(nameWidth);
    for (const QString& header : headers)
        text += QStringLiteral("  ") + header;
    text += QStringLiteral("  Zustand\n");
    for (const TTableStats& table : Stats.Tables)
        text += row(table.TableName, {table.Read, table.Written, table.FailedListed, table.FailedUnlisted},
                    TableState(table));
    // The total row takes its sums from Totals() but its state from RunState, so it reflects the
    // run's outcome rather than the states of its tables.
    const TTableStats sum = Stats.Totals();
    text += row(totalName, {sum.Read, sum.Written, sum.FailedListed, sum.FailedUnlisted}, RunState(Stats));
    // One decimal place: 12.34 seconds is written "Dauer: 12.3 s".
    text += QStringLiteral("Dauer: %1 s\n").arg(Stats.Seconds, 0, 'f', 1);
    text += QStringLiteral("Ergebnis: ") + ResultText(Stats) + u'\n';
    return text;
}
