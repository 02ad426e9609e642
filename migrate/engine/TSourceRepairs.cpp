/*
 * Makes the changes that a migration run applies to the source and destination connections around
 * the copy. Each source repair goes through Repair, which runs the statement with ExecSrcSQL and
 * appends a TRepairCount to FCounts; a failed statement is swallowed and recorded as -1.
 * DeleteUnusedCourses calls the source connection directly instead, so its errors propagate, but a
 * scope guard still records its counts. TActivityReset clears the activity label and resets the
 * progress bar when the enclosing step leaves scope, whether normally or by an exception. Script
 * files run line by line, and the schema update is handed to the updater through the data module.
 */
#include "TSourceRepairs.h"

#include "dmodProviders.h"
#include "Exception.h"
#include "Platform.h"
#include "TDBSystem.h"
#include "TMigrationFront.h"
#include "TUniConnection.h"
#include "TUniQuery.h"
#include "uDBUpdater.h"
#include "uDBUtils_Unidac.h"
#include "uKladdeConnector.h"
#include "uTableList.h"
#include "uTransactionHandler_UniDAC.h"

#include <QList>
#include <QScopeGuard>
#include <QSet>

namespace {

// An Access database compares texts without regard to letter case: these statements give each
// teacher and class reference the letter case of the key it matches, which the other systems need.
struct TRepairStatement
{
    // The label under which the repair's row count appears in Counts and in the report.
    const char* What;
    const char* Sql;
};

// These statements use Access's multi-table UPDATE syntax. RepairSource runs them in array order
// and only for an Access source, so their counts appear in Counts in this order.
const TRepairStatement AccessLetterCaseRepairs[] = {
    {"Versetzung.KlassenlehrerKrz: Schreibweise wie in K_Lehrer",
     "update Versetzung, K_Lehrer set Versetzung.KlassenlehrerKrz=K_Lehrer.Kuerzel where "
     "Versetzung.KlassenlehrerKrz is not null and K_Lehrer.Kuerzel=Versetzung.KlassenlehrerKrz"},
    {"SchuelerLernabschnittsdaten.Klassenlehrer: Schreibweise wie in K_Lehrer",
     "update SchuelerLernabschnittsdaten, K_Lehrer set SchuelerLernabschnittsdaten.Klassenlehrer=K_Lehrer.Kuerzel "
     "where SchuelerLernabschnittsdaten.Klassenlehrer is not null and "
     "K_Lehrer.Kuerzel=SchuelerLernabschnittsdaten.Klassenlehrer"},
    {"SchuelerLeistungsdaten.Fachlehrer: Schreibweise wie in K_Lehrer",
     "update SchuelerLeistungsdaten, K_Lehrer set SchuelerLeistungsdaten.Fachlehrer=K_Lehrer.Kuerzel where "
     "SchuelerLeistungsdaten.Fachlehrer is not null and K_Lehrer.Kuerzel=SchuelerLeistungsdaten.Fachlehrer"},
    {"Schueler.Klasse: Schreibweise wie in Versetzung",
     "update Schueler, Versetzung set Schueler.Klasse=Versetzung.Klasse where Schueler.Klasse is not null and "
     "Versetzung.Klasse=Schueler.Klasse"},
    {"SchuelerLernabschnittsdaten.Klasse: Schreibweise wie in Versetzung",
     "update SchuelerLernabschnittsdaten, Versetzung set SchuelerLernabschnittsdaten.Klasse=Versetzung.Klasse "
     "where SchuelerLernabschnittsdaten.Klasse is not null and "
     "Versetzung.Klasse=SchuelerLernabschnittsdaten.Klasse"},
};

// The Access form, which uses a join. Every other system gets the subquery form from
// AsdJahrgangRepair.
const char* const AccessAsdJahrgangRepair =
    "update SchuelerLernabschnittsdaten A, EigeneSchule_Jahrgaenge J set A.ASDJahrgang=J.ASDJahrgang "
    "where J.ID=A.Jahrgang_ID and A.ASDJahrgang<>J.ASDJahrgang";

// The table name in upper case, letters A to Z only.
QString UpperAscii(const QString& Name)
{
    // Only a to z are changed. Other letters keep their case, so "schülerx" becomes "SCHüLERX".
    // The comparisons in FixZeroKeys therefore ignore case only for ASCII names.
    QString upper = Name;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return upper;
}

// Empties the activity label and resets the progress bar when a step ends, also on an error.
class TActivityReset
{
public:
    TActivityReset(TMigrationFront& Front, bool ProcessMessages) : FFront(Front), FProcessMessages(ProcessMessages) {}
    // As a scoped object, the destructor also runs when the step is left by an exception, so the
    // label and the progress bar never keep the state of an aborted step.
    ~TActivityReset()
    {
        FFront.ShowActivity(QString());
        if (FProcessMessages)
            FFront.ProcessMessages();
        FFront.SetProgressPosition(0);
    }
    TActivityReset(const TActivityReset&) = delete;
    TActivityReset& operator=(const TActivityReset&) = delete;

private:
    TMigrationFront& FFront;
    bool FProcessMessages;
};

void StepProgress(TMigrationFront& Front)
{
    Front.SetProgressPosition(Front.ProgressPosition() + 1);
}

} // namespace

