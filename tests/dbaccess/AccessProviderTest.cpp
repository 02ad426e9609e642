// Access files read through the connection's "Access" provider.

#include "AccessFixtures.h"
#include "EUniError.h"
#include "TUniConnection.h"
#include "TUniQuery.h"
#include "TUniTable.h"

#include <gtest/gtest.h>

namespace {

// Dir holds the copied fixture files and Conn the shared connection; because Conn is declared
// after Dir it is destroyed first, so the connection closes before the temporary directory is
// removed.
class AccessProvider : public ::testing::Test
{
protected:
    // Configures Conn for the Access provider on Path and connects; it must be called once per
    // test before Conn is used.
    void Open(const QString& Path)
    {
        Conn.SetProviderName(QStringLiteral("Access"));
        Conn.SetDatabase(Path);
        Conn.SetUsername(QStringLiteral("Administrator"));
        Conn.SetPassword(QStringLiteral("wombel"));
        // Turning the prompt off lets Connect run without calling OnLogin.
        Conn.SetLoginPrompt(false);
        Conn.Connect();
    }
    QTemporaryDir Dir;
    TUniConnection Conn;
};

TEST_F(AccessProvider, TablesRowCountsAndFieldTypesOfBothFileFormats)
{
    struct Case
    {
        const char* File;
        const char* Table;
        qint64 Rows;
    };
    // Covers both the older .mdb and the newer .accdb format, each with its own connection. The
    // test expects GetTableNames and the query to work without an explicit Connect.
    for (const Case& c :
         {Case{"DateTestDatabase.mdb", "DateTest", 6}, Case{"ASampleDatabase.accdb", "Asset Items", 65}}) {
        TUniConnection conn;
        conn.SetProviderName(QStringLiteral("Access"));
        conn.SetDatabase(AccessFixtureCopy(Dir, QString::fromLatin1(c.File)));
        // Expects exactly the one user table in the list.
        EXPECT_EQ(conn.GetTableNames(), QStringList{QString::fromLatin1(c.Table)}) << c.File;
        TUniQuery q(&conn);
        // Brackets are needed because the table name contains a space.
        q.SetSQL(QStringLiteral("select count(*) as N from [%1]").arg(QLatin1String(c.Table)));
        q.Open();
        EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsLargeInt(), c.Rows) << c.File;
    }

    Open(AccessFixtureCopy(Dir, QStringLiteral("ASampleDatabase.accdb")));
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("select * from [Asset Items] where [Asset No] = :No"));
    // The key is bound as a string because Asset No is a text column of size 5, as checked below.
    q.ParamByName(QStringLiteral("No")).SetAsString(QStringLiteral("30050"));
    q.Open();
    // Stops the test here if no row matched, so the field reads below never run on an empty
    // result.
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName(QStringLiteral("Asset No")).DataType(), ftWideString);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Asset No")).Size(), 5);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Asset No")).Required());
    EXPECT_EQ(q.FieldByName(QStringLiteral("Cost")).DataType(), ftCurrency);
    // Currency is compared as text with four decimals, so rounding in a floating conversion cannot
    // hide a wrong value.
    EXPECT_EQ(q.FieldByName(QStringLiteral("Cost")).Value().toString(), QStringLiteral("1995.5000"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Warranty")).DataType(), ftInteger);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Warranty")).AsInteger(), 12);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Acquired")).DataType(), ftDateTime);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Acquired")).AsDateTime().date(), QDate(1997, 9, 2));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Comments")).DataType(), ftWideMemo);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Comments")).IsNull());

    TUniTable table(&Conn);
    // The bracketed name must still resolve to the table, and KeyFieldNames gives its primary key
    // column.
    table.SetTableName(QStringLiteral("[Asset Items]"));
    EXPECT_EQ(table.KeyFieldNames(), QStringList{QStringLiteral("Asset No")});
}

// The patched copy carries non-ASCII column names and text, boundary dates and an AutoNumber key;
// TimeCol is expected to be typed as boolean despite its name.
TEST_F(AccessProvider, UmlautsTimesMemosAndAutoNumber)
{
    Open(PatchedDateTestCopy(Dir));
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("select * from DateTest where IDCol in (1, 2) order by IDCol"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("IDCol")).DataType(), ftAutoInc);
    EXPECT_EQ(q.FieldByName(QStringLiteral("LongTextCol")).DataType(), ftWideMemo);
    EXPECT_EQ(q.FieldByName(QStringLiteral("TimeCol")).DataType(), ftBoolean);
    EXPECT_EQ(q.FieldByName(QStringLiteral("IDCol")).AsInteger(), 1);
    // Date values come back as UTC date-times; a value before 1899-12-30 reads as 1899-12-29
    // 06:00.
    EXPECT_EQ(q.FieldByName(QStringLiteral("DateTimeCol")).AsDateTime(),
              QDateTime(QDate(2021, 12, 2), QTime(10, 15, 30), Qt::UTC));
    EXPECT_EQ(q.FieldByName(QStringLiteral("DateCol")).AsDateTime(),
              QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC));
    EXPECT_EQ(q.FieldByName(QStringLiteral("LongTextCol")).AsString(), QStringLiteral("Hällo"));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("TimeCol")).AsBoolean());
    // Moves to IDCol 2, because the query orders by IDCol.
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("ShörtTextCol")).AsString(), QStringLiteral("Y€1999"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("DateTimeCol")).AsDateTime().date(), QDate(9999, 1, 1));
}

// The file's bytes are read before connecting and compared after disconnecting, so any write by
// the provider, even one that later fails, would show up as a difference.
TEST_F(AccessProvider, ChangesAreRefusedAndTheFileStaysAsItWas)
{
    const QString path = AccessFixtureCopy(Dir, QStringLiteral("DateTestDatabase.mdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    Open(path);
    try {
        Conn.ExecSQL(QStringLiteral("delete from DateTest"));
        // Reached only if ExecSQL returns without throwing.
        FAIL() << "an Access file must not be written here";
    } catch (const EUniError& e) {
        EXPECT_EQ(
            e.Message(),
            QStringLiteral("Access files can only be read on this system; the change was not made to %1").arg(path));
    }
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("select * from DateTest"));
    q.Open();
    q.Append();
    q.FieldByName(QStringLiteral("IDCol")).SetAsInteger(99);
    // Posting a dataset change must be refused just like a direct SQL statement.
    EXPECT_THROW(q.Post(), EUniError);
    // Cancel drops the pending appended row, so Disconnect does not meet a dataset still in insert
    // state.
    q.Cancel();
    // Disconnecting first lets the file be compared only after the connection has closed.
    Conn.Disconnect();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// A missing file must fail with a message naming it. A file whose content is not an Access
// database must also throw and leave the connection closed.
TEST_F(AccessProvider, MissingAndBrokenFilesFailAtConnect)
{
    Conn.SetProviderName(QStringLiteral("Access"));
    Conn.SetDatabase(Dir.filePath(QStringLiteral("fehlt.mdb")));
    try {
        Conn.Connect();
        FAIL();
    } catch (const EUniError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The database file \"%1\" does not exist").arg(Conn.Database()));
    }
    QFile text(Dir.filePath(QStringLiteral("text.mdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no Access file");
    text.close();
    Conn.SetDatabase(text.fileName());
    EXPECT_THROW(Conn.Connect(), EUniError);
    EXPECT_FALSE(Conn.Connected());
}

} // namespace
