// The migration program without a window, run as a process from a program folder of its own:
// exit codes, the summary, the error log, the terminal question and Ctrl+C.

#include "HeadlessTestSupport.h"
#include "SchemaTestSupport.h"
#include "ScratchDir.h"
#include "SilentServer.h"
#include "TUniQuery.h"
#include "Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>

namespace {

using HeadlessProgram = THeadlessTest;

TEST_F(HeadlessProgram, ACompleteRunExitsWithZeroAndSummarisesEveryTable)
{
    // Twenty pupils, matching the "Schueler: 20 gelesen" progress line checked below.
    const TTestDatabase source = SampleDatabase(tdbSQLite, 20);
    KLADDE_ASSERT_DATABASE(source);
    // Two more sections name a year that does not exist; the repairs clear them.
    std::unique_ptr<TUniConnection> src = source.Open();
    // Gives the first two sections by ID the year 999, which the code takes to be absent from
    // EigeneSchule_Jahrgaenge, so the repair that replaces unknown years with NULL has work to do.
    src->ExecSQL(QStringLiteral("update SchuelerLernabschnittsdaten set Jahrgang_ID=999 where ID in "
                                "(select ID from SchuelerLernabschnittsdaten order by ID limit 2)"));
    // Counted before the run, so the repair summary can be compared exactly; it includes every
    // section with an unknown year, not only the two just changed.
    const qint64 unknownYears = CountRows(*src, QStringLiteral("SchuelerLernabschnittsdaten where Jahrgang_ID not in "
                                                               "(select ID from EigeneSchule_Jahrgaenge)"));
    // Courses that no SchuelerLeistungsdaten row refers to; the summary line checked below reports
    // this many deleted.
    const qint64 unusedCourses = CountRows(
        *src,
        QStringLiteral("Kurse where ID not in (select Kurs_ID from SchuelerLeistungsdaten where Kurs_ID is not null)"));
    src.reset();
    const TTestDatabase destination = EmptyDatabase(tdbSQLite);
    const TRunResult run = RunProgram(Unattended(source, destination));
    ASSERT_EQ(run.ExitCode, 0) << S(run.Err);

    // Empty lines are skipped so that blank separator lines do not shift the first, second-to-last
    // and last lines.
    const QStringList lines = run.Out.split(u'\n', Qt::SkipEmptyParts);
    // At least the header, one table row, the duration and the result line.
    ASSERT_GE(lines.size(), 4);
    // The header is split on runs of blanks, so how wide the columns are padded does not matter,
    // only their names and order.
    EXPECT_TRUE(lines.first().split(u' ', Qt::SkipEmptyParts)
                == QStringList({QStringLiteral("Tabelle"), QStringLiteral("gelesen"), QStringLiteral("geschrieben"),
                                QStringLiteral("im_Ziel"), QStringLiteral("Fehler_gelistet"),
                                QStringLiteral("Fehler_ungelistet"), QStringLiteral("Zustand")}))
        << S(lines.first());
    // The second-to-last line is the duration with one decimal place, such as "Dauer: 12.3 s".
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Dauer: \d+\.\d s$)")).match(lines[lines.size() - 2]).hasMatch())
        << S(lines[lines.size() - 2]);
    EXPECT_EQ(lines.last(), QStringLiteral("Ergebnis: alle Zeilen geschrieben"));

