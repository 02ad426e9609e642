// Migrations run from the main window: by clicks, with a selection made on the tab "Optionen",
// cancelled with "Abbrechen", unattended with preset configuration files; the tab "SQL-Test".

#include "Exception.h"
#include "Form_MessageList.h"
#include "MigrationWindow.h"
#include "Platform.h"
#include "ScratchDir.h"
#include "TFilenameEdit.h"
#include "TMigrationRun.h"
#include "TUniConnection.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

using MigrationRunWindowTest = MigrationWindowTest;

// Runs long enough for a copy of the sample school on a slow machine.
constexpr int RunTimeoutMs = 300000;

// The warning that each run started by a click asks about first; answered with Cancel, the run
// stops before anything is copied, as DeclinedWarningCopiesNothing checks.
const QString Warning = QStringLiteral("Daten in Zieldatenbank werden zuvor gelöscht");

// Every listed table holds as many rows in the destination as in the source.
void ExpectCopied(const QString& Folder, const TSampleDatabases& Db)
{
    // The table names come from the run folder's Migration_Tabellen.txt; with an empty list the
    // loop below would check nothing, so the assertion stops the helper there.
    const QStringList tables = ListedTables(Folder);
    ASSERT_FALSE(tables.isEmpty());
    for (const QString& table : tables)
        EXPECT_EQ(CountRows(Db.Destination, table), CountRows(Db.Source, table)) << table.toStdString();
    // Equal counts would also hold if both sides were empty, so at least one pupil must have
    // arrived in the destination.
    EXPECT_GT(CountRows(Db.Destination, QStringLiteral("Schueler")), 0);
}

// Sums the row counts of every listed table in one database file. CountRows gives -1 for a table
// it cannot count, so such a table lowers the total. The cancel test uses this to show that a
// cancelled run left the destination short of the source.
qint64 TotalRows(const QString& Folder, const QString& DatabaseFile)
{
    qint64 total = 0;
    for (const QString& table : ListedTables(Folder))
        total += CountRows(DatabaseFile, table);
    return total;
}

// Clicks "Abbrechen" from inside the run, at the first chance to process events after the run
// has enabled it.
void ClickCancelWhenEnabled(TMigrationWindow& W)
{
    // The button is looked up once; the lambda below holds the pointer and a reference to W, so
    // the window must outlive the run started afterwards.
    auto* cancel = W.Find<QPushButton>(QStringLiteral("btnCancel"));
    // A zero-time single shot fires at the next event pass, which happens inside the running click
    // on "btnStart". While "Abbrechen" is still disabled, the callback re-arms itself by calling
    // this function again, so it polls at each pass until the run enables the button and then
    // clicks it once.
    QTimer::singleShot(0, cancel, [&W, cancel] {
        if (cancel->isEnabled())
            QTest::mouseClick(cancel, Qt::LeftButton);
        else
            ClickCancelWhenEnabled(W);
    });
}

// A run folder with the sample school, and the window on it.
struct TSampleRun
{
    // Folder is declared before Db, so it is initialised first: RunFolder has created the folder
    // with the table list and key table before Db copies the sample school and writes the config
    // files into it.
    explicit TSampleRun(const QString& Folder) : Folder(RunFolder(Folder)), Db(this->Folder) {}

    // The window, shown and connected to the two databases.
    TMigrationWindow& Connect()
    {
        // A second call destroys the previous window and replaces it.
        Window = std::make_unique<TMigrationWindow>(Folder);
        Window->Show();
        // Types both config file names, clicks the connection test and asserts the success
        // message, leaving "btnStart" enabled.
        Window->Connect(Db);
        return *Window;
    }

    QString Folder;
    TSampleDatabases Db;
    // Owned here so the window lives exactly as long as the folder and databases it works on.
    std::unique_ptr<TMigrationWindow> Window;
};

