// The program without a window when the destination refuses rows: a duplicate key, a value too
// long, a missing required value, a reference to no parent where the destination checks it, and
// letters its character set lacks. Each refused row is listed with the database's own message,
// the rows kept are the rows counted as written, the exit code says not all arrived, and a second
// run copies every row once the source is mended.

#include "HeadlessTestSupport.h"
#include "SchemaTestSupport.h"
#include "Win1252.h"

#include <QFile>

namespace {

// Source tables, all in SQLite, each with rows a destination refuses: Doppelt repeats ID 2 with no
// key, Lang's 'viel zu lang' has 12 letters for a destination column of 5, Pflicht has a NULL
// name, Kind's row 2 names ElternID 9, which Eltern lacks, and Zeichen's second name holds Ω. The
// counts in the test's sourceRows must follow these inserts.
const QStringList SourceStatements = {
    QStringLiteral("create table Doppelt (ID integer, Name varchar(20))"),
    QStringLiteral("insert into Doppelt values (1, 'a'), (2, 'b'), (2, 'c'), (3, 'd')"),
    QStringLiteral("create table Lang (ID integer primary key, Name varchar(20))"),
    QStringLiteral("insert into Lang values (1, 'kurz'), (2, 'viel zu lang')"),
    QStringLiteral("create table Pflicht (ID integer primary key, Name varchar(20))"),
    QStringLiteral("insert into Pflicht values (1, 'da'), (2, NULL)"),
    QStringLiteral("create table Eltern (ID integer primary key, Name varchar(20))"),
    QStringLiteral("insert into Eltern values (1, 'E')"),
    QStringLiteral("create table Kind (ID integer primary key, ElternID integer)"),
    QStringLiteral("insert into Kind values (1, 1), (2, 9)"),
    QStringLiteral("create table Zeichen (ID integer primary key, Name varchar(20))"),
    QStringLiteral("insert into Zeichen values (1, 'nur ASCII'), (2, 'Omega Ω')"),
};

// What makes the source acceptable to every destination.
const QStringList MendSource = {
    QStringLiteral("update Doppelt set ID = 4 where Name = 'c'"),
    QStringLiteral("update Lang set Name = 'lang' where ID = 2"),
    QStringLiteral("update Pflicht set Name = 'jetzt' where ID = 2"),
    QStringLiteral("insert into Eltern values (9, 'F')"),
    QStringLiteral("update Zeichen set Name = 'Omega' where ID = 2"),
};

// The destination tables. SQLite knows no length and no character set: a check stands for the
// length there, and every letter is kept. MariaDB runs with its foreign-key checks switched off,
// so only Firebird refuses the child without a parent.
QStringList DestinationStatements(TDataTestDB Kind)
{
    // Four tables are the same on every system; Doppelt names its key PK_Doppelt, which Firebird's
    // expected message quotes in capitals.
    const QString key = QStringLiteral("ID integer not null primary key");
    QStringList statements = {
        QStringLiteral("create table Doppelt (ID integer not null, Name varchar(20), constraint PK_Doppelt primary "
                       "key (ID))"),
        QStringLiteral("create table Pflicht (%1, Name varchar(20) not null)").arg(key),
        QStringLiteral("create table Eltern (%1, Name varchar(20))").arg(key),
        QStringLiteral("create table Kind (%1, ElternID integer, constraint FK_Kind foreign key (ElternID) "
                       "references Eltern (ID))")
            .arg(key),
    };
    // Only Lang and Zeichen differ: SQLite does not enforce varchar(5), so its check refuses the
    // 12-letter name, while MariaDB's latin1 table and Firebird's ASCII column refuse Ω.
    switch (Kind) {
    case tdbSQLite:
        statements << QStringLiteral("create table Lang (%1, Name varchar(5) check (length(Name) <= 5))").arg(key)
                   << QStringLiteral("create table Zeichen (%1, Name varchar(20))").arg(key);
        break;
    case tdbMariaDB:
        statements << QStringLiteral("create table Lang (%1, Name varchar(5))").arg(key)
                   << QStringLiteral("create table Zeichen (%1, Name varchar(20)) default charset latin1").arg(key);
        break;
    case tdbFirebird:
        statements << QStringLiteral("create table Zeichen (%1, Name varchar(20) character set ASCII)").arg(key)
                   << QStringLiteral("create table Lang (%1, Name varchar(5))").arg(key);
        break;
    }
    return statements;
}

// Filled per destination by ExpectedRefusals; Written is checked against the summary and the
// destination's row counts, and Log against Migrationsfehler.log.
struct TRefusals
{
    // Per table: rows written (the rest of its source rows refused).
    QHash<QString, int> Written;
    // The error log, line by line.
    QStringList Log;
};

// Gives each table's written rows and the log lines, one per refused row, each as table name,
// colon and the database's message. Example: SQLite writes 3 of Doppelt's 4 rows and logs the
// duplicate ID, but keeps both Kind rows and logs no Kind line. DatabaseName enters only MariaDB's
// Zeichen message.
TRefusals ExpectedRefusals(TDataTestDB Kind, const QString& DatabaseName)
{
    switch (Kind) {
    case tdbSQLite:
        return {{{QStringLiteral("Doppelt"), 3},
                 {QStringLiteral("Lang"), 1},
                 {QStringLiteral("Pflicht"), 1},
                 {QStringLiteral("Eltern"), 1},
                 {QStringLiteral("Kind"), 2},
                 {QStringLiteral("Zeichen"), 2}},
                {QStringLiteral("Doppelt: UNIQUE constraint failed: Doppelt.ID"),
                 QStringLiteral("Lang: CHECK constraint failed: length(Name) <= 5"),
                 QStringLiteral("Pflicht: NOT NULL constraint failed: Pflicht.Name")}};
    case tdbMariaDB:
        return {{{QStringLiteral("Doppelt"), 3},
                 {QStringLiteral("Lang"), 1},
                 {QStringLiteral("Pflicht"), 1},
                 {QStringLiteral("Eltern"), 1},
                 {QStringLiteral("Kind"), 2},
                 {QStringLiteral("Zeichen"), 1}},
                {QStringLiteral("Doppelt: Duplicate entry '2' for key 'PRIMARY'"),
                 QStringLiteral("Lang: Data too long for column 'Name' at row 1"),
                 QStringLiteral("Pflicht: Field 'Name' doesn't have a default value"),
                 QStringLiteral("Zeichen: Incorrect string value: '\\xCE\\xA9' for column `%1`.`Zeichen`.`Name` at "
                                "row 1")
                     .arg(DatabaseName)}};
    case tdbFirebird:
        // Firebird's destination rows go through the record copy, which cuts a text to its column.
        return {{{QStringLiteral("Doppelt"), 3},
                 {QStringLiteral("Lang"), 2},
                 {QStringLiteral("Pflicht"), 1},
                 {QStringLiteral("Eltern"), 1},
                 {QStringLiteral("Kind"), 1},
                 {QStringLiteral("Zeichen"), 1}},
                {QStringLiteral("Doppelt: violation of PRIMARY or UNIQUE KEY constraint \"PK_DOPPELT\" on table "
                                "\"DOPPELT\" - Problematic key value is (\"ID\" = 2)"),
                 QStringLiteral("Pflicht: Field 'NAME' must have a value"),
                 QStringLiteral("Kind: violation of FOREIGN KEY constraint \"FK_KIND\" on table \"KIND\" - Foreign key "
                                "reference target does not exist - Problematic key value is (\"ELTERNID\" = 9)"),
                 QStringLiteral("Zeichen: arithmetic exception, numeric overflow, or string truncation - Cannot "
                                "transliterate character between character sets")}};
    }
    // Reached only for a Kind outside the switch; the empty Written then expects 0 rows for every
    // table.
    return {};
}

// One instance per destination system, from AllDataTestDBs below; the source is SQLite in each.
class HeadlessRefusedRows : public THeadlessTest, public ::testing::WithParamInterface<TDataTestDB>
{
};

TEST_P(HeadlessRefusedRows, EveryRefusedRowIsListedWithTheDatabasesMessageAndNotCountedAsWritten)
{
    // Eltern comes before Kind, and Firebird's expected count of 1 for Kind needs Eltern's row 1
    // in place when Kind's row 1 is written.
    const QStringList tables = {QStringLiteral("Doppelt"), QStringLiteral("Lang"), QStringLiteral("Pflicht"),
                                QStringLiteral("Eltern"),  QStringLiteral("Kind"), QStringLiteral("Zeichen")};
    // The rows SourceStatements inserts per table.
    const QHash<QString, int> sourceRows = {{QStringLiteral("Doppelt"), 4}, {QStringLiteral("Lang"), 2},
                                            {QStringLiteral("Pflicht"), 2}, {QStringLiteral("Eltern"), 1},
                                            {QStringLiteral("Kind"), 2},    {QStringLiteral("Zeichen"), 2}};
    const TTestDatabase source = DatabaseWith(tdbSQLite, SourceStatements);
    KLADDE_ASSERT_DATABASE(source);
    const TTestDatabase destination = DatabaseWith(GetParam(), DestinationStatements(GetParam()));
    KLADDE_ASSERT_DATABASE(destination);
    QStringList tableList;
    // One line per table in the order above, all with the same text after the name, written for
    // the program to read from its folder.
    for (const QString& table : tables)
        tableList << table + QStringLiteral(";#;+;ID;#;");
    WriteAppFile(QStringLiteral("Migration_Tabellen.txt"), tableList);

    const TRunResult run = RunProgram(Unattended(source, destination));

    const TRefusals expected = ExpectedRefusals(GetParam(), destination.Settings->Database());
    // Exit code 1: the run ended but not every row arrived; standard error is shown on failure.
    EXPECT_EQ(run.ExitCode, 1) << S(run.Err);
    const QHash<QString, QStringList> rows = SummaryRows(run.Out);
    std::unique_ptr<TUniConnection> dst = destination.Open();
    for (const QString& table : tables) {
        SCOPED_TRACE(S(table));
        const int read = sourceRows.value(table);
        const int written = expected.Written.value(table);
        // A table with any refused row is marked Fehler, and one with all rows written is marked
        // vollständig.
        const QString state = written == read ? QStringLiteral("vollständig") : QStringLiteral("Fehler");
        // Six columns after the name: read, written twice, refused, 0, state. Example: Doppelt on
        // SQLite gives 4 3 3 1 0 Fehler, and Eltern gives 1 1 1 0 0 vollständig.
        EXPECT_EQ(rows.value(table),
                  QStringList({QString::number(read), QString::number(written), QString::number(written),
                               QString::number(read - written), QStringLiteral("0"), state}))
            << S(run.Out);
        // The destination must hold exactly the rows counted as written, so no refused row is kept
        // and no kept row goes uncounted.
        EXPECT_EQ(CountRows(*dst, table), written);
    }
    if (GetParam() == tdbFirebird) {
        // Firebird kept Lang's long name cut to its first five letters, 'viel ' with its trailing
        // space.
        EXPECT_EQ(QueryRows(*dst, QStringLiteral("select Name from Lang where ID = 2")), QStringList{"viel "});
    }
    // Closes the destination before the log is read and before the second run writes to it.
    dst.reset();
    QFile log(FAppFolder + QStringLiteral("/Migrationsfehler.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Compared byte for byte, so the lines must match in order and in what Win1252Lines makes of
    // them.
    EXPECT_EQ(log.readAll().toStdString(), Win1252Lines(expected.Log).toStdString());
    log.close();

    std::unique_ptr<TUniConnection> src = source.Open();
    // Mends the source in place: after these statements each table's rows fit every destination.
    for (const QString& statement : MendSource)
        src->ExecSQL(statement);
    // Closes the source before the second run opens it.
    src.reset();
    const TRunResult again = RunProgram(Unattended(source, destination));
    EXPECT_EQ(again.ExitCode, 0) << S(again.Err) << S(again.Out);
    // A run that refuses nothing must leave no error log, so the first run's file must be gone.
    EXPECT_FALSE(log.exists());
    dst = destination.Open();
    for (const QString& table : tables) {
        // Eltern gains row 9 from MendSource, so 1 + 1 = 2; every other table holds just its
        // source rows, so no row of the first run is found twice.
        EXPECT_EQ(CountRows(*dst, table), sourceRows.value(table) + (table == QLatin1String("Eltern") ? 1 : 0))
            << S(table);
    }
}

// Each instance is named by DataTestDBName of its destination.
INSTANTIATE_TEST_SUITE_P(Systems, HeadlessRefusedRows, ::testing::ValuesIn(AllDataTestDBs),
                         [](const ::testing::TestParamInfo<TDataTestDB>& Info) { return DataTestDBName(Info.param); });

} // namespace