    const QHash<QString, QStringList> rows = SummaryRows(run.Out);
    std::unique_ptr<TUniConnection> dst = destination.Open();
    qint64 total = 0;
    for (const QString& table :
         {QStringLiteral("Schueler"), QStringLiteral("SchuelerLeistungsdaten"), QStringLiteral("K_Ort")}) {
        const qint64 count = CountRows(*dst, table);
        total += count;
        // Counts are taken from the destination after the run; a complete table has read, written
        // and destination counts all equal and no errors of either kind.
        EXPECT_EQ(rows.value(table),
                  QStringList({QString::number(count), QString::number(count), QString::number(count),
                               QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("vollständig")}))
            << S(table);
    }
    // Index 5 is the Zustand column of the totals row.
    EXPECT_EQ(rows.value(QStringLiteral("Summe")).value(5), QStringLiteral("vollständig"));
    // What the repairs of the source changed.
    EXPECT_TRUE(run.Out.contains(QStringLiteral("\nReparaturen der Quelle:\n  SchuelerLernabschnittsdaten.ASDJahrgang: "
                                                "wie in EigeneSchule_Jahrgaenge: ")))
        << S(run.Out);
    EXPECT_TRUE(run.Out.contains(
        QStringLiteral(
            "\n  SchuelerLernabschnittsdaten.Jahrgang_ID: unbekannter Jahrgang durch NULL ersetzt: %1 Zeilen\n")
            .arg(unknownYears)))
        << S(run.Out);
    EXPECT_TRUE(
        run.Out.contains(QStringLiteral("\n  Kurse: nicht verwendete Kurse gelöscht: %1 Zeilen\n").arg(unusedCourses)))
        << S(run.Out);
    // Progress goes to standard error; the summary goes to standard output.
    EXPECT_TRUE(run.Err.contains(QStringLiteral("\nLösche Daten in Zieldatenbank\n"))) << S(run.Err);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("\nSchueler: 20 gelesen, 20 geschrieben, 0 fehlerhaft\n")))
        << S(run.Err);
    EXPECT_TRUE(run.Err.endsWith(QStringLiteral("Migration beendet\n"))) << S(run.Err);
    // A run without failed rows leaves no error log behind.
    EXPECT_FALSE(QFile::exists(FAppFolder + QStringLiteral("/Migrationsfehler.log")));
}

