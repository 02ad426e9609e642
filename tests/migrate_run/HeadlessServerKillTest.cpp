// The program without a window when a database server dies in the middle of a large table: on
// servers of the test program's own, killed while the run copies and started again afterwards.
// The run must end, say what happened, count as written exactly the rows the destination kept,
// and a second run must copy everything.

#include "HeadlessTestSupport.h"
#include "PrivateServers.h"
#include "SchemaTestSupport.h"
#include "TestServers.h"

#include <QFile>

namespace {

// Rows of the large table; the destination's trigger holds the run at this row.
constexpr qint64 LargeRows = 200000;
constexpr int HeldRow = 30000;
// A killed source is killed once the destination holds this many rows.
constexpr qint64 RowsBeforeSourceKill = 20000;
constexpr qint64 SmallRows = 10;

enum TKilled { kSource, kDestination };

struct TKillCase
{
    const char* Name;
    TDataTestDB Source;
    TDataTestDB Destination;
    TKilled Killed;
    // A line of the error log: the server's own message.
    QString LogLine;
};

TPrivateServers::TServer ServerOf(TDataTestDB Kind)
{
    return Kind == tdbMariaDB ? TPrivateServers::psMariaDB : TPrivateServers::psFirebird;
}

// The statements that make the source of Kind: the large table T filled in one statement from the
// ten digits of D, and the small table U. A MariaDB server sends a result ahead into the socket as
// far as the buffers take it; its rows are wide (80 MB in all), so that most of the table is still
// on the server when it is killed.
QStringList SourceStatements(TDataTestDB Kind)
{
    QStringList statements = {
        QStringLiteral("create table D (N integer not null primary key)"),
        QStringLiteral("create table T (ID integer not null primary key, Name varchar(400))"),
        QStringLiteral("create table U (ID integer not null primary key, Name varchar(40))"),
    };
    for (int digit = 0; digit < 10; ++digit)
        statements << QStringLiteral("insert into D values (%1)").arg(digit);
    const QString name = Kind == tdbMariaDB ? QStringLiteral("repeat('x', 400)") : QStringLiteral("'Zeile der Quelle'");
    statements << QStringLiteral(
                      "insert into T (ID, Name) select a.N + 10*b.N + 100*c.N + 1000*d.N + 10000*e.N + 100000*f.N + 1, "
                      "%1 from D a, D b, D c, D d, D e, D f where f.N < 2")
                      .arg(name);
    for (int id = 1; id <= SmallRows; ++id)
        statements << QStringLiteral("insert into U values (%1, 'klein')").arg(id);
    return statements;
}

// The destination's tables; on a server a trigger makes the insert of row HeldRow wait for the
// row of Sperre that the test keeps locked.
QStringList DestinationStatements(TDataTestDB Kind)
{
    QStringList statements = {
        QStringLiteral("create table T (ID integer not null primary key, Name varchar(400))"),
        QStringLiteral("create table U (ID integer not null primary key, Name varchar(40))"),
        QStringLiteral("create table Sperre (N integer not null primary key, Wert integer)"),
        QStringLiteral("insert into Sperre values (1, 0)"),
    };
    if (Kind == tdbMariaDB)
        statements << QStringLiteral("create trigger T_Sperre before insert on T for each row begin "
                                     "if new.ID = %1 then update Sperre set Wert = Wert + 1 where N = 1; end if; end")
                          .arg(HeldRow);
    else if (Kind == tdbFirebird)
        statements << QStringLiteral("create trigger T_Sperre for T before insert as begin "
                                     "if (new.ID = %1) then update Sperre set Wert = Wert + 1 where N = 1; end")
                          .arg(HeldRow);
    return statements;
}

// Whether another connection of the server waits for a lock.
bool SomeoneWaits(const TTestDatabase& Database)
{
    try {
        std::unique_ptr<TUniConnection> conn = Database.Open();
        const QString sql =
            Database.Kind == tdbMariaDB
                ? QStringLiteral("select count(*) from information_schema.INNODB_TRX where trx_state = 'LOCK WAIT'")
                // Firebird shows no lock waits: an insert running for more than a second waits.
                : QStringLiteral("select count(*) from MON$STATEMENTS s where s.MON$ATTACHMENT_ID <> "
                                 "current_connection and s.MON$STATE = 1 and s.MON$SQL_TEXT containing 'insert' "
                                 "and s.MON$TIMESTAMP < dateadd(-1 second to current_timestamp)");
        const QStringList rows = QueryRows(*conn, sql);
        return !rows.isEmpty() && rows.first().toLongLong() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

// The rows of Table in Database, -1 when it cannot be counted (an SQLite file being written).
qint64 RowsIn(const TTestDatabase& Database, const QString& Table)
{
    try {
        std::unique_ptr<TUniConnection> conn = Database.Open();
        return CountRows(*conn, Table);
    } catch (const std::exception&) {
        return -1;
    }
}

class HeadlessServerKill : public THeadlessTest, public ::testing::WithParamInterface<TKillCase>
{
protected:
    static void TearDownTestSuite() { FServers.Stop(); }

    void SetUp() override
    {
        THeadlessTest::SetUp();
        if (HasFatalFailure() || FServers.Running())
            return;
        // The servers of the ctest run show whether servers are available at all.
        KLADDE_REQUIRE_SERVER(TestMariaDB(FShared, why) && TestFirebird(FShared, why));
        QString why;
        ASSERT_TRUE(FServers.Start(why)) << S(why);
    }

    TTestDatabase Make(TDataTestDB Kind, const QStringList& Statements)
    {
        if (Kind == tdbSQLite)
            return DatabaseWith(Kind, Statements);
        const TUsePrivateServers use(FServers);
        return DatabaseWith(Kind, Statements);
    }

    static TPrivateServers FServers;
    TTestServer FShared;
};

TPrivateServers HeadlessServerKill::FServers;

TEST_P(HeadlessServerKill, TheRunEndsSaysWhyAndCountsWhatTheDestinationKept)
{
    const TKillCase& c = GetParam();
    const TTestDatabase source = Make(c.Source, SourceStatements(c.Source));
    KLADDE_ASSERT_DATABASE(source);
    const TTestDatabase destination = Make(c.Destination, DestinationStatements(c.Destination));
    KLADDE_ASSERT_DATABASE(destination);
    WriteAppFile(QStringLiteral("Migration_Tabellen.txt"),
                 {QStringLiteral("T;#;+;ID;#;"), QStringLiteral("U;#;+;ID;#;")});
    const TDataTestDB killedKind = c.Killed == kSource ? c.Source : c.Destination;

    // The destination's trigger waits at row HeldRow for this connection's transaction.
    std::unique_ptr<TUniConnection> holder;
    if (c.Killed == kDestination) {
        holder = destination.Open();
        holder->StartTransaction();
        holder->ExecSQL(QStringLiteral("update Sperre set Wert = Wert + 1 where N = 1"));
    }
    bool killed = false;
    const TRunResult run = RunProgram(Unattended(source, destination), [&](QProcess&, const QString&) {
        if (killed)
            return;
        // A killed destination is held in an insert, never in a commit whose outcome the run
        // cannot know; a killed source may go at any row.
        if (c.Killed == kDestination ? SomeoneWaits(destination)
                                     : RowsIn(destination, QStringLiteral("T")) >= RowsBeforeSourceKill) {
            FServers.Kill(ServerOf(killedKind));
            killed = true;
        }
    });
    holder.reset();
    QString why;
    ASSERT_TRUE(FServers.Resume(why)) << S(why);
    ASSERT_TRUE(killed) << S(run.Err) << S(run.Out);
    ASSERT_FALSE(run.Hung) << S(run.Err);

    EXPECT_EQ(run.ExitCode, 1) << S(run.Err) << S(run.Out);
    const QHash<QString, QStringList> rows = SummaryRows(run.Out);
    std::unique_ptr<TUniConnection> dst = destination.Open();
    const qint64 kept = CountRows(*dst, QStringLiteral("T"));
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, LargeRows);
    ASSERT_EQ(rows.value(QStringLiteral("T")).size(), 6) << S(run.Out);
    EXPECT_EQ(rows.value(QStringLiteral("T")).value(1), QString::number(kept)) << S(run.Out);
    // The destination's own count is taken where it can be.
    const QString counted = rows.value(QStringLiteral("T")).value(2);
    EXPECT_TRUE(counted == QString::number(kept) || (counted == QStringLiteral("-") && c.Killed == kDestination))
        << S(run.Out);
    EXPECT_EQ(rows.value(QStringLiteral("U")).value(1), QString::number(CountRows(*dst, QStringLiteral("U"))))
        << S(run.Out);
    EXPECT_EQ(rows.value(QStringLiteral("Summe")).value(5), QStringLiteral("Fehler")) << S(run.Out);
    EXPECT_TRUE(run.Out.endsWith(QStringLiteral("Ergebnis: nicht alle Zeilen geschrieben\n"))) << S(run.Out);
    // Either way the table's reading ends: a dead source cannot be read, and a dead destination
    // would refuse every further row. The rows read are written or failed, each failed one listed.
    const QStringList t = rows.value(QStringLiteral("T"));
    const qint64 read = t.value(0).toLongLong();
    EXPECT_LT(read, LargeRows) << S(run.Out);
    EXPECT_EQ(read, kept + t.value(3).toLongLong() + t.value(4).toLongLong()) << S(run.Out);
    EXPECT_EQ(t.value(5), QStringLiteral("unvollständig")) << S(run.Out);
    const QString tableLine =
        QStringLiteral("\nT: %1 gelesen, %2 geschrieben, %3 fehlerhaft, nicht vollständig gelesen\n")
            .arg(read)
            .arg(kept)
            .arg(read - kept);
    EXPECT_TRUE(run.Err.contains(tableLine)) << S(run.Err);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("\nU: übergangen\n"))) << S(run.Err);
    QFile log(FAppFolder + QStringLiteral("/Migrationsfehler.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList logLines = QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(logLines.contains(c.LogLine)) << S(logLines.join(u'\n'));
    if (c.Killed == kDestination) {
        EXPECT_TRUE(logLines.contains(QStringLiteral(
            "T: Die Zieldatenbank antwortet nicht mehr; die übrigen Zeilen der Tabelle werden nicht gelesen")))
            << S(logLines.join(u'\n'));
        // Only the rows read before the run saw the server gone are listed: those of the open
        // transaction and of the batch waiting behind it, each at most the buffer of 1,001 rows.
        EXPECT_LE(read - kept, 2 * 1001) << S(run.Out);
    }
    dst.reset();

    const TRunResult again = RunProgram(Unattended(source, destination));
    EXPECT_EQ(again.ExitCode, 0) << S(again.Err) << S(again.Out);
    dst = destination.Open();
    EXPECT_EQ(CountRows(*dst, QStringLiteral("T")), LargeRows);
    EXPECT_EQ(CountRows(*dst, QStringLiteral("U")), SmallRows);
    EXPECT_EQ(SummaryRows(again.Out).value(QStringLiteral("T")),
              QStringList({QString::number(LargeRows), QString::number(LargeRows), QString::number(LargeRows),
                           QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("vollständig")}))
        << S(again.Out);
}

const TKillCase KillCases[] = {
    {"DestinationMariaDB", tdbSQLite, tdbMariaDB, kDestination, QStringLiteral("T: Server has gone away")},
    {"DestinationFirebird", tdbSQLite, tdbFirebird, kDestination,
     QStringLiteral("T: Error writing data to the connection.")},
    {"SourceMariaDB", tdbMariaDB, tdbSQLite, kSource, QStringLiteral("T: Lost connection to server during query")},
    {"SourceFirebird", tdbFirebird, tdbSQLite, kSource, QStringLiteral("T: Error reading data from the connection.")},
};

INSTANTIATE_TEST_SUITE_P(Servers, HeadlessServerKill, ::testing::ValuesIn(KillCases),
                         [](const ::testing::TestParamInfo<TKillCase>& Info) { return std::string(Info.param.Name); });

} // namespace
