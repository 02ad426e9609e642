// The steps of a run around the copy: deletion, the question after it, cancelling, the
// transaction buffer and the unattended end; on small SQLite databases.

#include "Platform.h"
#include "RunTestSupport.h"
#include "SchemaTestSupport.h"
#include "TRunSummary.h"
#include "TUniQuery.h"
#include "Win1252.h"

#include <QFile>

#include <algorithm>

namespace {

// Runs a fresh count query on Conn at each call, which lets a second connection watch a table
// while the run writes to it.
qint64 Count(TUniConnection& Conn, const QString& Table)
{
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("select count(*) as N from ") + Table);
    q.Open();
    return q.FieldByName(QStringLiteral("N")).AsLargeInt();
}

// Statements that create table Name (ID, Name) holding Rows rows.
QStringList TableWithRows(const QString& Name, int Rows)
{
    // %2 appears twice, and both places take i once %1 is filled; e.g. Name T and i 3 give "insert
    // into T (ID, Name) values (3, 'Zeile 3')". Rows 0 leaves just the create statement.
    QStringList statements = {QStringLiteral("create table %1 (ID integer primary key, Name varchar(20))").arg(Name)};
    for (int i = 1; i <= Rows; ++i)
        statements << QStringLiteral("insert into %1 (ID, Name) values (%2, 'Zeile %2')").arg(Name).arg(i);
    return statements;
}

// Most tests use MakeDatabases, so each destination table starts with one old row, ID 99; a count
// of 1 after the run shows that nothing was deleted there.
class RunSteps : public TRunTest
{
protected:
    // A source with T (Rows rows) and U (3 rows); a destination with both tables, each holding one
    // old row that the deletion removes.
    void MakeDatabases(int Rows = 5)
    {
        FSource =
            DatabaseWith(tdbSQLite, TableWithRows(QStringLiteral("T"), Rows) + TableWithRows(QStringLiteral("U"), 3));
        FDestination =
            DatabaseWith(tdbSQLite, TableWithRows(QStringLiteral("T"), 0) + TableWithRows(QStringLiteral("U"), 0)
                                        + QStringList({QStringLiteral("insert into T values (99, 'alt')"),
                                                       QStringLiteral("insert into U values (99, 'alt')")}));
    }

    // Uses a new connection per call, closed on return.
    qint64 DestinationCount(const QString& Table)
    {
        std::unique_ptr<TUniConnection> conn = FDestination.Open();
        return Count(*conn, Table);
    }

    TTestDatabase FSource;
    TTestDatabase FDestination;
};

// The list holds a comment, the missing table Fehlt, then T. Emptying Fehlt fails while it is the
// first table line, so the run stops with roDeletionFailed before copying. T still ends with no
// rows: its old row is gone and nothing was copied.
TEST_F(RunSteps, AFirstTableLineThatCannotBeEmptiedEndsTheRunBeforeTheCopy)
{
    MakeDatabases();
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("// Kommentar"), QStringLiteral("Fehlt;#;+;#;#;"), QStringLiteral("T;#;+;ID;#;")});
    Migrate(FSource, FDestination);

    EXPECT_EQ(FRun->Stats().Outcome, roDeletionFailed);
    EXPECT_EQ(FFront->MessageTexts(), QStringList({QStringLiteral("Verbindungsaufbau erfolgreich"),
                                                   QStringLiteral("Daten in Zieldatenbank werden zuvor gelöscht"),
                                                   QStringLiteral("Fehlt: no such table: Fehlt")}));
    EXPECT_EQ(FFront->Messages.last().Type, mtError);
    EXPECT_EQ(DestinationCount(QStringLiteral("T")), 0) << "emptied, not filled";
    // The window stays as it was at that moment: running, no end of the run.
    EXPECT_TRUE(FFront->Running);
    EXPECT_FALSE(FFront->WindowClosed);
    EXPECT_EQ(FFront->ProgressMax(), 3) << "every line of the list counts, comments too";
}

