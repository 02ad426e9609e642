/*
 * Turns the chosen student states, classes and school-year range into SQL templates, and gives out
 * per-table SELECT statements built from them. BuildSelection reads TSelectionControls once and
 * fills FStatus, FKlassen, the year bounds and three templates holding the placeholder $T$.
 * SourceStatement then puts a table name into the template its filter kind picks, so it reflects
 * the latest BuildSelection. LoadClasses fills the controls' class list from the source's
 * Versetzung table.
 */
#include "uSourceSelection.h"

#include "TDBSystem.h"
#include "TUniConnection.h"
#include "TUniQuery.h"
#include "utils.h"

#include <QDate>

namespace {

const QString Comma = QStringLiteral(",");
const QString TablePlaceholder = QStringLiteral("$T$");

void AppendCondition(QString& Condition, const QString& Part)
{
    if (!Condition.isEmpty())
        Condition += QStringLiteral(" AND ");
    Condition += Part;
}

} // namespace

QList<TSelectionState> SelectionStates()
{
    return {
        {QStringLiteral("Neuaufnahme"), 0}, {QStringLiteral("Warteliste"), 1}, {QStringLiteral("Aktiv"), 2},
        {QStringLiteral("Beurlaubt"), 3},   {QStringLiteral("Abgänger"), 9},   {QStringLiteral("Abschluss"), 8},
        {QStringLiteral("Extern"), 6},
    };
}

int CurrentCalendarYear()
{
    return QDate::currentDate().year();
}

QList<TSchoolYear> SchoolYears(int CurrentYear)
{
    QList<TSchoolYear> years;
    // The last year is three past CurrentYear: with CurrentYear 2024 the last entry is "2027/28"
    // with key 2027.
    for (int year = 2005; year <= CurrentYear + 3; ++year) {
        const QString next = QString::number(year + 1);
        years.append({QString::number(year) + u'/' + next.right(2), year});
    }
    return years;
}

void TSourceSelection::BuildSelection(const TSelectionControls& Controls)
{
    const QList<TSelectionState> states = SelectionStates();
    FStatus.clear();
    // Positions index SelectionStates in its listed order, so position 4 gives code 9, not 4.
    for (int position : Controls.CheckedStatusItems()) {
        if (!FStatus.isEmpty())
            FStatus += Comma;
        FStatus += QString::number(states.at(position).Code);
    }
    // All states checked filters nothing, so the list is cleared and no Status condition is
    // written.
    if (TokenCount(FStatus, Comma) == states.size())
        FStatus.clear();

    // Counted by its separators, so a class name holding a comma counts twice.
    FKlassen.clear();
    for (const QString& name : Controls.CheckedClasses()) {
        if (!FKlassen.isEmpty())
            FKlassen += Comma;
        FKlassen += QuotedStr(name);
    }
    if (TokenCount(FKlassen, Comma) == Controls.ClassCount())
        FKlassen.clear();

    // A missing year choice becomes 0, which the tests below read as no bound.
    FStartJahr = Controls.StartYearKey().value_or(0);
    FEndJahr = Controls.EndYearKey().value_or(0);

    FCondSchueler.clear();
    FCondSchuelerAbh.clear();
    FCondAbschnittAbh.clear();
    // With no filter at all the three templates stay empty, which SourceStatement reads as a plain
    // select of the whole table.
    if (FStatus.isEmpty() && FKlassen.isEmpty() && FStartJahr <= 0 && FEndJahr <= 0)
        return;

    QString condition;
    if (!FStatus.isEmpty())
        AppendCondition(condition, QStringLiteral("Schueler.Status IN (") + FStatus + u')');
    if (!FKlassen.isEmpty())
        AppendCondition(condition, QStringLiteral("Schueler.Klasse IN (") + FKlassen + u')');
    // Both bounds give BETWEEN, one bound alone an open range: start 2020 with end 0 gives
    // "AktSchuljahr >= 2020".
    if (FStartJahr > 0 && FEndJahr > 0)
        AppendCondition(condition, QStringLiteral(" AktSchuljahr BETWEEN %1 AND %2").arg(FStartJahr).arg(FEndJahr));
    else if (FStartJahr > 0)
        AppendCondition(condition, QStringLiteral(" AktSchuljahr >= %1").arg(FStartJahr));
    else if (FEndJahr > 0)
        AppendCondition(condition, QStringLiteral(" AktSchuljahr <= %1").arg(FEndJahr));

    // The S template joins the table to Schueler by its Schueler_ID; the A template reaches
    // Schueler through SchuelerLernabschnittsdaten by Abschnitt_ID.
    FCondSchuelerAbh = QStringLiteral("SELECT $T$.* FROM $T$,Schueler WHERE ") + condition
                       + QStringLiteral(" AND $T$.Schueler_ID=Schueler.ID");
    FCondAbschnittAbh = QStringLiteral("SELECT $T$.* FROM $T$,Schueler,SchuelerLernabschnittsdaten WHERE ") + condition
                        + QStringLiteral(" AND SchuelerLernabschnittsdaten.Schueler_ID=Schueler.ID AND "
                                         "$T$.Abschnitt_ID=SchuelerLernabschnittsdaten.ID");
    FCondSchueler = QStringLiteral("SELECT $T$.* FROM $T$ WHERE ") + condition;
}

std::optional<QString> TSourceSelection::SourceStatement(const QString& FilterKind, const QString& TableName) const
{
    // Kind "#" or an empty selection reads the whole table; an unknown kind gives nullopt.
    if (FilterKind == QStringLiteral("#") || FCondSchueler.isEmpty())
        return QStringLiteral("select * from ") + TableName;
    const QString* pattern = nullptr;
    if (FilterKind == QStringLiteral("I"))
        pattern = &FCondSchueler;
    else if (FilterKind == QStringLiteral("S"))
        pattern = &FCondSchuelerAbh;
    else if (FilterKind == QStringLiteral("A"))
        pattern = &FCondAbschnittAbh;
    else
        return std::nullopt;
    // The replacement works on a copy, so the template stays intact for the next table; kind "S"
    // with table X gives "SELECT X.* FROM X,Schueler WHERE ...".
    return QString(*pattern).replace(TablePlaceholder, TableName);
}

void LoadClasses(TUniConnection& Source, TSelectionControls& Controls)
{
    Controls.ClearClasses();
    TUniQuery qryKlassen(&Source);
    qryKlassen.SetSQL(QStringLiteral("select Klasse from Versetzung order by Klasse"));
    qryKlassen.Open();
    for (; !qryKlassen.Eof(); qryKlassen.Next())
        Controls.AddClass(qryKlassen.FieldByName(QStringLiteral("Klasse")).AsString());
    qryKlassen.Close();
}