TSourceRepairs::TSourceRepairs(TMigrationFront& Front, TUniConnection& Source, TUniConnection& Destination)
    : FFront(Front), FSource(Source), FDestination(Destination)
{
}

// The row count returned by ExecSQL is passed on. The -1 returned on failure is what
// AccountingText shows as "fehlgeschlagen".
qint64 TSourceRepairs::ExecSrcSQL(const QString& Statement)
{
    try {
        return FSource.ExecSQL(Statement);
    } catch (const Exception& E) {
        if (RunsUnderDebugger())
            FFront.MessageDlg(Statement + QStringLiteral(": ") + E.Message(), mtError, mbOK);
        return -1;
    }
}

void TSourceRepairs::Repair(const QString& What, const QString& Statement)
{
    FCounts << TRepairCount{What, ExecSrcSQL(Statement)};
}

// The destination's row count is discarded; the caller learns only whether the statement
// succeeded.
bool TSourceRepairs::ExecDstSQL(const QString& Statement)
{
    try {
        FDestination.ExecSQL(Statement);
        return true;
    } catch (const Exception& E) {
        if (RunsUnderDebugger())
            FFront.MessageDlg(E.Message(), mtError, mbOK);
        return false;
    }
}

void TSourceRepairs::FixZeroKeys(const QString& Table)
{
    const QString upper = UpperAscii(Table);
    // The name must match one of the two tables exactly once upper-cased. Any other table adds no
    // entry to Counts.
    if (upper == QLatin1String("SCHUELERLERNABSCHNITTSDATEN"))
        Repair(QStringLiteral("SchuelerLernabschnittsdaten.Fachklasse_ID: 0 durch NULL ersetzt"),
               QStringLiteral("UPDATE SchuelerLernabschnittsdaten SET Fachklasse_ID=NULL WHERE Fachklasse_ID=0"));
    else if (upper == QLatin1String("SCHUELERLEISTUNGSDATEN"))
        Repair(QStringLiteral("SchuelerLeistungsdaten.Kurs_ID: 0 durch NULL ersetzt"),
               QStringLiteral("UPDATE SchuelerLeistungsdaten SET Kurs_ID=NULL WHERE Kurs_ID=0"));
}

QString TSourceRepairs::AsdJahrgangRepair()
{
    // A correlated subquery instead of a join, which only some systems allow in an UPDATE; the
    // condition restricts it to the rows whose year exists and differs, as the join does.
    return QStringLiteral(
        "update SchuelerLernabschnittsdaten set ASDJahrgang=(select J.ASDJahrgang from EigeneSchule_Jahrgaenge J "
        "where J.ID=SchuelerLernabschnittsdaten.Jahrgang_ID) where exists (select J.ID from EigeneSchule_Jahrgaenge J "
        "where J.ID=SchuelerLernabschnittsdaten.Jahrgang_ID and J.ASDJahrgang<>SchuelerLernabschnittsdaten.ASDJahrgang)");
}

// Repairs run in a fixed order: the Access letter-case repairs, then ASDJahrgang, then dangling
// Jahrgang_ID set to NULL, then the unused courses. Only the course clean-up can raise; the
// earlier statements swallow their errors.
void TSourceRepairs::RepairSource(const QString& SourceFormat)
{
    FFront.ShowActivity(QStringLiteral("Potentielle Fehler in Quelldatenbank beheben"));
    FFront.Repaint();
    const bool access = SourceFormat == DBSystem(dbpAccess).FormatKey;
    if (access)
        for (const TRepairStatement& repair : AccessLetterCaseRepairs)
            Repair(QString::fromUtf8(repair.What), QString::fromLatin1(repair.Sql));
    Repair(QStringLiteral("SchuelerLernabschnittsdaten.ASDJahrgang: wie in EigeneSchule_Jahrgaenge"),
           access ? QString::fromLatin1(AccessAsdJahrgangRepair) : AsdJahrgangRepair());
    Repair(QStringLiteral("SchuelerLernabschnittsdaten.Jahrgang_ID: unbekannter Jahrgang durch NULL ersetzt"),
           QStringLiteral("update SchuelerLernabschnittsdaten set Jahrgang_ID=NULL where Jahrgang_ID not in "
                          "(select EigeneSchule_Jahrgaenge.ID from EigeneSchule_Jahrgaenge)"));
    FFront.ShowActivity(QStringLiteral("Nicht verwendete Kurse suchen"));
    // The reset is created only after the second label is set, so the label is cleared when
    // DeleteUnusedCourses returns or throws. The earlier repairs leave their label to be replaced.
    const TActivityReset reset(FFront, false);
    DeleteUnusedCourses();
}