// With Fehlt after T, its failed deletion is only shown: T is copied in full, the run finishes and
// Fehlt is marked passed over. The error list keeps the message without the table prefix that the
// shown message has.
TEST_F(RunSteps, ALaterLineThatCannotBeEmptiedIsShownAndItsTablePassedOver)
{
    MakeDatabases();
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("T;#;+;ID;#;"), QStringLiteral("Fehlt;#;+;#;#;")});
    Migrate(FSource, FDestination);

    EXPECT_EQ(FRun->Stats().Outcome, roFinished);
    EXPECT_TRUE(FFront->MessageTexts().contains(QStringLiteral("Fehlt: no such table: Fehlt")));
    EXPECT_EQ(DestinationCount(QStringLiteral("T")), 5);
    EXPECT_EQ(FRun->ErrorList(), QStringList({QStringLiteral("no such table: Fehlt")}));
    ASSERT_NE(TableStats(QStringLiteral("Fehlt")), nullptr);
    EXPECT_TRUE(TableStats(QStringLiteral("Fehlt"))->PassedOver);
    EXPECT_FALSE(FRun->Stats().AllWritten());
    // The error list is shown with the accounting of the run.
    EXPECT_EQ(FFront->ShownErrorLists,
              QList<QStringList>(
                  {FRun->ErrorList()
                   + QStringList({
                       QString(),
                       "Tabelle  gelesen  geschrieben  im_Ziel  Fehler_gelistet  Fehler_ungelistet  Zustand",
                       "T              5            5        5                0                  0  vollständig",
                       "Fehlt          0            0        -                0                  0  übergangen",
                       "Summe          5            5        -                0                  0  Fehler",
                   })}));
}

// MessageDlg hands out the queued answers in order: OK to the connection message, OK to the
// warning before the deletion, and No to the question after it. The deletion has run by then, so
// T's old row is gone and nothing is copied.
TEST_F(RunSteps, TheQuestionAfterTheDeletionAnsweredNoLeavesTheDestinationEmpty)
{
    MakeDatabases();
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("T;#;+;ID;#;")});
    FRun->SetFirstArgument(QStringLiteral("-ek632"));
    FFront->Answers = {mrOk, mrOk, mrNo};
    Migrate(FSource, FDestination);

    EXPECT_EQ(FFront->MessageTexts().last(), QStringLiteral("Tabellen gelöscht...weiter?"));
    EXPECT_EQ(FFront->Messages.last().Type, mtConfirmation);
    EXPECT_EQ(FFront->Messages.last().Buttons, mbYes | mbNo);
    EXPECT_EQ(FRun->Stats().Outcome, roDeclined);
    EXPECT_EQ(DestinationCount(QStringLiteral("T")), 0);
}

// Cancel on the warning, which offers OK and Cancel, ends the run before anything is deleted: T
// keeps its old row and the front is no longer running.
TEST_F(RunSteps, CancellingTheWarningBeforeTheDeletionChangesNothing)
{
    MakeDatabases();
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("T;#;+;ID;#;")});
    FFront->Answers = {mrOk, mrCancel};
    Migrate(FSource, FDestination);

    EXPECT_EQ(FFront->Messages.last().Type, mtWarning);
    EXPECT_EQ(FFront->Messages.last().Buttons, mbOK | mbCancel);
    EXPECT_EQ(FRun->Stats().Outcome, roDeclined);
    EXPECT_EQ(DestinationCount(QStringLiteral("T")), 1);
    EXPECT_FALSE(FFront->Running);
}

// The callback counts ProcessMessages calls while T is the current table and sets the abort flag
// at the tenth. The expected counts show that row is still written before the run stops; U, never
// read, is marked cancelled too.
TEST_F(RunSteps, CancellingFinishesTheCurrentRowKeepsWhatWasWrittenAndCopiesNoFurtherTable)
{
    MakeDatabases(50);
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("T;#;+;ID;#;"), QStringLiteral("U;#;+;ID;#;")});
    int rowsSeen = 0;
    FFront->OnProcessMessages = [&] {
        if (FFront->CurrentTable == QLatin1String("T") && ++rowsSeen == 10)
            FRun->SetAborted(true);
    };
    Migrate(FSource, FDestination);

    EXPECT_EQ(FRun->Stats().Outcome, roCancelled);
    EXPECT_EQ(FFront->MessageTexts().last(), QStringLiteral("Abbruch durch Benutzer"));
    EXPECT_TRUE(FFront->WindowClosed);
    const TTableStats* t = TableStats(QStringLiteral("T"));
    const TTableStats* u = TableStats(QStringLiteral("U"));
    ASSERT_TRUE(t && u);
    EXPECT_EQ(t->Read, 10);
    EXPECT_EQ(t->Written, 10);
    EXPECT_TRUE(t->Cancelled);
    EXPECT_EQ(u->Read, 0);
    EXPECT_TRUE(u->Cancelled);
    EXPECT_EQ(DestinationCount(QStringLiteral("T")), 10);
    EXPECT_EQ(DestinationCount(QStringLiteral("U")), 0);
}

