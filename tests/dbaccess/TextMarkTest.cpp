// A U+FEFF or U+FFFE at the start of a text is a character of the value, not a byte-order mark:
// bound as a parameter on SQLite and MariaDB, and written as a literal on MariaDB, it is stored
// whole and read back whole; an empty binary parameter is stored empty, not NULL.

#include "DatabaseTestSupport.h"
#include "TestServers.h"
#include "TUniConnection.h"
#include "TUniQuery.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

const QString MarkedText = QString(QChar(0xFEFF)) + QStringLiteral("a");
const QString SwappedMarkText = QString(QChar(0xFFFE)) + QStringLiteral("ab");

void Insert(TUniConnection& Conn, int ID, const QVariant& Value)
{
    TUniQuery insert(&Conn);
    insert.SetSQL(QStringLiteral("insert into T (ID, V) values (:ID, :V)"));
    insert.ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
    insert.ParamByName(QStringLiteral("V")).SetValue(Value);
    insert.ExecSQL();
}

TEST(TextMark, SQLiteStoresABoundTextWithItsFirstCharacterAndAnEmptyBinaryValueAsEmpty)
{
    QTemporaryDir dir;
    TUniConnection conn;
    UseNewSqliteFile(conn, dir.filePath(QStringLiteral("m.sqlite")));
    conn.ExecSQL(QStringLiteral("create table T (ID integer primary key, V)"));
    Insert(conn, 1, MarkedText);
    Insert(conn, 2, SwappedMarkText);
    // A binary value of no bytes, as the drivers read one.
    Insert(conn, 3, QVariant(QByteArray()));

    EXPECT_EQ(QueryRows(conn, QStringLiteral("select ID, hex(V), typeof(V) from T order by ID")),
              QStringList(
                  {QStringLiteral("1|EFBBBF61|text"), QStringLiteral("2|EFBFBE6162|text"), QStringLiteral("3||blob")}));
    EXPECT_EQ(QueryRows(conn, QStringLiteral("select V from T where ID = 1")), QStringList({MarkedText}));
}

TEST(TextMark, MariaDBKeepsTheFirstCharacterOfABoundTextAndReadsItBack)
{
    TTestServer server;
    KLADDE_REQUIRE_SERVER(FreshMariaDBDatabase(server, why));
    TUniConnection conn;
    UseServer(conn, QStringLiteral("MySQL"), server);
    conn.Connect();
    conn.ExecSQL(QStringLiteral("create table T (ID int primary key, V varchar(10))"));
    Insert(conn, 1, MarkedText);

    EXPECT_EQ(QueryRows(conn, QStringLiteral("select hex(V), V from T")),
              QStringList({QStringLiteral("EFBBBF61|") + MarkedText}));
}

} // namespace