TEST_F(HeadlessProgram, FailedRowsExitWithOneAndGoToTheErrorLog)
{
    const QString create = QStringLiteral("create table T (ID integer primary key, Name varchar(20))");
    const TTestDatabase source = DatabaseWith(tdbSQLite, {create, QStringLiteral("insert into T values (1, 'gut')"),
                                                          QStringLiteral("insert into T values (2, 'schlecht')")});
    // The trigger aborts the insert of the 'schlecht' row with the message "abgelehnt", so exactly
    // one of the two rows fails: 2 read, 1 written, 1 in the destination, 1 listed error.
    const TTestDatabase destination = DatabaseWith(
        tdbSQLite, {create, QStringLiteral("create trigger Nein before insert on T when new.Name = 'schlecht' "
                                           "begin select raise(abort, 'abgelehnt'); end")});
    KLADDE_ASSERT_DATABASE(destination);
    // Only T is listed, so no other table takes part in the run.
    WriteAppFile(QStringLiteral("Migration_Tabellen.txt"), {QStringLiteral("T;#;+;ID;#;")});
    const TRunResult run = RunProgram(Unattended(source, destination));

    EXPECT_EQ(run.ExitCode, 1) << S(run.Err);
    EXPECT_EQ(SummaryRows(run.Out).value(QStringLiteral("T")),
              QStringList({QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                           QStringLiteral("0"), QStringLiteral("Fehler")}));
    EXPECT_TRUE(run.Out.endsWith(QStringLiteral("Ergebnis: nicht alle Zeilen geschrieben\n"))) << S(run.Out);
    QFile log(FAppFolder + QStringLiteral("/Migrationsfehler.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log holds one line per failed row, table name first, then the database's message.
    EXPECT_EQ(log.readAll(), Win1252Lines({QStringLiteral("T: abgelehnt")}));
}

// Each of the six damaged configuration files must give exit code 2 and the same message that no
// known database system is named.
TEST_F(HeadlessProgram, BrokenConfigurationFilesAndAnEmptyTableListAreNamed)
{
    const TTestDatabase good = EmptyDatabase(tdbSQLite);
    KLADDE_ASSERT_DATABASE(good);
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut in the section header", QByteArray("[Kladdecon")},
        {"binary", QByteArray("\x00\x01\xFF\xFE[\x00K\x00\x7F", 10)},
        {"UTF-16 with an odd byte count", QByteArray("\xFF\xFE[\0K\0l\0a\0", 11)},
        {"every key wrong", QByteArray("[Kladdeconnection]\r\nAnbieter=SQLITE\r\nDatei=x.sqlite\r\n")},
        {"an unknown system", QByteArray("[Kladdeconnection]\r\nProviderName=DBASE\r\nDatabase=x.dbf\r\n")},
    };
    for (const auto& c : cases) {
        // The same path is reused and truncated on each pass, so each case sees only its own
        // bytes.
        const QString config = ScratchDir() + QStringLiteral("/kaputt.kdbcfg");
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.Bytes);
        file.close();
        const TRunResult run = RunProgram({QStringLiteral("--source"), config, QStringLiteral("--destination"),
                                           good.ConfigFile, QStringLiteral("--headless")});
        // Each case is reported by name, so a failure shows which file caused it.
        EXPECT_EQ(run.ExitCode, 2) << c.Name;
        EXPECT_TRUE(
            run.Err.startsWith(QStringLiteral("Fehler: Die Konfigurationsdatei \"%1\" nennt kein bekanntes "
                                              "Datenbanksystem (ProviderName im Abschnitt [Kladdeconnection])\n")
                                   .arg(config)))
            << c.Name << ": " << S(run.Err);
    }

    // A file that is not a database, as either side.
    const QString text = ScratchDir() + QStringLiteral("/notizen.sqlite");
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // The file is read back after each run to show the program wrote nothing into it.
    const QByteArray noteText = QByteArray("Dies ist keine Datenbank, sondern eine Notiz.\n").repeated(100);
    notes.write(noteText);
    notes.close();
    TUniConnection notADatabase;
    // The good database's settings are copied and only the file is changed, so the text file is
    // the sole difference from a working configuration.
    CopyConnectionSettings(*good.Settings, notADatabase);
    notADatabase.SetDatabase(text);
    const QString textConfig = ScratchDir() + QStringLiteral("/notiz.kdbcfg");
    WriteConfigFile(textConfig, notADatabase);
    // Tried as source and as destination; the message names Quelldatenbank or Zieldatenbank
    // accordingly.
    for (const bool asSource : {true, false}) {
        const TRunResult run = RunProgram({QStringLiteral("--source"), asSource ? textConfig : good.ConfigFile,
                                           QStringLiteral("--destination"), asSource ? good.ConfigFile : textConfig,
                                           QStringLiteral("--headless")});
        EXPECT_EQ(run.ExitCode, 2) << asSource;
        // Standard error must consist of exactly this one line and nothing else.
        EXPECT_EQ(run.Err,
                  QStringLiteral("Fehler: Fehler beim Verbindungsaufbau zur %1: file is not a database: %2\n")
                      .arg(asSource ? QStringLiteral("Quelldatenbank") : QStringLiteral("Zieldatenbank"), text))
            << asSource;
        ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
        EXPECT_EQ(notes.readAll(), noteText) << "the file is left as it was";
        notes.close();
    }

    const TTestDatabase source = EmptyDatabase(tdbSQLite);
    // A table list that exists but has no lines is an error that stops the run with code 2, and
    // its message gives the list's full path in the program folder.
    WriteAppFile(QStringLiteral("Migration_Tabellen.txt"), {});
    const TRunResult run = RunProgram(Unattended(source, good));
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(
        run.Err,
        QStringLiteral("Fehler: Die Tabellenliste \"%1/Migration_Tabellen.txt\" enthält keine Zeile\n").arg(FAppFolder))
        << S(run.Err);
}

TEST_F(HeadlessProgram, DefectiveTableListLinesAreCopiedOrNamedWithTheDatabasesMessage)
{
    const QString create = QStringLiteral("create table T (ID integer primary key, Name varchar(20))");
    // The source's T holds one row, so a copied line shows as "1 gelesen, 1 geschrieben".
    const TTestDatabase source = DatabaseWith(tdbSQLite, {create, QStringLiteral("insert into T values (1, 'eins')")});
    const TTestDatabase destination = DatabaseWith(tdbSQLite, {create});
    KLADDE_ASSERT_DATABASE(destination);
    const struct
    {
        const char* Name;
        QStringList Lines;
        int ExitCode;
        QString Err; // a line of standard error
    } cases[] = {
        {"too few fields", {QStringLiteral("T")}, 0, QStringLiteral("T: 1 gelesen, 1 geschrieben, 0 fehlerhaft")},
        {"a very long line",
         {QStringLiteral("T;#;+;ID;#;") + QString(20000, u'x')},
         0,
         QStringLiteral("T: 1 gelesen, 1 geschrieben, 0 fehlerhaft")},
        {"a table name with a blank",
         {QStringLiteral("Meine Tabelle;#;+;ID;#;"), QStringLiteral("T;#;+;ID;#;")},
         1,
         QStringLiteral("Fehler: Meine Tabelle: near \"Tabelle\": syntax error")},
        {"binary",
         {QString::fromLatin1("\x01\x02\xFE;\x7F")},
         1,
         QString::fromLatin1("Fehler: \x01\x02\xFE: unrecognized token: \"\x01\"")},
    };
    for (const auto& c : cases) {
        WriteAppFile(QStringLiteral("Migration_Tabellen.txt"), c.Lines);
        const TRunResult run = RunProgram(Unattended(source, destination));
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Name << ": " << S(run.Err);
        // Matched as a whole line of standard error, as in the other tests.
        if (!c.Err.isEmpty()) {
            EXPECT_TRUE(run.Err.split(u'\n').contains(c.Err)) << c.Name << ": " << S(run.Err);
        }
        // Hung is the RunProgram flag checked here so that no defective line, such as the
        // 20000-character one, leaves the process stuck.
        EXPECT_FALSE(run.Hung) << c.Name;
    }
}

TEST_F(HeadlessProgram, ARunThatCannotStartExitsWithTwoAndSaysWhy)
{
    const TTestDatabase good = EmptyDatabase(tdbSQLite);
    KLADDE_ASSERT_DATABASE(good);
    const QString missingFile = ScratchDir() + QStringLiteral("/fehlt.kdbcfg");
    const QString missingDatabase = ScratchDir() + QStringLiteral("/keine.kdbcfg");
    {
        QFile file(missingDatabase);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Names an SQLite file in the scratch folder that is never created.
        file.write("[Kladdeconnection]\r\nProviderName=SQLITE\r\nDatabase=" + ScratchDir().toUtf8()
                   + "/keine.sqlite\r\n");
    }
    const QString folder = ScratchDir() + QStringLiteral("/ordner.sqlite");
    // A directory whose name looks like a database file, so opening it must fail.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString folderDatabase = ScratchDir() + QStringLiteral("/ordner.kdbcfg");
    {
        QFile file(folderDatabase);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Kladdeconnection]\r\nProviderName=SQLITE\r\nDatabase=" + folder.toUtf8() + "\r\n");
    }
    const struct
    {
        const char* Name;
        QStringList Arguments;
        QString Error;
    } cases[] = {
        {"a missing configuration file",
         {QStringLiteral("--source"), missingFile, QStringLiteral("--destination"), good.ConfigFile,
          QStringLiteral("--headless")},
         QStringLiteral("Fehler: Die Konfigurationsdatei \"%1\" wurde nicht gefunden\n").arg(missingFile)},
        {"the same file twice",
         {QStringLiteral("--source"), good.ConfigFile, QStringLiteral("--destination"), good.ConfigFile,
          QStringLiteral("--headless")},
         QStringLiteral("Fehler: Quelle und Ziel identisch\n")},
        {"a database that is not there",
         {QStringLiteral("--source"), missingDatabase, QStringLiteral("--destination"), good.ConfigFile,
          QStringLiteral("--headless")},
         QStringLiteral(
             "Fehler: Fehler beim Verbindungsaufbau zur Quelldatenbank: The database file \"%1/keine.sqlite\" does "
             "not exist\n")
             .arg(ScratchDir())},
        {"a folder in place of the database",
         {QStringLiteral("--source"), folderDatabase, QStringLiteral("--destination"), good.ConfigFile,
          QStringLiteral("--headless")},
         QStringLiteral("Fehler: Fehler beim Verbindungsaufbau zur Quelldatenbank: unable to open database file: %1\n")
             .arg(folder)},
        {"no destination",
         {QStringLiteral("--source"), good.ConfigFile, QStringLiteral("--headless")},
         QStringLiteral("Fehler: --source und --destination gehören zusammen\n")},
        {"headless alone",
         {QStringLiteral("--headless")},
         QStringLiteral("Fehler: --headless braucht --source und --destination\n")},
        {"an unknown argument",
         {QStringLiteral("--schnell")},
         QStringLiteral("Fehler: Unbekanntes Argument: --schnell\n")},
    };
    for (const auto& c : cases) {
        const TRunResult run = RunProgram(c.Arguments);
        EXPECT_EQ(run.ExitCode, 2) << c.Name;
        // Only the start is compared, so anything printed after the first error line does not
        // matter.
        EXPECT_TRUE(run.Err.startsWith(c.Error)) << c.Name << ": " << S(run.Err);
    }

    // With the table list gone, the only message is about the list, although the destination
    // database named here does not exist either.
    QFile::remove(FAppFolder + QStringLiteral("/Migration_Tabellen.txt"));
    const TRunResult run = RunProgram({QStringLiteral("--source"), good.ConfigFile, QStringLiteral("--destination"),
                                       missingDatabase, QStringLiteral("--headless")});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err, QStringLiteral("Fehler: Die Datei \"Migration_Tabellen.txt\" wurde nicht gefunden\n"));
}

