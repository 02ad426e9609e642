// How rows are written and what becomes of those that are not: blank texts in both copy modes,
// the error flag, long messages, a source that cannot be read to its end, rows lost with their
// transaction; on SQLite.

#include "RunTestSupport.h"
#include "TUniQuery.h"

namespace {

// Each test builds its own source and destination, runs the whole migration between them and reads
// the outcome back through DestinationRows; the last test uses MariaDB for the destination.
class RowWriting : public TRunTest
{
protected:
    // Opens a new connection on every call and drops it on return, so it sees what the run left in
    // the destination; rows come back as QueryRows formats them, e.g. "1|<NULL>|x|abc".
    QStringList DestinationRows(const QString& Sql)
    {
        std::unique_ptr<TUniConnection> conn = FDestination.Open();
        return QueryRows(*conn, Sql);
    }

    // These are members rather than locals so that DestinationRows can still reach the destination
    // after Migrate.
    TTestDatabase FSource;
    TTestDatabase FDestination;
};

// S and D hold the same row and differ only in the last field of their table line: empty for S,
// BLOB for D. S keeps ' x ' and 'abcdef' and gets the destination default 'Vorgabe' for the blank
// A. D gets NULL for A, 'x' trimmed, and 'abcdef' cut to the three characters of C.
TEST_F(RowWriting, BlankTextsAreLeftToTheDefaultInStatementModeAndTrimmedInDatasetMode)
{
    const QString create = QStringLiteral("create table %1 (ID integer primary key, A varchar(10) default 'Vorgabe', "
                                          "B varchar(10), C varchar(3))");
    QStringList source;
    // Both tables are made in the source with the same values; SQLite does not enforce the varchar
    // sizes, so 'abcdef' fits in C there.
    for (const char* table : {"S", "D"})
        source << create.arg(QLatin1String(table))
               << QStringLiteral("insert into %1 values (1, '   ', ' x ', 'abcdef')").arg(QLatin1String(table));
    FSource = DatabaseWith(tdbSQLite, source);
    // The destination tables start empty and carry the default 'Vorgabe' on A, which only appears
    // in a row whose copy leaves A out.
    FDestination = DatabaseWith(tdbSQLite, {create.arg(QStringLiteral("S")), create.arg(QStringLiteral("D"))});
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("S;#;+;ID;#;"), QStringLiteral("D;#;+;ID;#;BLOB")});
    Migrate(FSource, FDestination);

    EXPECT_EQ(DestinationRows(QStringLiteral("select * from S")),
              QStringList({QStringLiteral("1|Vorgabe| x |abcdef")}));
    EXPECT_EQ(DestinationRows(QStringLiteral("select * from D")), QStringList({QStringLiteral("1|<NULL>|x|abc")}));
}

TEST_F(RowWriting, FailedRowsAreListedOnlyForTablesWithTheErrorFlagAndLongMessagesAreCut)
{
    // The 11 characters of prefix plus 289 make a message of 300 characters; with the "T: " prefix
    // the listed line is 303 long, more than the 256 the list takes per line.
    const QString message = QStringLiteral("Abgelehnt: ") + QString(289, u'x');
    QStringList destination;
    // The same trigger on both destination tables aborts only the insert of a row named
    // 'schlecht', so row 2 fails and rows 1 and 3 go through.
    for (const char* table : {"T", "U"})
        destination
            << QStringLiteral("create table %1 (ID integer primary key, Name varchar(20))").arg(QLatin1String(table))
            << QStringLiteral("create trigger %1_Pruefung before insert on %1 when new.Name = 'schlecht' "
                              "begin select raise(abort, '%2'); end")
                   .arg(QLatin1String(table), message);
    QStringList source;
    for (const char* table : {"T", "U"})
        source << QStringLiteral("create table %1 (ID integer primary key, Name varchar(20))").arg(QLatin1String(table))
               << QStringLiteral("insert into %1 values (1, 'gut')").arg(QLatin1String(table))
               << QStringLiteral("insert into %1 values (2, 'schlecht')").arg(QLatin1String(table))
               << QStringLiteral("insert into %1 values (3, 'gut')").arg(QLatin1String(table));
    FSource = DatabaseWith(tdbSQLite, source);
    FDestination = DatabaseWith(tdbSQLite, destination);
    KLADDE_ASSERT_DATABASE(FDestination);
    // The third field is the error flag: '+' for T, '-' for U.
    UseTableList({QStringLiteral("T;#;+;ID;#;"), QStringLiteral("U;#;-;ID;#;")});
    Migrate(FSource, FDestination);

    const QString line = QStringLiteral("T: ") + message;
    // Only T's failure is listed, and its 303-character line is cut into a line of 256 and one of
    // the remaining 47 characters.
    EXPECT_EQ(FRun->ErrorList(), QStringList({line.left(256), line.mid(256)}));
    // The front counts one error although the cut line takes two entries of the list.
    EXPECT_EQ(FFront->ErrorCount, QStringLiteral("1"));
    EXPECT_EQ(TableStats(QStringLiteral("T"))->FailedListed, 1);
    // U's failure is counted but not listed; its other two rows are written, as the IDs read back
    // show.
    EXPECT_EQ(TableStats(QStringLiteral("U"))->FailedUnlisted, 1);
    EXPECT_EQ(TableStats(QStringLiteral("U"))->Written, 2);
    EXPECT_EQ(DestinationRows(QStringLiteral("select ID from U")),
              QStringList({QStringLiteral("1"), QStringLiteral("3")}));
}