// The abort is set when the last activity is the step that runs the source script, before anything
// is emptied. The run ends with exit code 3 and records no table, both old rows stay, and the
// destination script, which would add row 100 to U, does not run.
TEST_F(RunSteps, CancellingBeforeTheDeletionLeavesTheDestinationAsItWas)
{
    MakeDatabases();
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("T;#;+;ID;#;"), QStringLiteral("U;#;+;ID;#;")});
    WriteAppFile(QStringLiteral("SQL_Befehle_QuellDB.sql"), {QStringLiteral("update T set Name = Name")});
    WriteAppFile(QStringLiteral("SQL_Befehle_ZielDB.sql"), {QStringLiteral("insert into U values (100, 'Skript')")});
    FFront->OnProcessMessages = [&] {
        // value(size - 1) gives an empty string while no activity has been recorded yet, where
        // last() would need a non-empty list.
        if (FFront->Activities.value(FFront->Activities.size() - 1)
            == QStringLiteral("Weitere SQL-Befehle in Quell-Datenbank ausführen"))
            FRun->SetAborted(true);
    };
    Migrate(FSource, FDestination);

    EXPECT_EQ(FRun->Stats().Outcome, roCancelled);
    EXPECT_EQ(RunExitCode(FRun->Stats()), 3);
    EXPECT_EQ(FFront->MessageTexts().last(), QStringLiteral("Abbruch durch Benutzer"));
    // No table reached the copy, so no stats were recorded.
    EXPECT_TRUE(FRun->Stats().Tables.isEmpty());
    // Not emptied, not copied, no destination script.
    EXPECT_EQ(DestinationCount(QStringLiteral("T")), 1);
    EXPECT_EQ(DestinationCount(QStringLiteral("U")), 1);
    EXPECT_FALSE(FFront->Activities.contains(QStringLiteral("Lösche Daten in Zieldatenbank")));
}

// The source gets 10 pupils and the destination 5, with seed 2. The abort is set during the repair
// that looks for unused courses. That repair still deletes every unused course, but neither the
// source script, which would delete all pupils, nor the deletion in the destination runs.
TEST_F(RunSteps, ACancelDuringTheRepairsLetsThemFinishAndLeavesOutTheSourceScriptAndTheCopy)
{
    const TTestDatabase source = SampleDatabase(tdbSQLite, 10);
    KLADDE_ASSERT_DATABASE(source);
    const TTestDatabase destination = SampleDatabase(tdbSQLite, 5, 2);
    KLADDE_ASSERT_DATABASE(destination);
    WriteAppFile(QStringLiteral("SQL_Befehle_QuellDB.sql"), {QStringLiteral("delete from Schueler")});
    // These are the courses that no row of SchuelerLeistungsdaten refers to; their count is above
    // 0 before the run and 0 after it.
    const QString unusedCourses =
        QStringLiteral("Kurse where ID not in (select Kurs_ID from SchuelerLeistungsdaten where Kurs_ID is not null)");
    std::unique_ptr<TUniConnection> src = source.Open();
    ASSERT_GT(CountRows(*src, unusedCourses), 0) << "the repairs have courses to delete";
    // Both connections are released before the run and opened again after it.
    src.reset();
    std::unique_ptr<TUniConnection> dst = destination.Open();
    const qint64 destinationPupils = CountRows(*dst, QStringLiteral("Schueler"));
    dst.reset();
    FFront->OnProcessMessages = [&] {
        if (FFront->Activities.value(FFront->Activities.size() - 1) == QStringLiteral("Nicht verwendete Kurse suchen"))
            FRun->SetAborted(true);
    };
    Migrate(source, destination);

    EXPECT_EQ(FRun->Stats().Outcome, roCancelled);
    EXPECT_EQ(FFront->MessageTexts().last(), QStringLiteral("Abbruch durch Benutzer"));
    // The repair at hand ran to its end; the source script did not run, nothing was deleted.
    src = source.Open();
    EXPECT_EQ(CountRows(*src, unusedCourses), 0);
    EXPECT_EQ(CountRows(*src, QStringLiteral("Schueler")), 10);
    dst = destination.Open();
    EXPECT_EQ(CountRows(*dst, QStringLiteral("Schueler")), destinationPupils);
    EXPECT_FALSE(FFront->Activities.contains(QStringLiteral("Weitere SQL-Befehle in Quell-Datenbank ausführen")));
    EXPECT_FALSE(FFront->Activities.contains(QStringLiteral("Lösche Daten in Zieldatenbank")));
}