TEST_F(HeadlessProgram, HelpPrintsTheUsageInGerman)
{
    const TRunResult run = RunProgram({QStringLiteral("--help")});
    EXPECT_EQ(run.ExitCode, 0);
    // The usage line must come first on standard output, and the text must include the section on
    // exit codes.
    EXPECT_TRUE(run.Out.startsWith(QStringLiteral("Aufruf: kladdemig [-ek632] [--source QUELLE.kdbcfg --destination "
                                                  "ZIEL.kdbcfg [--headless]]\n")))
        << S(run.Out);
    EXPECT_TRUE(run.Out.contains(QStringLiteral("Rückgabewerte:"))) << S(run.Out);
}

TEST_F(HeadlessProgram, TheQuestionAfterTheDeletionIsAnsweredNoWithoutATerminal)
{
    const TTestDatabase source = SampleDatabase(tdbSQLite, 5);
    KLADDE_ASSERT_DATABASE(source);
    const TTestDatabase destination = EmptyDatabase(tdbSQLite);
    // -ek632 asks whether to go on after the tables were deleted; with no terminal the answer is
    // No and the run exits 3.
    const TRunResult run = RunProgram(QStringList({QStringLiteral("-ek632")}) + Unattended(source, destination));
    EXPECT_EQ(run.ExitCode, 3) << S(run.Err);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("\nFrage: Tabellen gelöscht...weiter? - ohne Terminal: Nein\n")))
        << S(run.Err);
    std::unique_ptr<TUniConnection> dst = destination.Open();
    // The destination was empty before the run, so zero pupils shows that no row was copied after
    // the answer No.
    EXPECT_EQ(CountRows(*dst, QStringLiteral("Schueler")), 0);
}