// A table that the destination refuses one row of: its Name is NOT NULL there, NULL in the source.
void AddRefusedRow(const QString& Folder, const TSampleDatabases& Db)
{
    // Appends a line naming table Extra to the run's table list; append mode keeps the copied
    // entries, and the leading CRLF starts the new line even if the file does not end with one.
    QFile list(Folder + QStringLiteral("/Migration_Tabellen.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadWrite | QIODevice::Append));
    list.write("\r\nExtra;#;+;#;#;\r\n");
    list.close();
    // Row 1 has a Name and copies; row 2 leaves Name NULL, so exactly one row of Extra is refused
    // and one arrives.
    ExecSQLite(Db.Source, {QStringLiteral("create table Extra (ID integer primary key, Name varchar(20))"),
                           QStringLiteral("insert into Extra (ID, Name) values (1, 'eins')"),
                           QStringLiteral("insert into Extra (ID) values (2)")});
    // The stricter definition in the destination is what turns the second source row into a NOT
    // NULL error during the run.
    ExecSQLite(Db.Destination,
               {QStringLiteral("create table Extra (ID integer primary key, Name varchar(20) not null)")});
}

// Reads a file as Latin-1 and splits it on CRLF; a file that cannot be opened yields an empty
// list.
QStringList FileLines(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    // A final CRLF leaves one empty string at the end, which is dropped. Only one is dropped:
    // "a\r\n\r\n" splits into "a", "", "" and gives "a", "", which the unattended test relies on
    // for its second, empty log line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST_F(MigrationRunWindowTest, AWholeRunByClicks)
{
    TSampleRun run(ScratchDir());
    TMigrationWindow& w = run.Connect();
    const QString& folder = run.Folder;
    const TSampleDatabases& db = run.Db;

    TDialogs::ResetTest();
    // Two scripted answers: OK to the deletion warning and OK to the closing information box.
    // TearDown fails the test if an answer is left over or a dialog appears without one.
    TDialogs::SetNextAnswers({mrOk, mrOk});
    w.Click(QStringLiteral("btnStart"));

    EXPECT_EQ(Messages(),
              (QStringList{Box(mtWarning, Warning), Box(mtInformation, QStringLiteral("Migration beendet"))}));
    ASSERT_EQ(TDialogs::Log().size(), 2);
    // The warning offers OK and Cancel, the closing box only OK.
    EXPECT_EQ(TDialogs::Log()[0].Buttons, mbOK | mbCancel);
    EXPECT_EQ(TDialogs::Log()[1].Buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(w.Run().Stats().Outcome, roFinished);
    EXPECT_TRUE(w.Run().ErrorList().isEmpty());
    // The end of the run closes the window, which ends the program; the buttons are back as before.
    EXPECT_FALSE(w.Form().isVisible());
    EXPECT_TRUE(w.Find<QPushButton>(QStringLiteral("btnStart"))->isEnabled());
    EXPECT_TRUE(w.Find<QPushButton>(QStringLiteral("btnConnTest"))->isEnabled());
    EXPECT_FALSE(w.Find<QPushButton>(QStringLiteral("btnCancel"))->isEnabled());
    // After the run the progress bar is back at zero.
    EXPECT_EQ(w.Form().ProgressPosition(), 0);
    ExpectCopied(folder, db);
}

TEST_F(MigrationRunWindowTest, RowsThatFailAreListedInTheErrorWindow)
{
    TSampleRun run(ScratchDir());
    AddRefusedRow(run.Folder, run.Db);
    TMigrationWindow& w = run.Connect();
    const QString& folder = run.Folder;

    // The error list is a modal window of its own; it is read and closed as soon as it is open.
    QString caption;
    QStringList lines;
    QTimer watch;
    // With interval zero the timer fires at every event pass, including those of the nested loop
    // of the modal error list. It reads the caption and lines of that window and closes it so the
    // click can return.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* list = qobject_cast<TFrm_MessageList*>(QApplication::activeModalWidget())) {
            caption = list->windowTitle();
            lines = list->Lines();
            list->close();
        }
    });
    watch.start(0);
    TDialogs::ResetTest();
    TDialogs::SetNextAnswers({mrOk, mrOk});
    w.Click(QStringLiteral("btnStart"));
    // Stopped as soon as the click returns, so it cannot close a modal window opened later in the
    // test.
    watch.stop();

    EXPECT_EQ(Messages(),
              (QStringList{Box(mtWarning, Warning), Box(mtInformation, QStringLiteral("Migration beendet"))}));
    EXPECT_EQ(caption, QStringLiteral("Migrations-Fehler"));
    // The error list, then the accounting of the run after an empty line.
    ASSERT_EQ(w.Run().ErrorList().size(), 2);
    // The window begins with the run's error list, line for line.
    EXPECT_EQ(lines.mid(0, 2), w.Run().ErrorList());
    EXPECT_EQ(lines[0], QStringLiteral("Extra: NOT NULL constraint failed: Extra.Name"));
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines[2], QString());
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Tabelle "))) << lines[3].toStdString();
    // The accounting has a row for Extra that ends in "Fehler".
    EXPECT_TRUE(lines.contains(QRegularExpression(QStringLiteral(R"(^Extra +2 +1 +1 +1 +0 +Fehler$)"))))
        << lines.join(u'\n').toStdString();
    // The error label shows 1 while the run's error list holds two entries.
    EXPECT_EQ(w.Find<QLabel>(QStringLiteral("lblErr"))->text(), QStringLiteral("1"));
    // Run by clicks, the errors go to the window and no log file is written; the unattended run
    // below writes one instead.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Migrationsfehler.log")));
}