// Reading stops at the bad row: rows 1 and 2 are read and written, and row 4 is never reached. The
// error is listed although T's flag is '-'.
TEST_F(RowWriting, ARowThatCannotBeReadIsReportedWhateverTheErrorFlagAndTheRowsBeforeItStay)
{
    // SQLite keeps the text of row 3 in the integer column; reading it as an integer fails.
    const QString create = QStringLiteral("create table T (ID integer primary key, N integer)");
    FSource = DatabaseWith(tdbSQLite, {create, QStringLiteral("insert into T values (1, 10)"),
                                       QStringLiteral("insert into T values (2, 20)"),
                                       QStringLiteral("insert into T values (3, 'dreißig')"),
                                       QStringLiteral("insert into T values (4, 40)")});
    FDestination = DatabaseWith(tdbSQLite, {create});
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("T;#;-;ID;#;")});
    // Runs unattended, so no answers are queued for the front.
    FRun->SetAuto(true);
    Migrate(FSource, FDestination);

    EXPECT_EQ(FRun->ErrorList(),
              QStringList({QStringLiteral("T: 'dreißig' is not a valid value for field 'N' of type ftInteger")}));
    const TTableStats* t = TableStats(QStringLiteral("T"));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->ReadIncomplete);
    EXPECT_EQ(t->Read, 2);
    EXPECT_EQ(t->Written, 2);
    // An incomplete read keeps the run from counting as all written, though every row that was
    // read was written.
    EXPECT_FALSE(FRun->Stats().AllWritten());
    EXPECT_EQ(DestinationRows(QStringLiteral("select ID from T")),
              QStringList({QStringLiteral("1"), QStringLiteral("2")}));
}