TEST_F(HeadlessProgram, CtrlCCancelsLikeTheCancelButtonAndExitsWithThree)
{
    // From a Firebird source too, whose client library puts a signal handler of its own in place
    // when it connects.
    for (const TDataTestDB kind : {tdbSQLite, tdbFirebird}) {
        SCOPED_TRACE(DataTestDBName(kind));
        // Two hundred pupils, so the copy phase is still running when the signal arrives.
        const TTestDatabase source = SampleDatabase(kind, 200);
        KLADDE_ASSERT_DATABASE(source);
        const TTestDatabase destination = EmptyDatabase(tdbSQLite);
        bool sent = false;
        // The callback receives the process and its standard error so far; SIGINT is sent once, as
        // soon as the deletion step has been announced.
        const TRunResult run = RunProgram(Unattended(source, destination), [&](QProcess& Process, const QString& Err) {
            // Once the copy phase has begun the signal finds the run at a row, whatever its speed.
            if (!sent && Err.contains(QStringLiteral("\nLösche Daten in Zieldatenbank\n"))) {
                ::kill(pid_t(Process.processId()), SIGINT);
                sent = true;
            }
        });
        // If the run ended before the deletion message appeared, no signal was sent and the
        // outcome checked below would mean nothing.
        ASSERT_TRUE(sent) << S(run.Err);
        EXPECT_EQ(run.ExitCode, 3) << S(run.Err);
        EXPECT_TRUE(run.Err.contains(QStringLiteral("Abbruch angefordert"))) << S(run.Err);
        EXPECT_TRUE(run.Out.endsWith(QStringLiteral("Ergebnis: Abbruch durch Benutzer\n"))) << S(run.Out);
    }
}