// Two read passes followed by the deletes. The first pass collects every referenced Kurs_ID as
// text. The second pass compares each course ID as text against that set. The progress bar is set
// to the row count of each query before that query is stepped through.
void TSourceRepairs::DeleteUnusedCourses()
{
    const QString usedSql =
        QStringLiteral("select distinct Kurs_ID from SchuelerLeistungsdaten where Kurs_ID is not null");
    FFront.SetProgressPosition(0);
    FFront.SetProgressMax(int(CountStatementRows(&FSource, usedSql)));
    QSet<QString> used;
    TUniQuery query(&FSource);
    query.SetSQL(usedSql);
    for (query.Open(); !query.Eof(); query.Next()) {
        StepProgress(FFront);
        // IDs are compared as strings on both sides, so a course with ID 5 is kept when any mark's
        // Kurs_ID reads "5".
        used.insert(query.FieldByName(QStringLiteral("Kurs_ID")).AsString());
        FFront.ProcessMessages();
    }
    query.Close();

    const QString coursesSql = QStringLiteral("select ID From Kurse");
    FFront.SetProgressPosition(0);
    FFront.SetProgressMax(int(CountStatementRows(&FSource, coursesSql)));
    // The unused courses are deleted after the read, so that no statement changes the table
    // while it is being read on the same connection.
    QList<qint64> unused;
    query.SetSQL(coursesSql);
    for (query.Open(); !query.Eof(); query.Next()) {
        StepProgress(FFront);
        const TField& id = query.FieldByName(QStringLiteral("ID"));
        if (!used.contains(id.AsString()))
            unused << id.AsLargeInt();
        FFront.ProcessMessages();
    }
    query.Close();
    TRepairCount courses{QStringLiteral("Kurse: nicht verwendete Kurse gelöscht"), 0};
    TRepairCount teachers{QStringLiteral("KursLehrer: Lehrer der nicht verwendeten Kurse gelöscht"), 0};
    // The counts stand also when a deletion ends the run with its error.
    const auto count = qScopeGuard([&] { FCounts << courses << teachers; });
    for (qint64 id : unused) {
        // For each unused ID, the KursLehrer rows that refer to it are deleted before the course
        // row itself, and the changed row counts are summed per table.
        teachers.Rows += FSource.ExecSQL(QStringLiteral("delete from KursLehrer where Kurs_ID=%1").arg(id));
        courses.Rows += FSource.ExecSQL(QStringLiteral("delete from Kurse where ID=%1").arg(id));
        FFront.ProcessMessages();
    }
}

// Each line is run on its own, and a failing line is swallowed by ExecSrcSQL or ExecDstSQL, so the
// rest of the file still runs. The reset is created before the file is loaded, so the label and
// progress bar are restored even if loading throws.
void TSourceRepairs::RunSQLFile(const QString& FileName, bool OnSource)
{
    FFront.ShowActivity(OnSource ? QStringLiteral("Weitere SQL-Befehle in Quell-Datenbank ausführen")
                                 : QStringLiteral("Weitere SQL-Befehle in Ziel-Datenbank ausführen"));
    FFront.ProcessMessages();
    const TActivityReset reset(FFront, true);
    const QStringList lines = LoadTextLines(FileName);
    if (lines.isEmpty())
        return;
    // Empty lines also step the bar, so it reaches its maximum at the last line.
    FFront.SetProgressMax(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        StepProgress(FFront);
        const QString& line = lines[i];
        if (line.isEmpty())
            continue;
        // Line numbers are zero-based, so the file's first line is listed as "0: ...".
        FFront.AddCommandLine(QString::number(i) + QStringLiteral(": ") + line);
        FFront.ProcessMessages();
        if (OnSource)
            ExecSrcSQL(line);
        else
            ExecDstSQL(line);
    }
}

// Any existing handler's transaction connection is used to clear Version3. Then the data module's
// Kladde connector is pointed at the destination connection, with Destination's provider type, and
// the updater runs through that data module.
void TSourceRepairs::UpdateSchema(const QString& UpdaterPath, const TKladdeConnector& Destination)
{
    // Before the copy phase the handler has no connection on the first run, so this reset fails
    // quietly and the update starts from the version the destination holds.
    if (TTransactionHandler* handler = TransactionHandler())
        handler->DoExecute(QStringLiteral("update Kladde_Verwaltung set Version3=NULL"));
    TDBUpdater updater(UpdaterPath);
    TdmProvider* dm = dmProvider();
    dm->KladdeConnector()->SetDBProviderType(Destination.DBProviderType());
    dm->KladdeConnector()->SetConnection(&FDestination);
    updater.SetDMProvider(dm);
    updater.ExecuteUpdate(true);
}