// With BufferSize 2, rows 1 to 3 and rows 4 to 6 go into separate transactions, as the expected
// rows show. Row 4 references Parent 99, which the destination lacks, so the deferred check fails
// at the second commit and takes rows 4, 5 and 6 with it; all three are listed as one error.
TEST_F(RowWriting, RowsOfATransactionWhoseCommitFailsAreCountedAsFailedAndListed)
{
    FSource = DatabaseWith(
        tdbSQLite,
        {QStringLiteral("create table Child (ID integer primary key, Parent_ID integer)"),
         QStringLiteral("insert into Child values (1, 1)"), QStringLiteral("insert into Child values (2, 2)"),
         QStringLiteral("insert into Child values (3, 1)"), QStringLiteral("insert into Child values (4, 99)"),
         QStringLiteral("insert into Child values (5, 2)"), QStringLiteral("insert into Child values (6, 1)")});
    FDestination = DatabaseWith(
        tdbSQLite,
        {QStringLiteral("create table Parent (ID integer primary key)"),
         QStringLiteral("insert into Parent values (1)"), QStringLiteral("insert into Parent values (2)"),
         QStringLiteral("create table Child (ID integer primary key, Parent_ID integer references Parent (ID) "
                        "deferrable initially deferred)")});
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("Child;#;+;ID;#;")});
    FFront->BufferSize = 2;
    ASSERT_TRUE(Connect(FSource, FDestination));
    // The reference is checked when the transaction commits.
    FRun->conDst.SetAutoCommit(true);
    FRun->conDst.ExecSQL(QStringLiteral("PRAGMA foreign_keys = ON"));
    FRun->conDst.SetAutoCommit(false);
    FRun->RunMigration();

    EXPECT_EQ(
        FRun->ErrorList(),
        QStringList({QStringLiteral("Child: FOREIGN KEY constraint failed (3 Zeilen wurden nicht gespeichert)")}));
    const TTableStats* child = TableStats(QStringLiteral("Child"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Read, 6);
    EXPECT_EQ(child->Written, 3);
    EXPECT_EQ(child->FailedListed, 3);
    EXPECT_EQ(DestinationRows(QStringLiteral("select ID from Child")),
              QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// Row 3 repeats Code 'a' from row 1. The conflict clause rolls back the open transaction, losing
// rows 1 and 2 that were already inserted; that gives the first listed line. Row 3 itself fails,
// giving the second. Row 4 is written after that and is the only row kept, so three rows are
// listed as failed and one is written.
TEST_F(RowWriting, RowsOfATransactionTheDatabaseRolledBackAfterAnErrorAreCountedAsFailedAndListed)
{
    FSource = DatabaseWith(
        tdbSQLite, {QStringLiteral("create table T (ID integer primary key, Code varchar(5))"),
                    QStringLiteral("insert into T values (1, 'a')"), QStringLiteral("insert into T values (2, 'b')"),
                    QStringLiteral("insert into T values (3, 'a')"), QStringLiteral("insert into T values (4, 'c')")});
    // A conflict on Code makes SQLite roll back the whole transaction.
    FDestination = DatabaseWith(
        tdbSQLite,
        {QStringLiteral("create table T (ID integer primary key, Code varchar(5) unique on conflict rollback)")});
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("T;#;+;ID;#;")});
    Migrate(FSource, FDestination);

    EXPECT_EQ(FRun->ErrorList(),
              QStringList({QStringLiteral("T: UNIQUE constraint failed: T.Code (2 Zeilen wurden nicht gespeichert)"),
                           QStringLiteral("T: UNIQUE constraint failed: T.Code")}));
    const TTableStats* t = TableStats(QStringLiteral("T"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Written, 1);
    EXPECT_EQ(t->FailedListed, 3);
    EXPECT_EQ(DestinationRows(QStringLiteral("select ID from T")), QStringList({QStringLiteral("4")}));
}

// 'zu lang' has 7 characters for a varchar(3) column, and MariaDB rejects only that row; rows 1, 2
// and 4 are written and stay. The destination depends on a MariaDB test server being available to
// DatabaseWith.
TEST_F(RowWriting, OnMariaDBARowFailingInAnEmptiedTableTakesNoOtherRowWithIt)
{
    FSource = DatabaseWith(tdbSQLite, {QStringLiteral("create table T (ID integer primary key, N varchar(10))"),
                                       QStringLiteral("insert into T values (1, 'a')"),
                                       QStringLiteral("insert into T values (2, 'b')"),
                                       QStringLiteral("insert into T values (3, 'zu lang')"),
                                       QStringLiteral("insert into T values (4, 'c')")});
    FDestination = DatabaseWith(tdbMariaDB, {QStringLiteral("create table T (ID int primary key, N varchar(3))")});
    KLADDE_ASSERT_DATABASE(FDestination);
    UseTableList({QStringLiteral("T;#;+;ID;#;")});
    Migrate(FSource, FDestination);

    EXPECT_EQ(FRun->ErrorList(), QStringList({QStringLiteral("T: Data too long for column 'N' at row 1")}));
    EXPECT_EQ(TableStats(QStringLiteral("T"))->Written, 3);
    EXPECT_EQ(DestinationRows(QStringLiteral("select ID from T order by ID")),
              QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));
}

} // namespace