// Each case aborts during a named activity, which still runs to its end. Aborted in 'Lösche T',
// the deletion finishes and no row is copied. Aborted in the destination script, the copy is
// already complete. U ends with the script's 2 rows when nothing was copied, and with 3 copied
// plus 2 when it was.
TEST_F(RunSteps, ACancelDuringTheDeletionCopiesNothingAndOneDuringTheDestinationScriptChangesNothing)
{
    struct TCase
    {
        const char* Activity;
        TRunOutcome Outcome;
        qint64 RowsOfT; // after the run
        const char* LastMessage;
    };
    const TCase cases[] = {
        // The deletion goes on to its end; the copy then copies no row.
        {"Lösche T", roCancelled, 0, "Abbruch durch Benutzer"},
        // The copy is complete; the destination script runs to its end.
        {"Weitere SQL-Befehle in Ziel-Datenbank ausführen", roFinished, 5, "Migration beendet"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Activity);
        MakeDatabases();
        KLADDE_ASSERT_DATABASE(FDestination);
        UseTableList({QStringLiteral("T;#;+;ID;#;"), QStringLiteral("U;#;+;ID;#;")});
        WriteAppFile(QStringLiteral("SQL_Befehle_ZielDB.sql"),
                     {QStringLiteral("insert into U values (100, 'Skript')"),
                      QStringLiteral("insert into U values (101, 'Skript')")});
        // FRun lives for the whole test, so the abort flag set in the first case is cleared before
        // the second; MakeDatabases gives each case new databases.
        FRun->SetAborted(false);
        // The callback captures c by reference, so in each pass it compares with that pass's
        // activity.
        FFront->OnProcessMessages = [&] {
            if (FFront->Activities.value(FFront->Activities.size() - 1) == QString::fromUtf8(c.Activity))
                FRun->SetAborted(true);
        };
        Migrate(FSource, FDestination);

        EXPECT_EQ(FRun->Stats().Outcome, c.Outcome);
        EXPECT_EQ(FFront->MessageTexts().last(), QString::fromUtf8(c.LastMessage));
        EXPECT_EQ(DestinationCount(QStringLiteral("T")), c.RowsOfT);
        // The destination script ran whole either way.
        EXPECT_EQ(DestinationCount(QStringLiteral("U")), c.RowsOfT == 0 ? 2 : 5);
        const TTableStats* t = TableStats(QStringLiteral("T"));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Written, c.RowsOfT);
        EXPECT_EQ(t->DestinationRows, c.RowsOfT);
    }
}