// Whether the process Pid holds the file Path open.
bool HoldsOpen(qint64 Pid, const QString& Path)
{
    // Linux only: each entry under /proc/<pid>/fd is a symbolic link to a file the process has
    // open.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(Pid));
    // Canonical form, so a relative path or a path through a symbolic link still matches the link
    // targets.
    const QString wanted = QFileInfo(Path).canonicalFilePath();
    // QDir::System is included because descriptors such as sockets and pipes appear as broken
    // links, which only that filter lists.
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files))
        if (QFile::symLinkTarget(fds.filePath(fd)) == wanted)
            return true;
    return false;
}

TEST_F(HeadlessProgram, CtrlCDuringTheSchemaUpdateLetsItFinishAndLeavesTheRowsOfBothDatabasesAsTheyWere)
{
    const TTestDatabase source = SampleDatabase(tdbSQLite, 20);
    KLADDE_ASSERT_DATABASE(source);
    const TTestDatabase destination = SampleDatabase(tdbSQLite, 5, 2);
    KLADDE_ASSERT_DATABASE(destination);
    // One more update script, slow enough to be interrupted.
    const QString updaterPath = FAppFolder + QStringLiteral("/Keytabs/DBUpdater.db3");
    TUniConnection updater;
    CopyConnectionSettings(*source.Settings, updater);
    updater.SetDatabase(updaterPath);
    updater.Connect();
    // Adds an update script with ID 1000 whose recursive query counts to 20000000 before it
    // creates the table Langsam, so the schema update lasts long enough to be interrupted.
    updater.ExecSQL(QStringLiteral(
        "insert into SQLData values (1000, 'SQLite', 9, 0, 0, 0, 'CREATE TABLE Langsam AS WITH RECURSIVE n(i) AS "
        "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000000) SELECT count(*) AS Anzahl FROM n', 0)"));
    updater.Disconnect();
    const QString unusedCourses =
        QStringLiteral("Kurse where ID not in (select Kurs_ID from SchuelerLeistungsdaten where Kurs_ID is not null)");
    std::unique_ptr<TUniConnection> src = source.Open();
    const qint64 sourceCourses = CountRows(*src, unusedCourses);
    // Unused courses must exist before the run; if the same count is still there afterwards, the
    // repairs did not run.
    ASSERT_GT(sourceCourses, 0) << "the repairs would delete these courses";
    src.reset();
    std::unique_ptr<TUniConnection> dst = destination.Open();
    // The destination's pupils are counted before the run, so the same count afterwards shows that
    // the deletion never happened.
    const qint64 destinationPupils = CountRows(*dst, QStringLiteral("Schueler"));
    dst.reset();

    // The updater database is open only while the schema is updated.
    bool sent = false;
    const TRunResult run = RunProgram(Unattended(source, destination), [&](QProcess& Process, const QString&) {
        // The updater database is held open only during the schema update, so the signal lands
        // inside that step.
        if (!sent && HoldsOpen(Process.processId(), updaterPath)) {
            ::kill(pid_t(Process.processId()), SIGINT);
            sent = true;
        }
    });
    ASSERT_TRUE(sent) << S(run.Err);
    EXPECT_EQ(run.ExitCode, 3) << S(run.Err);
    EXPECT_TRUE(run.Err.contains(
        QStringLiteral("Abbruch angefordert: der laufende Schritt wird noch beendet, dann endet die Migration.\n")))
        << S(run.Err);
    // No "Lösche" on standard error means the deletion step never began.
    EXPECT_FALSE(run.Err.contains(QStringLiteral("Lösche"))) << S(run.Err);
    EXPECT_TRUE(run.Out.endsWith(QStringLiteral("Ergebnis: Abbruch durch Benutzer\n"))) << S(run.Out);
    // The update ran to its end; no row of the destination was deleted and the source was not repaired.
    dst = destination.Open();
    // Langsam exists and holds 20000000, so the interrupted update script ran to its end instead
    // of being cut off.
    EXPECT_EQ(QueryRows(*dst, QStringLiteral("select Anzahl from Langsam")), QStringList{"20000000"});
    EXPECT_EQ(CountRows(*dst, QStringLiteral("Schueler")), destinationPupils);
    dst.reset();
    src = source.Open();
    EXPECT_EQ(CountRows(*src, unusedCourses), sourceCourses);
    src.reset();

    // An uninterrupted second run exits 0, and this time the repairs delete the unused courses.
    const TRunResult again = RunProgram(Unattended(source, destination));
    EXPECT_EQ(again.ExitCode, 0) << S(again.Err);
    src = source.Open();
    EXPECT_EQ(CountRows(*src, unusedCourses), 0);
}

