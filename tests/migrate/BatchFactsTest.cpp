// What the run asks of a destination before it writes rows together, on the real systems.

#include "DataTestDatabases.h"
#include "TestServers.h"
#include "TUniConnection.h"
#include "TUniQuery.h"
#include "uBatchFacts.h"

#include <gtest/gtest.h>

namespace {

// The test expects batching to be allowed only for the InnoDB table; the MyISAM table and a table
// that does not exist are both refused, and the refusal for the missing table comes without an
// exception.
TEST(BatchFacts, MariaDBWritesTogetherOnlyIntoTablesThatKeepTransactionsWithinAQuarterPacket)
{
    TUniConnection conn;
    KLADDE_REQUIRE_DATABASE(tdbMariaDB, conn);
    conn.ExecSQL(QStringLiteral("create table Mit (ID int primary key) engine=InnoDB"));
    conn.ExecSQL(QStringLiteral("create table Ohne (ID int primary key) engine=MyISAM"));
    EXPECT_TRUE(RowsMayGoTogether(&conn, dbpMySQL, QStringLiteral("Mit"), QString()));
    // The table lookup is expected to ignore case, so "MIT" finds the table created as "Mit".
    EXPECT_TRUE(RowsMayGoTogether(&conn, dbpMySQL, QStringLiteral("MIT"), QString()));
    EXPECT_FALSE(RowsMayGoTogether(&conn, dbpMySQL, QStringLiteral("Ohne"), QString()));
    EXPECT_FALSE(RowsMayGoTogether(&conn, dbpMySQL, QStringLiteral("Fehlt"), QString()));

    TUniQuery packet(&conn);
    packet.SetSQL(QStringLiteral("select @@max_allowed_packet"));
    packet.Open();
    // The statement limit is a quarter of max_allowed_packet, using integer division: a packet of
    // 67108864 bytes gives 16777216.
    EXPECT_EQ(MaxBatchStatementBytes(&conn, dbpMySQL), packet.Fields(0)->AsLargeInt() / 4);
}

// Baum refers to itself, so its rows are expected to go one by one; Blatt refers only to Baum, so
// its rows may share a statement.
TEST(BatchFacts, SQLiteWritesATableThatRefersToItselfRowByRowAndNamesItsDefaults)
{
    TUniConnection conn;
    KLADDE_REQUIRE_DATABASE(tdbSQLite, conn);
    // The self-reference is spelled "baum" in lower case, so it is found only if names are
    // compared without regard to case.
    conn.ExecSQL(QStringLiteral("create table Baum (ID integer primary key, Eltern integer references baum (ID), "
                                "Name varchar(10) default 'x', Zahl integer default 0, Rest varchar(5))"));
    conn.ExecSQL(QStringLiteral("create table Blatt (ID integer primary key, Baum_ID integer references Baum (ID))"));
    EXPECT_FALSE(RowsMayGoTogether(&conn, dbpSQLite, QStringLiteral("Baum"), QString()));
    EXPECT_TRUE(RowsMayGoTogether(&conn, dbpSQLite, QStringLiteral("Blatt"), QString()));
    // The keys are the upper-cased column names and each value is the default's SQL text. ID,
    // Eltern and Rest have no default and get no entry.
    EXPECT_EQ(SQLiteColumnDefaults(&conn, QStringLiteral("Baum")),
              (QHash<QString, QString>({{QStringLiteral("NAME"), QStringLiteral("'x'")},
                                        {QStringLiteral("ZAHL"), QStringLiteral("0")}})));
}

TEST(BatchFacts, AFirebirdConnectionSpeaksUTF8)
{
    TTestServer server;
    // The database's own default character set is ASCII, so a UTF8 result can only come from the
    // connection's setting.
    KLADDE_REQUIRE_SERVER(FreshFirebirdDatabase(server, why, QStringLiteral("ASCII")));
    TUniConnection conn;
    UseFirebirdServer(conn, server);
    EXPECT_EQ(FirebirdConnectionCharset(&conn), QStringLiteral("UTF8"));
}

} // namespace