// A second connection counts T at each ProcessMessages call while T is copied, and once after the
// run; it sees only committed rows. Unbatched, the six calls during T see 0, 2, 2, 4, 4, 6, so a
// commit lands after every second row.
TEST_F(RunSteps, WithBufferSizeOneACommitFollowsEverySecondRow)
{
    for (const bool batched : {false, true}) {
        MakeDatabases(6);
        KLADDE_ASSERT_DATABASE(FDestination);
        UseTableList({QStringLiteral("T;#;+;ID;#;")});
        FFront->BufferSize = 1;
        FRun->SetBatchWrites(batched);
        std::unique_ptr<TUniConnection> reader = FDestination.Open();
        QList<qint64> visible;
        FFront->OnProcessMessages = [&] {
            if (FFront->CurrentTable == QLatin1String("T"))
                visible << Count(*reader, QStringLiteral("T"));
        };
        Migrate(FSource, FDestination);
        // A last count after the run, when all six rows are committed.
        visible << Count(*reader, QStringLiteral("T"));

        if (batched) {
            // A batch is written while the next rows are read: the same commits, a batch later.
            visible.erase(std::unique(visible.begin(), visible.end()), visible.end());
            EXPECT_EQ(visible, QList<qint64>({0, 2, 4, 6}));
        } else {
            EXPECT_EQ(visible, QList<qint64>({0, 2, 2, 4, 4, 6, 6}));
        }
    }
}

// Unattended, the only message is the error for Fehlt and no error list is shown. The window ends
// with a close button and stays open, and the log left by an earlier run is replaced by one
// holding only this run's error.
TEST_F(RunSteps, UnattendedRunsWithoutQuestionsSavesTheErrorListAndKeepsTheWindowOpen)
{
    MakeDatabases();
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("T;#;+;ID;#;"), QStringLiteral("Fehlt;#;+;#;#;")});
    const QString log = FAppFolder + QStringLiteral("/Migrationsfehler.log");
    WriteAppFile(QStringLiteral("Migrationsfehler.log"), {QStringLiteral("vom letzten Lauf")});
    FRun->SetAuto(true);
    Migrate(FSource, FDestination);

    EXPECT_EQ(FFront->MessageTexts(), QStringList({QStringLiteral("Fehlt: no such table: Fehlt")}))
        << "no success message, no warning, no final message";
    EXPECT_FALSE(FFront->OptionsVisible);
    EXPECT_TRUE(FFront->ShownErrorLists.isEmpty());
    EXPECT_EQ(FFront->Activities.last(), QStringLiteral("Migration beendet"));
    EXPECT_TRUE(FFront->CloseButtonShown);
    EXPECT_FALSE(FFront->WindowClosed);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Win1252Lines gives the bytes that WriteAppFile writes for the same lines, so the log is
    // compared byte for byte as Windows-1252.
    EXPECT_EQ(file.readAll(), Win1252Lines({QStringLiteral("no such table: Fehlt")}));
}

// A run without errors deletes the old Migrationsfehler.log and writes no new one.
TEST_F(RunSteps, TheErrorLogOfAnEarlierRunIsDeletedAtTheStart)
{
    MakeDatabases();
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("T;#;+;ID;#;")});
    WriteAppFile(QStringLiteral("Migrationsfehler.log"), {QStringLiteral("vom letzten Lauf")});
    FRun->SetAuto(true);
    Migrate(FSource, FDestination);
    EXPECT_TRUE(FRun->ErrorList().isEmpty());
    EXPECT_FALSE(QFile::exists(FAppFolder + QStringLiteral("/Migrationsfehler.log")));
}

// In debug mode the failed row of SchuelerDatenschutz is listed although its flag is '-'. The
// table name appears as a message, and Fehlt's error is shown twice but not listed.
TEST_F(RunSteps, InDebugModeEveryFailedRowIsListedAndTablesThatDoNotOpenAreShown)
{
    FSource = DatabaseWith(
        tdbSQLite, {QStringLiteral("create table SchuelerDatenschutz (ID integer primary key, Name varchar(20))"),
                    QStringLiteral("insert into SchuelerDatenschutz values (1, 'a')")});
    FDestination = DatabaseWith(tdbSQLite, {QStringLiteral("create table SchuelerDatenschutz (ID integer primary key, "
                                                           "Name varchar(20) check (Name <> 'a'))")});
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("SchuelerDatenschutz;#;-;ID;#;"), QStringLiteral("Fehlt;#;+;#;#;")});
    SetDebugModeOverride(true);
    Migrate(FSource, FDestination);
    // Cleared after the run so the tests that follow run without the override; Migrate returns
    // even when its connection assertion fails, so this line is still reached.
    SetDebugModeOverride(std::nullopt);

    const QStringList texts = FFront->MessageTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("SchuelerDatenschutz"))) << "the table name is shown in debug mode";
    // Once for the deletion, once for the statement that does not open.
    EXPECT_EQ(texts.count(QStringLiteral("Fehlt: no such table: Fehlt")), 2) << texts.join(u'\n').toStdString();
    EXPECT_EQ(FRun->ErrorList(),
              QStringList({QStringLiteral("SchuelerDatenschutz: CHECK constraint failed: Name <> 'a'")}))
        << "listed although the table's error flag is not \"+\"; the table that did not open is not";
}

} // namespace