TEST_F(HeadlessProgram, CtrlCAndTermEndTheRunWhileItWaitsForAServer)
{
    const TTestDatabase destination = EmptyDatabase(tdbSQLite);
    KLADDE_ASSERT_DATABASE(destination);
    // Both signals must end the waiting run in the same way, with exit code 3 and the same
    // message.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // A Firebird source on a port that never answers: its client library waits for its
        // connect timeout and passes no signal through meanwhile.
        const TSilentServer silent;
        // A port of 0 would mean the silent server could not listen.
        ASSERT_NE(silent.Port(), 0);
        TUniConnection server;
        server.SetProviderName(QStringLiteral("InterBase"));
        server.SetServer(QStringLiteral("127.0.0.1"));
        server.SetPort(silent.Port());
        server.SetDatabase(QStringLiteral("/srv/kladde.fdb"));
        server.SetUsername(QStringLiteral("SYSDBA"));
        server.SetPassword(QStringLiteral("geheim"));
        // One configuration file per signal, named after the signal's number.
        const QString config = ScratchDir() + QStringLiteral("/still-%1.kdbcfg").arg(signal);
        WriteConfigFile(config, server);

        bool sent = false;
        const TRunResult run = RunProgram({QStringLiteral("--source"), config, QStringLiteral("--destination"),
                                           destination.ConfigFile, QStringLiteral("--headless")},
                                          [&](QProcess& Process, const QString&) {
                                              // The signal is sent once the client has reached the
                                              // silent server, that is, while the program is
                                              // waiting for the connection to be set up.
                                              if (!sent && silent.Connected()) {
                                                  ::kill(pid_t(Process.processId()), signal);
                                                  sent = true;
                                              }
                                          });
        ASSERT_TRUE(sent) << S(run.Err);
        EXPECT_EQ(run.ExitCode, 3) << S(run.Err);
        // The whole of standard error is this one line: the migration never starts, so there is no
        // progress or summary.
        EXPECT_EQ(run.Err, QStringLiteral("Abbruch angefordert: der Verbindungsaufbau wird nicht abgewartet, die "
                                          "Migration beginnt nicht.\n"));
    }
}

} // namespace
