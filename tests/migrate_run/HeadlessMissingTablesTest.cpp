// The program without a window when a table of the list or one of its columns is missing on one
// side: what it says, its exit code and accounting, and a second run once the schema is mended.

#include "HeadlessTestSupport.h"
#include "SchemaTestSupport.h"
#include "Win1252.h"

#include <QFile>

namespace {

// Table A is created and filled the same way on both sides in every case, so its summary row must
// read 2 read, 2 written, 2 in the destination, complete, whatever happens to T; it shows that
// trouble with T touches no other table.
const QString CreateA = QStringLiteral("create table A (ID integer primary key, Name varchar(20))");
const QString CreateT = QStringLiteral("create table T (ID integer primary key, Name varchar(20))");
const QString FillA = QStringLiteral("insert into A values (1, 'a'), (2, 'b')");
const QString FillT = QStringLiteral("insert into T values (1, 'x'), (2, 'y'), (3, 'z')");

// One scenario: Source and Destination are the statements run on two fresh SQLite databases before
// the first run, and the rest are the expectations for that run and the mending for the second.
struct TMissingCase
{
    const char* Name;
    QStringList Source;
    QStringList Destination;
    // 1 when T is passed over or its rows fail, 0 when the extra source column is merely left out
    // and every row is written.
    int ExitCode;
    // The six columns of T's summary line.
    QStringList TRow;
    // Lines standard error holds and the error log's lines.
    QStringList ErrLines;
    QStringList Log;
    // What the summary says besides the table (empty: nothing).
    QString Remark;
    // Statements that mend the source and the destination for the second run.
    QStringList MendSource;
    // Run on both sides between the two runs; together they must give T matching columns on both
    // sides and three rows in the source, since the second run must exit 0 and leave 3 rows in T.
    // For example, "missing in the source" only creates and fills T in the source, because the
    // destination already has an empty T.
    QStringList MendDestination;
};

class HeadlessMissingTables : public THeadlessTest
{
};

TEST_F(HeadlessMissingTables, AMissingTableIsPassedOverAndAMissingColumnLeftOut)
{
    // Row for T when the destination has no T: the third column, the count in the destination, is
    // "-" because there is no table to count. Where only the source lacks T, the destination's T
    // exists and that column reads 0.
    const QStringList passedOver = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("-"),
                                    QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("übergangen")};
    const TMissingCase cases[] = {
        {"missing in the source",
         {CreateA, FillA},
         {CreateA, CreateT},
         1,
         {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
          QStringLiteral("übergangen")},
         {QStringLiteral("T: übergangen")},
         {QStringLiteral("no such table: T")},
         QString(),
         {CreateT, FillT},
         {}},
        {"missing in the destination",
         {CreateA, FillA, CreateT, FillT},
         {CreateA},
         1,
         passedOver,
         {QStringLiteral("Fehler: T: no such table: T"), QStringLiteral("T: übergangen")},
         {QStringLiteral("no such table: T")},
         QString(),
         {},
         {CreateT}},
        {"missing in both",
         {CreateA, FillA},
         {CreateA},
         1,
         passedOver,
         {QStringLiteral("Fehler: T: no such table: T"), QStringLiteral("T: übergangen")},
         {QStringLiteral("no such table: T")},
         QString(),
         {CreateT, FillT},
         {CreateT}},
        {"a column only in the source",
         {CreateA, FillA, QStringLiteral("create table T (ID integer primary key, Name varchar(20), Extra integer)"),
          QStringLiteral("insert into T values (1, 'x', 7), (2, 'y', 8), (3, 'z', 9)")},
         {CreateA, CreateT},
         0,
         {QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0"),
          QStringLiteral("vollständig")},
         {QStringLiteral("T: 3 gelesen, 3 geschrieben, 0 fehlerhaft")},
         {},
         QStringLiteral("\nSpalten der Quelle, die das Ziel nicht hat (nicht kopiert):\n  T: Extra\n"),
         {},
         {}},
        {"a column only in the destination, with NOT NULL",
         {CreateA, FillA, CreateT, FillT},
         {CreateA,
          QStringLiteral("create table T (ID integer primary key, Name varchar(20), Pflicht integer not null)")},
         1,
         {QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("0"),
          QStringLiteral("Fehler")},
         {QStringLiteral("T: 3 gelesen, 0 geschrieben, 3 fehlerhaft")},
         {QStringLiteral("T: NOT NULL constraint failed: T.Pflicht"),
          QStringLiteral("T: NOT NULL constraint failed: T.Pflicht"),
          QStringLiteral("T: NOT NULL constraint failed: T.Pflicht")},
         QString(),
         {},
         {QStringLiteral("drop table T"), CreateT}},
    };
    // Written once before the loop, so every case runs with the same list naming A and then T.
    WriteAppFile(QStringLiteral("Migration_Tabellen.txt"),
                 {QStringLiteral("A;#;+;ID;#;"), QStringLiteral("T;#;+;ID;#;")});
    for (const TMissingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTestDatabase source = DatabaseWith(tdbSQLite, c.Source);
        KLADDE_ASSERT_DATABASE(source);
        const TTestDatabase destination = DatabaseWith(tdbSQLite, c.Destination);
        // The first run, against the schemas as built, with the outcome of each case checked
        // against its expectations below.
        const TRunResult run = RunProgram(Unattended(source, destination));

        EXPECT_EQ(run.ExitCode, c.ExitCode) << S(run.Err);
        const QHash<QString, QStringList> rows = SummaryRows(run.Out);
        EXPECT_EQ(rows.value(QStringLiteral("A")),
                  QStringList({QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("0"),
                               QStringLiteral("0"), QStringLiteral("vollständig")}))
            << S(run.Out);
        EXPECT_EQ(rows.value(QStringLiteral("T")), c.TRow) << S(run.Out);
        // Split into whole lines so each expected line must match a full line of standard error,
        // not just part of one.
        const QStringList errLines = run.Err.split(u'\n');
        for (const QString& line : c.ErrLines)
            EXPECT_TRUE(errLines.contains(line)) << S(line) << " in " << S(run.Err);
        QFile log(FAppFolder + QStringLiteral("/Migrationsfehler.log"));
        if (c.Log.isEmpty()) {
            // If a log appears anyway, the failure message shows its content, or an empty string
            // if it cannot be opened.
            EXPECT_FALSE(log.exists()) << S(QString::fromLatin1(log.open(QIODevice::ReadOnly) ? log.readAll() : ""));
        } else {
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            // The expected bytes are built by Win1252Lines, so the log is compared as raw bytes in
            // that encoding rather than as decoded text.
            EXPECT_EQ(log.readAll(), Win1252Lines(c.Log));
        }
        if (!c.Remark.isEmpty()) {
            EXPECT_TRUE(run.Out.contains(c.Remark)) << S(run.Out);
        }
        std::unique_ptr<TUniConnection> dst = destination.Open();
        // T is counted only where the destination has it; in "missing in the destination" and
        // "missing in both" there is none until it is mended. TRow[1] is the written column, so
        // the destination must hold exactly the rows reported as written, e.g. 0 in the NOT NULL
        // case.
        if (!QueryRows(*dst, QStringLiteral("select name from sqlite_master where name = 'T'")).isEmpty()) {
            EXPECT_EQ(QString::number(CountRows(*dst, QStringLiteral("T"))), c.TRow[1]);
        }

        for (const QString& statement : c.MendDestination)
            dst->ExecSQL(statement);
        // The test's connections are closed before the second run opens both databases again.
        dst.reset();
        std::unique_ptr<TUniConnection> src = source.Open();
        for (const QString& statement : c.MendSource)
            src->ExecSQL(statement);
        src.reset();
        const TRunResult again = RunProgram(Unattended(source, destination));
        EXPECT_EQ(again.ExitCode, 0) << S(again.Err) << S(again.Out);
        dst = destination.Open();
        // Three is FillT's row count; in the NOT NULL case the destination's T has been dropped
        // and recreated without Pflicht, so all three rows now go in.
        EXPECT_EQ(CountRows(*dst, QStringLiteral("T")), 3);
    }
}

} // namespace
