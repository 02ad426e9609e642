/*
 * Drives one migration from the connection test to the end of the run. TestConnections checks and
 * opens the two connections. RunMigration then goes through StartRun (schema update, warning,
 * repairs, source script), DeleteTables in reverse list order, PrepareCopy, CopyTables with one
 * TTableCopy per table line, and EndRun (error list, destination script, last message). Between
 * the steps before the copy, CancelledMeanwhile lets a cancel through and can end the run before
 * anything is emptied. Every path that returns records an outcome in FStats through Finish; the
 * table copies also add their stats to FStats, and RowsWrittenBefore reads them back.
 */
#include "TMigrationRun.h"

#include "dmodProviders.h"
#include "Exception.h"
#include "Platform.h"
#include "TDBSystem.h"
#include "TMigrationFront.h"
#include "TRunSummary.h"
#include "TSourceRepairs.h"
#include "TTableCopy.h"
#include "uSameDatabase.h"
#include "uSQLUpdIns_Unidac.h"
#include "utils.h"
#include "uTransactionHandler_UniDAC.h"
#include "Win1252.h"

#include <QFile>

namespace {

// Lines of the error list are cut to this length.
constexpr int MessageLineLength = 256;

// Returns the position of the first entry equal to Name in any letter case, or -1 when there is
// none or the list is empty; "k_datenschutz" in the constructor's catalogue list gives 0.
int IndexIgnoringCase(const QStringList& List, const QString& Name)
{
    for (int i = 0; i < List.size(); ++i)
        if (List[i].compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Shows the hourglass while it lives.
class TBusyCursor
{
public:
    // The hourglass is reset when the object leaves its scope, on every return and on an
    // exception, so no path of the connection step leaves it on.
    explicit TBusyCursor(TMigrationFront& Front) : FFront(Front) { FFront.SetBusy(true); }
    ~TBusyCursor() { FFront.SetBusy(false); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TMigrationFront& FFront;
};

} // namespace

TMigrationRun::TMigrationRun(TMigrationFront& Front)
    : qrySrc(&conSrc), qryDst(&conDst), qryCntSrc(&conSrc), qrySchueler(&conSrc), qryAbschnitt(&conSrc),
      dstSQL(&conDst), FFront(Front), FAppFolder(AppDir())
{
    // The destination does not commit by itself, so rows go into transactions that the run and its
    // transaction handler close; DeleteTables for Access and EndRun switch this back on.
    conDst.SetAutoCommit(false);
    // Source rows come 100 at a time; with FetchAll off, a SQL Server source does not send the
    // whole table before the first row is read.
    qrySrc.SetFetchRows(100);
    qrySrc.SpecificOptions().SetValue(QStringLiteral("SQL Server.FetchAll"), QStringLiteral("False"));
    // Both lookups take :ID: the Schueler row by its ID, or a SchuelerLernabschnittsdaten row by
    // its ID together with the name and class of its Schueler row.
    qrySchueler.SetSQL(QStringLiteral("select Name,Vorname,Klasse from Schueler where ID=:ID"));
    qryAbschnitt.SetSQL(
        QStringLiteral("select S.Name, S.Vorname, S.Klasse, A.Jahr,A.Abschnitt from \r\n"
                       "Schueler S, SchuelerLernabschnittsdaten A where A.ID=:ID and S.ID=A.Schueler_ID"));
    FSrcConnector = std::make_unique<TKladdeConnector>(&conSrc);
    FDstConnector = std::make_unique<TKladdeConnector>(&conDst);
    FRepairs = std::make_unique<TSourceRepairs>(Front, conSrc, conDst);
    // The three lists are filled in the same order, so the entries at one position belong
    // together: K_Datenschutz with SchuelerDatenschutz and Datenschutz_ID.
    FAutoIncKataloge << QStringLiteral("K_Datenschutz") << QStringLiteral("K_Ankreuzfloskeln");
    FAutoIncVerweiseTabellen << QStringLiteral("SchuelerDatenschutz") << QStringLiteral("SchuelerAnkreuzfloskeln");
    FAutoIncVerweiseFelder << QStringLiteral("Datenschutz_ID") << QStringLiteral("Floskel_ID");
}

TMigrationRun::~TMigrationRun()
{
    // The program's objects outlive the run; none may keep pointing at its destination.
    if (TTransactionHandler* handler = TransactionHandler(); handler && handler->Connection() == &conDst)
        handler->SetConnection(nullptr);
    if (TSQLUpdIns* builder = SQLUpdIns(); builder && builder->Connection() == &conDst)
        builder->SetConnection(nullptr);
    if (TdmProvider* dm = dmProvider(); dm && dm->KladdeConnector()->Connection() == &conDst)
        dm->KladdeConnector()->SetConnection(nullptr);
}

QString TMigrationRun::UpdaterDatabasePath() const
{
    return FAppFolder + PathDelim + QStringLiteral("Keytabs") + PathDelim + QStringLiteral("DBUpdater.db3");
}

QString TMigrationRun::ErrorLogPath() const
{
    return FAppFolder + PathDelim + QStringLiteral("Migrationsfehler.log");
}

QString TMigrationRun::SourceScriptPath() const
{
    return FAppFolder + PathDelim + QStringLiteral("SQL_Befehle_QuellDB.sql");
}

QString TMigrationRun::TableListPath() const
{
    return FAppFolder + PathDelim + TableListFileName();
}

QString TMigrationRun::DestinationScriptPath() const
{
    return FAppFolder + PathDelim + QStringLiteral("SQL_Befehle_ZielDB.sql");
}

void TMigrationRun::LoadTableList()
{
    const QString path = TableListPath();
    // A missing list leaves both fTblList and FMigType as they were.
    if (!QFile::exists(path))
        return;
    fTblList = LoadTextLines(path);
    FMigType = DetectMigType(fTblList);
}

int TMigrationRun::AutoIncKatalogIndex(const QString& Table) const
{
    return IndexIgnoringCase(FAutoIncKataloge, Table);
}

int TMigrationRun::AutoIncVerweisIndex(const QString& Table) const
{
    return IndexIgnoringCase(FAutoIncVerweiseTabellen, Table);
}

void TMigrationRun::AddMessage(const QString& Text)
{
    // A text of 600 characters becomes three lines of 256, 256 and 88; a text of at most 256 stays
    // whole.
    if (Text.size() <= MessageLineLength) {
        slMsg << Text;
        return;
    }
    for (qsizetype i = 0; i < Text.size(); i += MessageLineLength)
        slMsg << Text.mid(i, MessageLineLength);
}

void TMigrationRun::CountRowError()
{
    // RunMigration does not reset fErrCnt, so the label shows the count over all runs of this
    // object.
    ++fErrCnt;
    FFront.ShowErrorCount(QString::number(fErrCnt));
}

bool TMigrationRun::TestConnections(const QString& SrcFile, const QString& DstFile)
{
    // The start is disabled first, and only the path where every check succeeds enables it again,
    // so every failed check leaves it off.
    FFront.SetStartEnabled(false);
    // Both connections are closed before the checks, so a failed test leaves neither open.
    conSrc.Disconnect();
    conDst.Disconnect();
    if (SrcFile.isEmpty() || DstFile.isEmpty()) {
        FFront.MessageDlg(QStringLiteral("Angaben unvollständig"), mtError, mbOK);
        return false;
    }
    // This compares the file names as text only; the next check compares what the files name.
    if (SrcFile == DstFile) {
        FFront.MessageDlg(QStringLiteral("Quelle und Ziel identisch"), mtError, mbOK);
        return false;
    }
    FSrcConnector->SetConnectionFile(SrcFile);
    FDstConnector->SetConnectionFile(DstFile);
    // Two files may name the same database; the run would then empty the source's own tables.
    if (NameSameDatabase(*FSrcConnector, *FDstConnector)) {
        FFront.MessageDlg(QStringLiteral("Quelle und Ziel identisch"), mtError, mbOK);
        return false;
    }
    {
        const TBusyCursor busy(FFront);
        if (!FSrcConnector->Connect()) {
            FFront.MessageDlg(QStringLiteral("Fehler beim Verbindungsaufbau zur Quelldatenbank: ")
                                  + FSrcConnector->ErrorMessage(),
                              mtError, mbOK);
            return false;
        }
        if (!FDstConnector->Connect()) {
            FFront.MessageDlg(QStringLiteral("Fehler beim Verbindungsaufbau zur Zieldatenbank: ")
                                  + FDstConnector->ErrorMessage(),
                              mtError, mbOK);
            return false;
        }
    }
    FFront.SetStartEnabled(true);
    // The options tab is offered only to an attended run of the Kladde type, whose class list
    // LoadClasses then fills from the source.
    FFront.SetOptionsVisible(!FAuto && FMigType == mtKladde);
    if (!FAuto)
        FFront.MessageDlg(QStringLiteral("Verbindungsaufbau erfolgreich"), mtInformation, mbOK);
    if (FMigType == mtKladde)
        LoadClasses(conSrc, FFront.SelectionControls());
    return true;
}

void TMigrationRun::RunMigration()
{
    // FStats and the repair counts are reset, so the outcome and the counts describe this run
    // only; the timer that Finish reads starts here.
    FStats = TRunStats();
    FRepairs->ClearCounts();
    FTimer.start();
    // An error that ends the run where it stands leaves it marked as failed.
    struct TFailedUnlessFinished
    {
        TMigrationRun& Run;
        // Every return below sets an outcome first through Finish or EndRun, so only an exception
        // that leaves this method finds the outcome still roNone.
        ~TFailedUnlessFinished()
        {
            if (Run.FStats.Outcome == roNone)
                Run.Finish(roFailed);
        }
    } failedUnlessFinished{*this};

    if (!StartRun()) {
        Finish(roDeclined);
        return;
    }
    // Cancelled during the schema update, the repairs or the source script: the destination's
    // tables stay as they are, nothing is emptied, copied or changed by the destination script.
    if (CancelledMeanwhile()) {
        EndRun(false);
        return;
    }
    if (!DeleteTables()) {
        Finish(roDeletionFailed);
        return;
    }
    FFront.SetProgressPosition(0);
    if (FFirstArgument == QLatin1String("-ek632")
        && FFront.MessageDlg(QStringLiteral("Tabellen gelöscht...weiter?"), mtConfirmation, mbYes | mbNo) == mrNo) {
        Finish(roDeclined);
        return;
    }
    PrepareCopy();
    CopyTables();
    EndRun(true);
}

bool TMigrationRun::StartRun()
{
    // The schema update runs ahead of the warning, so it takes place even when the user then
    // declines.
    if (FMigType == mtKladde && QFile::exists(UpdaterDatabasePath()))
        FRepairs->UpdateSchema(UpdaterDatabasePath(), *FDstConnector);
    // The list and the old log are cleared so that both hold only this run's errors.
    slMsg.clear();
    if (QFile::exists(ErrorLogPath()))
        QFile::remove(ErrorLogPath());
    if (!FAuto
        && FFront.MessageDlg(QStringLiteral("Daten in Zieldatenbank werden zuvor gelöscht"), mtWarning, mbOK | mbCancel)
               != mrOk)
        return false;
    // The choices of the options tab are read into FSelection once, before the repairs.
    if (FMigType == mtKladde)
        FSelection.BuildSelection(FFront.SelectionControls());
    FFront.ShowActivity(QString());
    FFront.ShowErrorCount(QString());
    // SetRunning(true) enables the cancel button before the repairs, which is what lets the checks
    // below see a cancel.
    FFront.SetRunning(true);
    // A cancel that came before a step leaves the source as it is: no repairs, no source script.
    if (FMigType == mtKladde && !CancelledMeanwhile())
        FRepairs->RepairSource(FSrcConnector->DBFormat());
    if (QFile::exists(SourceScriptPath()) && !CancelledMeanwhile())
        FRepairs->RunSQLFile(SourceScriptPath(), true);
    return true;
}

bool TMigrationRun::CancelledMeanwhile()
{
    // Pending events run first, so a waiting press of the cancel button has its effect on fAborted
    // before the flag is read.
    FFront.ProcessMessages();
    return fAborted;
}

bool TMigrationRun::DeleteTables()
{
    FFront.ShowActivity(QStringLiteral("Lösche Daten in Zieldatenbank"));
    FFront.Repaint();
    FFront.SetProgressPosition(0);
    // The maximum counts every line, whether it is a table line or not, while the position grows
    // only on table lines.
    FFront.SetProgressMax(int(fTblList.size()));
    // With Access the destination commits by itself, and DeleteTable then runs each DELETE outside
    // any transaction.
    if (DstFormat() == DBSystem(dbpAccess).FormatKey)
        conDst.SetAutoCommit(true);
    // Each result replaces the one before, so the first table line's decides.
    bool deleted = true;
    // The list is walked from its end, so a table listed later is emptied before one listed
    // earlier.
    for (qsizetype i = fTblList.size() - 1; i >= 0; --i) {
        if (!IsTableLine(fTblList[i]))
            continue;
        // The table name is the token at index 1 of the line split at ';'.
        const QString table = GetToken(fTblList[i], QStringLiteral(";"), 1);
        FFront.SetProgressPosition(FFront.ProgressPosition() + 1);
        FFront.ShowActivity(QStringLiteral("Lösche ") + table);
        deleted = DeleteTable(table);
        FFront.ProcessMessages();
    }
    return deleted;
}

bool TMigrationRun::DeleteTable(const QString& Table)
{
    const bool access = DstFormat() == DBSystem(dbpAccess).FormatKey;
    try {
        dstSQL.SetSQL(QStringLiteral("DELETE FROM ") + Table);
        // Other systems run each DELETE in its own transaction and commit it at once, so a failure
        // undoes only that table's deletion.
        if (!access)
            conDst.StartTransaction();
        dstSQL.Execute();
        if (!access && conDst.InTransaction())
            conDst.Commit();
        return true;
    } catch (const Exception& E) {
        // On failure the open transaction is rolled back before the message, so the connection is
        // ready for the next table.
        if (conDst.InTransaction()) {
            try {
                conDst.Rollback();
            } catch (const Exception&) {
                // Nothing is left to undo on a connection whose rollback fails.
            }
        }
        FFront.MessageDlg(Table + QStringLiteral(": ") + E.Message(), mtError, mbOK);
        return false;
    }
}

void TMigrationRun::SetMySqlChecks(bool On)
{
    const QString value = On ? QStringLiteral("1") : QStringLiteral("0");
    // The two settings are sent one at a time, as "SET UNIQUE_CHECKS=0" and "SET
    // foreign_key_checks=0" when switched off, each in its own try, so a failing one does not skip
    // the other.
    for (const QString& check : {QStringLiteral("UNIQUE_CHECKS"), QStringLiteral("foreign_key_checks")}) {
        try {
            conDst.ExecSQL(QStringLiteral("SET ") + check + u'=' + value);
        } catch (const Exception&) {
            // The copy goes on with the checks as they are.
        }
    }
}

void TMigrationRun::PrepareCopy()
{
    // With MySQL the checks are off during the copy, so rows that refer to tables not yet copied
    // are accepted; EndRun switches them on again.
    if (DstFormat() == DBSystem(dbpMySQL).FormatKey)
        SetMySqlChecks(false);
    // From here on, the statement builder produces INSERTs by default and, like the transaction
    // handler, works on conDst; the destructor unbinds both.
    SQLUpdIns()->SetDefaultMode(uiInsert);
    SQLUpdIns()->SetConnection(&conDst);
    TransactionHandler()->SetConnection(&conDst);
    TransactionHandler()->SetActive(false);
}

qint64 TMigrationRun::RowsWrittenBefore(const QString& Table) const
{
    qint64 rows = 0;
    // All table lines with the same name count, whatever their letter case: two earlier lines that
    // wrote 10 and 5 rows into Schueler give 15.
    for (const TTableStats& table : FStats.Tables)
        if (table.TableName.compare(Table, Qt::CaseInsensitive) == 0)
            rows += table.Written;
    return rows;
}

void TMigrationRun::CopyTables()
{
    for (const QString& line : std::as_const(fTblList)) {
        if (!IsTableLine(line))
            continue;
        TTableCopy copy(*this, FFront, line);
        copy.Execute();
        // The stats are appended only after Execute returns, so RowsWrittenBefore sees only the
        // lines copied before the current one.
        FStats.Tables << copy.Stats();
    }
}

void TMigrationRun::SaveErrorLog()
{
    QFile file(ErrorLogPath());
    // The log counts as saved only when the file opens (dropping any old content), all its
    // Windows-1252 bytes are written and the flush succeeds; any failure falls through to the
    // message.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Win1252Lines(slMsg)) >= 0 && file.flush())
        return;
    // The rest of the run still has to happen; the list is not lost for the user either.
    FFront.MessageDlg(QStringLiteral("In %1 kann nicht geschrieben werden").arg(ErrorLogPath()), mtError, mbOK);
    FFront.ShowErrorList(slMsg);
}

QStringList TMigrationRun::AccountingLines() const
{
    // The outcome is taken from fAborted here because Finish has not yet run when EndRun shows the
    // list.
    TRunStats stats = FStats;
    stats.Outcome = fAborted ? roCancelled : roFinished;
    stats.Repairs = FRepairs->Counts();
    QStringList lines = AccountingText(stats).split(u'\n');
    // The last piece of the split is dropped; where the text ends with a line break, that piece is
    // the empty one after it.
    lines.removeLast();
    return QStringList{QString()} + lines;
}

void TMigrationRun::EndRun(bool Copied)
{
    FFront.SetRunning(false);
    FFront.SetProgressPosition(0);
    // An unattended run saves the list to the log without the accounting; an attended run shows it
    // with the accounting appended.
    if (!slMsg.isEmpty()) {
        if (FAuto)
            SaveErrorLog();
        else
            FFront.ShowErrorList(slMsg + AccountingLines());
    }
    // The copy is over: what follows commits by itself, so that the destination script's changes
    // are kept when the program ends.
    conDst.SetAutoCommit(true);
    if (DstFormat() == DBSystem(dbpMySQL).FormatKey)
        SetMySqlChecks(true);
    // The destination script runs to its end whatever is pressed meanwhile: only a cancel before it
    // cut the run short.
    const bool cancelled = fAborted;
    if (Copied && QFile::exists(DestinationScriptPath()))
        FRepairs->RunSQLFile(DestinationScriptPath(), false);
    // Finish comes after the destination script, so the script's time counts into Seconds.
    Finish(cancelled ? roCancelled : roFinished);
    if (FAuto) {
        FFront.ShowActivity(QStringLiteral("Migration beendet"));
        FFront.ShowCloseButton();
    } else {
        FFront.MessageDlg(cancelled ? QStringLiteral("Abbruch durch Benutzer") : QStringLiteral("Migration beendet"),
                          mtInformation, mbOK);
        FFront.CloseWindow();
    }
}

void TMigrationRun::Finish(TRunOutcome Outcome)
{
    FStats.Outcome = Outcome;
    FStats.Repairs = FRepairs->Counts();
    // Nanoseconds become seconds: 2,500,000,000 elapsed gives 2.5.
    FStats.Seconds = double(FTimer.nsecsElapsed()) / 1e9;
}