TEST_F(MigrationRunWindowTest, DeclinedWarningCopiesNothing)
{
    TSampleRun run(ScratchDir());
    TMigrationWindow& w = run.Connect();
    const TSampleDatabases& db = run.Db;
    TDialogs::ResetTest();
    // Cancel to the warning: only the warning appears, the window stays open and no pupil reaches
    // the destination.
    TDialogs::SetNextAnswers({mrCancel});
    w.Click(QStringLiteral("btnStart"));
    EXPECT_EQ(Messages(), QStringList{Box(mtWarning, Warning)});
    EXPECT_TRUE(w.Form().isVisible());
    EXPECT_EQ(CountRows(db.Destination, QStringLiteral("Schueler")), 0);
}

TEST_F(MigrationRunWindowTest, ARunCopiesThePupilsOfTheClassTickedOnTheTab)
{
    TSampleRun run(ScratchDir());
    TMigrationWindow& w = run.Connect();
    const TSampleDatabases& db = run.Db;
    const QStringList classes = w.Items(QStringLiteral("chlbxKlassen"));
    ASSERT_FALSE(classes.isEmpty());
    // A class that has pupils.
    const QStringList used =
        QuerySQLite(db.Source, QStringLiteral("select Klasse from Schueler group by Klasse order by count(*) desc"));
    ASSERT_FALSE(used.isEmpty());
    const QString klasse = used.first();
    ASSERT_TRUE(classes.contains(klasse));
    w.ShowTab(QStringLiteral("tsOptionen"));
    // Unticking "chbxAlle" opens the selection panel; Toggle asserts the list is visible.
    w.SetChecked(QStringLiteral("chbxAlle"), false);
    w.Toggle(QStringLiteral("chlbxKlassen"), klasse);

    TDialogs::ResetTest();
    TDialogs::SetNextAnswers({mrOk, mrOk});
    // Back to the tab with "btnStart", since Click asserts the button is visible and enabled.
    w.ShowTab(QStringLiteral("tsDatenbanken"));
    w.Click(QStringLiteral("btnStart"));
    EXPECT_EQ(Messages(),
              (QStringList{Box(mtWarning, Warning), Box(mtInformation, QStringLiteral("Migration beendet"))}));
    // The selection holds the class in single quotes, as it appears in an SQL IN list.
    EXPECT_EQ(w.Run().Selection().Klassen(), QStringLiteral("'%1'").arg(klasse));

    EXPECT_EQ(QuerySQLite(db.Destination, QStringLiteral("select distinct Klasse from Schueler")), QStringList{klasse});
    const QString inClass = QStringLiteral("(select count(*) from Schueler where Klasse='%1')").arg(klasse);
    EXPECT_EQ(QuerySQLite(db.Destination, QStringLiteral("select count(*) from Schueler")),
              QuerySQLite(db.Source, QStringLiteral("select ") + inClass));
    // The tables of a pupil follow the pupils.
    EXPECT_EQ(QuerySQLite(db.Destination, QStringLiteral("select count(*) from SchuelerLernabschnittsdaten")),
              QuerySQLite(db.Source, QStringLiteral("select count(*) from SchuelerLernabschnittsdaten A, Schueler S "
                                                    "where A.Schueler_ID=S.ID and S.Klasse='%1'")
                                         .arg(klasse)));
    // K_Ort is copied whole whatever pupils are selected.
    EXPECT_EQ(CountRows(db.Destination, QStringLiteral("K_Ort")), CountRows(db.Source, QStringLiteral("K_Ort")));
}

