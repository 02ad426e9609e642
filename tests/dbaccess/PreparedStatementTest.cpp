// Statements prepared once and run many times: on Firebird across the transactions they run in,
// giving back the row a selectable block yields; elsewhere through the default that opens the
// statement at every run.

#include "DatabaseTestSupport.h"
#include "EUniError.h"
#include "TestServers.h"
#include "TUniConnection.h"
#include "TUniQuery.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

// A block inserting the row (ID, Name) into T; it yields 1 when the insert failed, else 0.
const QString GuardedInsert =
    QStringLiteral("execute block (I type of column T.ID = ?, N type of column T.NAME = ?) returns (FAILED integer) "
                   "as begin FAILED = 0; begin insert into T (ID, NAME) values (:I, :N); when any do FAILED = 1; end "
                   "suspend; end");

QStringList Names(TUniConnection& Conn)
{
    TUniQuery query(&Conn);
    query.SetSQL(QStringLiteral("select NAME from T order by ID"));
    query.Open();
    QStringList names;
    for (; !query.Eof(); query.Next())
        names << query.Fields(0)->AsString();
    return names;
}

TEST(PreparedStatement, AFirebirdBlockRunsInEveryTransactionAndGivesBackWhatItYields)
{
    TTestServer server;
    KLADDE_REQUIRE_SERVER(FreshFirebirdDatabase(server, why, QStringLiteral("ASCII")));
    TUniConnection conn;
    UseFirebirdServer(conn, server);
    conn.ExecSQL(QStringLiteral("create table T (ID integer not null primary key, NAME varchar(10))"));
    std::unique_ptr<TPreparedStatement> block = conn.Session().Prepare(GuardedInsert);

    conn.StartTransaction();
    EXPECT_EQ(block->Run({1, QStringLiteral("eins")}), QVector<QVariant>({0}));
    // A duplicate key is handled inside the block; a letter the character set lacks fails the
    // parameter before the block runs.
    EXPECT_EQ(block->Run({1, QStringLiteral("doppelt")}), QVector<QVariant>({1}));
    try {
        block->Run({2, QStringLiteral("zwö")});
        ADD_FAILURE() << "the block ran";
    } catch (const EUniError& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("arithmetic exception, numeric overflow, or string truncation - "
                                              "Cannot transliterate character between character sets"));
    }
    conn.Commit();
    conn.StartTransaction();
    EXPECT_EQ(block->Run({3, QStringLiteral("drei")}), QVector<QVariant>({0}));
    conn.Rollback();
    conn.StartTransaction();
    EXPECT_EQ(block->Run({4, QStringLiteral("vier")}), QVector<QVariant>({0}));
    conn.Commit();

    EXPECT_EQ(Names(conn), QStringList({QStringLiteral("eins"), QStringLiteral("vier")}));
}

TEST(PreparedStatement, TheDefaultOpensTheStatementAtEveryRun)
{
    QTemporaryDir dir;
    TUniConnection conn;
    UseNewSqliteFile(conn, dir.filePath(QStringLiteral("p.sqlite")));
    conn.ExecSQL(QStringLiteral("create table T (ID integer primary key, NAME varchar(10))"));
    std::unique_ptr<TPreparedStatement> count = conn.Session().Prepare(QStringLiteral("select count(*) from T"));
    EXPECT_EQ(count->Run({}), QVector<QVariant>({0}));
    conn.ExecSQL(QStringLiteral("insert into T values (1, 'eins')"));
    EXPECT_EQ(count->Run({}), QVector<QVariant>({1}));
    EXPECT_THROW(conn.Session().Prepare(QStringLiteral("select * from Fehlt"))->Run({}), EUniError);
}

} // namespace