namespace {

// Summe adds the columns: 4+3+2+2+1 = 12 read, 4+3+2+0+1 = 10 written, and 2 unlisted failures
// from the second V line with flag '-'. In the destination column V counts once: 3+4+2+1 = 10.
// Only T and U, whose destination count differs from the rows written, produce listed errors; the
// exit code is 1.
TEST_F(RunSteps, TheDestinationsOwnCountIsComparedWithTheRowsWritten)
{
    // T loses a row after its insert, U keeps an old row the deletion could not remove, V is on
    // two lines (the second copy fails on every row and adds none), W has a column the destination
    // lacks.
    FSource = DatabaseWith(tdbSQLite, TableWithRows(QStringLiteral("T"), 4) + TableWithRows(QStringLiteral("U"), 3)
                                          + TableWithRows(QStringLiteral("V"), 2)
                                          + QStringList({QStringLiteral("create table W (ID integer primary key, "
                                                                        "Name varchar(20), Alt1 integer, Alt2 text)"),
                                                         QStringLiteral("insert into W (ID, Name) values (1, 'w')")}));
    FDestination = DatabaseWith(
        tdbSQLite, TableWithRows(QStringLiteral("T"), 0) + TableWithRows(QStringLiteral("U"), 0)
                       + TableWithRows(QStringLiteral("V"), 0) + TableWithRows(QStringLiteral("W"), 0)
                       + QStringList({QStringLiteral("create trigger Weg after insert on T when new.ID = 2 "
                                                     "begin delete from T where ID = 2; end"),
                                      QStringLiteral("insert into U values (99, 'alt')"),
                                      QStringLiteral("create trigger Bleibt before delete on U when old.ID = 99 "
                                                     "begin select raise(ignore); end")}));
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("T;#;+;ID;#;"), QStringLiteral("U;#;+;ID;#;"), QStringLiteral("V;#;+;ID;#;"),
                  QStringLiteral("V;#;-;ID;#;"), QStringLiteral("W;#;+;ID;#;")});
    Migrate(FSource, FDestination);

    EXPECT_EQ(FRun->ErrorList(),
              QStringList({QStringLiteral("T: Die Zieldatenbank enthält 3 Zeilen, geschrieben wurden 4"),
                           QStringLiteral("U: Die Zieldatenbank enthält 4 Zeilen, geschrieben wurden 3")}));
    // mid(3) skips the two error lines and the blank line before the accounting.
    EXPECT_EQ(FFront->ShownErrorLists.value(0).mid(3),
              QStringList({
                  "Tabelle  gelesen  geschrieben  im_Ziel  Fehler_gelistet  Fehler_ungelistet  Zustand",
                  "T              4            4        3                0                  0  abweichend",
                  "U              3            3        4                0                  0  abweichend",
                  "V              2            2        2                0                  0  vollständig",
                  "V              2            0        2                0                  2  Fehler",
                  "W              1            1        1                0                  0  vollständig",
                  "Summe         12           10       10                0                  2  Fehler",
                  "Spalten der Quelle, die das Ziel nicht hat (nicht kopiert):",
                  "  W: Alt1, Alt2",
              }));
    EXPECT_EQ(RunExitCode(FRun->Stats()), 1);
    ASSERT_NE(TableStats(QStringLiteral("T")), nullptr);
    EXPECT_TRUE(TableStats(QStringLiteral("T"))->CountDiffers());
}

} // namespace