TEST_F(MigrationRunWindowTest, TheCancelButtonDuringTheRunAsksAndYesCancels)
{
    const struct
    {
        const char* Case;
        TModalResult Answer;
        const char* FinalMessage;
        TRunOutcome Outcome;
    } cases[] = {
        {"Yes", mrYes, "Abbruch durch Benutzer", roCancelled},
        {"No", mrNo, "Migration beendet", roFinished},
    };
    for (const auto& c : cases) {
        TSampleRun run(ScratchDir() + u'/' + QLatin1String(c.Case));
        TMigrationWindow& w = run.Connect();
        const QString& folder = run.Folder;
        const TSampleDatabases& db = run.Db;

        TDialogs::ResetTest();
        // Three answers in dialog order: OK to the warning, the case's answer to "Wirklich
        // abbrechen?", then OK to the closing box.
        TDialogs::SetNextAnswers({mrOk, c.Answer, mrOk});
        // Armed before the start, because Click on "btnStart" only returns once the run has ended.
        ClickCancelWhenEnabled(w);
        w.Click(QStringLiteral("btnStart"));

        EXPECT_EQ(Messages(),
                  (QStringList{Box(mtWarning, Warning), Box(mtConfirmation, QStringLiteral("Wirklich abbrechen?")),
                               Box(mtInformation, QString::fromUtf8(c.FinalMessage))}))
            << c.Case;
        ASSERT_EQ(TDialogs::Log().size(), 3);
        EXPECT_EQ(TDialogs::Log()[1].Buttons, mbYes | mbNo);
        EXPECT_EQ(w.Run().Stats().Outcome, c.Outcome) << c.Case;
        EXPECT_FALSE(w.Form().isVisible()) << c.Case;
        // Cancelled, the destination holds fewer rows in total than the source; answered No, the
        // run goes on to a full copy.
        if (c.Outcome == roCancelled)
            EXPECT_LT(TotalRows(folder, db.Destination), TotalRows(folder, db.Source));
        else
            ExpectCopied(folder, db);
    }
}

TEST_F(MigrationRunWindowTest, UnattendedRunWithPresetFiles)
{
    const QString folder = RunFolder(ScratchDir());
    const TSampleDatabases db(folder);
    AddRefusedRow(folder, db);
    // Removing an old log makes sure the lines read below were written by this run.
    QFile::remove(folder + QStringLiteral("/Migrationsfehler.log"));

    TMigrationWindow w(folder);
    // With both config files set before Show, the window runs by itself on showing: no dialog
    // appears and "btnClose" shows up when it is done.
    w.Form().SetSrcCfg(db.SourceCfg);
    w.Form().SetDstCfg(db.DestinationCfg);
    w.Show();
    auto* close = w.Find<QPushButton>(QStringLiteral("btnClose"));
    // Processes events until "btnClose" is visible, the sign that the unattended run has ended,
    // for at most RunTimeoutMs.
    ASSERT_TRUE(QTest::qWaitFor([close] { return close->isVisible(); }, RunTimeoutMs));

    // No question, no message: the result is in the window and the log.
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(w.Find<QLabel>(QStringLiteral("lblMsg"))->text(), QStringLiteral("Migration beendet"));
    EXPECT_TRUE(w.Form().isVisible());
    for (const char* hidden : {"btnConnTest", "btnStart", "btnCancel", "btnHilfe"})
        EXPECT_FALSE(w.Shown(QLatin1String(hidden))) << hidden;
    for (const char* name : {"edSrc", "edDst"})
        EXPECT_FALSE(w.Find<QWidget>(QLatin1String(name))->isEnabled()) << name;
    // The transaction buffer field shows 1000 in this mode.
    EXPECT_EQ(w.Find<QLineEdit>(QStringLiteral("edTransactionBuffer"))->text(), QStringLiteral("1000"));
    // The file dialogs would start in the folder of the source's file.
    const QString cfgFolder = QDir::toNativeSeparators(QFileInfo(db.SourceCfg).absolutePath());
    EXPECT_EQ(w.Find<TFilenameEdit>(QStringLiteral("edSrc"))->InitialDir(), cfgFolder);
    EXPECT_EQ(w.Find<TFilenameEdit>(QStringLiteral("edDst"))->InitialDir(), cfgFolder);
    EXPECT_FALSE(w.TabShown(QStringLiteral("tsOptionen")));
    EXPECT_EQ(w.Run().Stats().Outcome, roFinished);

    // Unattended, the errors go to the log file: the Extra error, then one empty line.
    const QStringList log = FileLines(folder + QStringLiteral("/Migrationsfehler.log"));
    ASSERT_EQ(log.size(), 2) << log.join(u'|').toStdString();
    EXPECT_EQ(log[0], QStringLiteral("Extra: NOT NULL constraint failed: Extra.Name"));
    EXPECT_TRUE(log[1].isEmpty());
    // Only the accepted row of Extra arrived.
    EXPECT_EQ(CountRows(db.Destination, QStringLiteral("Extra")), 1);
    EXPECT_EQ(CountRows(db.Destination, QStringLiteral("Schueler")), CountRows(db.Source, QStringLiteral("Schueler")));

    // Activated again, the window does not run a second time: what is taken out stays out.
    ExecSQLite(db.Destination, {QStringLiteral("delete from K_Ort")});
    // Another window takes the focus and the migration window gets it back, so it goes through a
    // real activation; FormActivate is also called directly afterwards.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    w.Form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.Form()));
    QApplication::processEvents();
    w.Form().FormActivate();
    // K_Ort stays empty, so neither activation started another run.
    EXPECT_EQ(CountRows(db.Destination, QStringLiteral("K_Ort")), 0);
    EXPECT_TRUE(Messages().isEmpty());

    w.Click(QStringLiteral("btnClose"));
    EXPECT_FALSE(w.Form().isVisible());
}

TEST_F(MigrationRunWindowTest, UnattendedStartThatCannotConnectLeavesAWayToClose)
{
    const QString folder = RunFolder(ScratchDir());
    const TSampleDatabases db(folder);
    TMigrationWindow w(folder);
    w.Form().SetSrcCfg(db.SourceCfg);
    // Both sides point at the source's config file, so source and destination are the same
    // database.
    w.Form().SetDstCfg(db.SourceCfg);
    // One OK for the error box that reports it.
    TDialogs::SetNextAnswers({mrOk});
    w.Show();
    auto* close = w.Find<QPushButton>(QStringLiteral("btnClose"));
    ASSERT_TRUE(QTest::qWaitFor([close] { return close->isVisible(); }, RunTimeoutMs));
    EXPECT_EQ(Messages(), QStringList{Box(mtError, QStringLiteral("Quelle und Ziel identisch"))});
    // No run began, "btnStart" stays hidden, and the visible "btnClose" still lets the user close
    // the window.
    EXPECT_EQ(w.Run().Stats().Outcome, roNone);
    EXPECT_FALSE(w.Shown(QStringLiteral("btnStart")));
}

TEST_F(MigrationRunWindowTest, TheSqlTestExecutesOnTheDestination)
{
    // Debug mode on for this test only; SetUp turned it off and TearDown clears the override
    // again.
    SetDebugModeOverride(true);
    TSampleRun run(ScratchDir());
    TMigrationWindow& w = run.Connect();
    const TSampleDatabases& db = run.Db;
    w.ShowTab(QStringLiteral("tsSQLTest"));

    TDialogs::ResetTest();
    // A successful statement on "Button5" shows no message, and the table it creates exists in the
    // destination file.
    w.Type(QStringLiteral("edSQL"), QStringLiteral("create table Probe (A integer)"));
    w.Click(QStringLiteral("Button5"));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(QuerySQLite(db.Destination, QStringLiteral("select count(*) from Probe")),
              QStringList{QStringLiteral("0")});

    // A failing statement shows the database's own message.
    const QString failing = QStringLiteral("insert into Fehlt (A) values (1)");
    // The expected text comes from a direct connection to the same file, so the test does not
    // depend on the database's exact wording.
    QString expected;
    {
        TUniConnection conn;
        conn.SetProviderName(QStringLiteral("SQLite"));
        conn.SetDatabase(db.Destination);
        conn.SetLoginPrompt(false);
        try {
            conn.Connect();
            conn.ExecSQL(failing);
            ADD_FAILURE() << "the statement did not fail";
        } catch (const Exception& E) {
            expected = E.Message();
        }
    }
    ASSERT_FALSE(expected.isEmpty());
    TDialogs::SetNextAnswers({mrOk});
    w.Type(QStringLiteral("edSQL"), failing);
    w.Click(QStringLiteral("Button5"));
    EXPECT_EQ(Messages(), QStringList{Box(mtError, expected)});
    // After the failed statement the destination connection is not left in a transaction.
    EXPECT_FALSE(w.Run().conDst.InTransaction());
}
