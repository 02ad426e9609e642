// Connection settings, connect strings and the failures of Connect, also against the test servers.

#include "DatabaseTestSupport.h"
#include "EUniError.h"
#include "TestServers.h"
#include "TUniConnection.h"
#include "TUniQuery.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The message of a failed Connect, and its native code in Code; empty after a success.
QString ConnectMessage(TUniConnection& Conn, int* Code = nullptr)
{
    // Returns an empty string on success, so tests compare the result with QString() to assert
    // that Connect worked. Code is written only when Connect throws, so the caller's initial value
    // survives a success.
    try {
        Conn.Connect();
    } catch (const EUniError& e) {
        if (Code)
            *Code = e.ErrorCode();
        return e.Message();
    }
    return QString();
}

// Reading builds the items in a fixed order, with the port as a number and the prompt flag as
// False. Writing the string back with an extra item keeps every earlier setting and appends the
// new one at the end.
TEST(ConnectString, ReadingGivesTheSettingsAsNameValueItems)
{
    TUniConnection conn;
    conn.SetProviderName(QStringLiteral("MySQL"));
    conn.SetServer(QStringLiteral("host"));
    conn.SetDatabase(QStringLiteral("db"));
    conn.SetPort(3306);
    conn.SetUsername(QStringLiteral("u"));
    conn.SetPassword(QStringLiteral("p"));
    conn.SetLoginPrompt(false);
    EXPECT_EQ(
        conn.ConnectString(),
        QStringLiteral(
            "Provider Name=MySQL;Data Source=host;Database=db;Port=3306;User ID=u;Password=p;Login Prompt=False"));
    conn.SetConnectString(conn.ConnectString() + QStringLiteral(";Use Unicode=True"));
    EXPECT_EQ(conn.ConnectString(),
              QStringLiteral("Provider Name=MySQL;Data Source=host;Database=db;Port=3306;User ID=u;"
                             "Password=p;Login Prompt=False;Use Unicode=True"));
}

// The cases check that item names match regardless of case, that Initial Catalog fills Database as
// Database does, and that a quoted value may contain a semicolon. An empty string leaves every
// setting empty and the port at 0.
TEST(ConnectString, WritingParsesUniversalAndAdoForms)
{
    struct Case
    {
        const char* Text;
        const char* Provider;
        const char* Server;
        const char* Database;
        int Port;
        const char* User;
        const char* Password;
        bool LoginPrompt;
    };
    const Case cases[] = {
        {"Provider Name=Access;User ID=Administrator;Password=wombel;Database=C:\\k\\a.mdb;Login Prompt=False",
         "Access", "", "C:\\k\\a.mdb", 0, "Administrator", "wombel", false},
        {"Provider Name=SQL Server;Data Source=srv;Initial Catalog=kladde;Port=0;User ID=sa;Password=x;Login Prompt=False",
         "SQL Server", "srv", "kladde", 0, "sa", "x", false},
        {"provider name=InterBase;data source=fb;database=/d/k.fdb;port=3050;user id=SYSDBA;password=\"a;b\"",
         "InterBase", "fb", "/d/k.fdb", 3050, "SYSDBA", "a;b", false},
        {"", "", "", "", 0, "", "", false},
    };
    for (const Case& c : cases) {
        TUniConnection conn;
        // Set before parsing so that strings without a Login Prompt item, such as the third and
        // fourth cases, still expect false.
        conn.SetLoginPrompt(false);
        conn.SetConnectString(QString::fromLatin1(c.Text));
        EXPECT_EQ(conn.ProviderName(), QLatin1String(c.Provider)) << c.Text;
        EXPECT_EQ(conn.Server(), QLatin1String(c.Server)) << c.Text;
        EXPECT_EQ(conn.Database(), QLatin1String(c.Database)) << c.Text;
        EXPECT_EQ(conn.Port(), c.Port) << c.Text;
        EXPECT_EQ(conn.Username(), QLatin1String(c.User)) << c.Text;
        EXPECT_EQ(conn.Password(), QLatin1String(c.Password)) << c.Text;
        EXPECT_EQ(conn.LoginPrompt(), c.LoginPrompt) << c.Text;
    }
}

// Option names are compared regardless of case, so the third SetValue replaces the first and the
// count stays at 2. A short name without a provider prefix is also found when asked for through
// ProviderValue with the provider SQLite.
TEST(SpecificOptions, PrefixedAndShortNamesAndReplacement)
{
    TUniConnection conn;
    conn.SpecificOptions().SetValue(QStringLiteral("SQLite.Direct"), QStringLiteral("True"));
    conn.SpecificOptions().SetValue(QStringLiteral("ConnectMode"), QStringLiteral("cmReadOnly"));
    conn.SpecificOptions().SetValue(QStringLiteral("sqlite.direct"), QStringLiteral("False"));
    EXPECT_EQ(conn.SpecificOptions().Count(), 2);
    EXPECT_EQ(conn.SpecificOptions().Values(QStringLiteral("SQLite.Direct")), QStringLiteral("False"));
    EXPECT_EQ(conn.SpecificOptions().ProviderValue(QStringLiteral("SQLite"), QStringLiteral("ConnectMode")),
              QStringLiteral("cmReadOnly"));
}

// Names that are not available, as well as an empty name, must fail before any connection is made,
// with a separate message when no provider is set at all.
TEST(Connect, ProvidersThatAreNotAvailableFailWithAClearMessage)
{
    for (const char* provider : {"Oracle", "NexusDB", "PostgreSQL", "Paradox", ""}) {
        TUniConnection conn;
        conn.SetProviderName(QString::fromLatin1(provider));
        conn.SetLoginPrompt(false);
        const QString message = ConnectMessage(conn);
        EXPECT_FALSE(conn.Connected()) << provider;
        // Tests for an empty C string, which takes the second message.
        if (*provider)
            EXPECT_EQ(message,
                      QStringLiteral("The database provider \"%1\" is not available").arg(QLatin1String(provider)));
        else
            EXPECT_EQ(message, QStringLiteral("No database provider is set for the connection"));
    }
}

// OnLogin runs only while LoginPrompt is true. The handler turns the prompt off, so the second
// Connect runs before and after without login, giving the expected sequence before, login, after,
// disconnect, before, after.
TEST(Connect, EventsRunInOrderAndOnLoginOnlyWithLoginPrompt)
{
    QTemporaryDir dir;
    TUniConnection conn;
    UseNewSqliteFile(conn, dir.filePath(QStringLiteral("e.sqlite")));
    QStringList calls;
    conn.BeforeConnect = [&](TUniConnection&) { calls << QStringLiteral("before"); };
    conn.OnLogin = [&](TUniConnection& c) {
        calls << QStringLiteral("login");
        c.SetLoginPrompt(false);
    };
    conn.AfterConnect = [&](TUniConnection&) { calls << QStringLiteral("after"); };
    conn.BeforeDisconnect = [&](TUniConnection&) { calls << QStringLiteral("disconnect"); };
    conn.Connect();
    conn.Disconnect();
    conn.Connect();
    EXPECT_EQ(calls.join(QLatin1Char(',')), QStringLiteral("before,login,after,disconnect,before,after"));
}

// Each test gets a fresh file k.sqlite holding table K with the single row (1, 'eins').
// ForceCreateDatabase is needed because the file does not exist yet, and a missing file is
// otherwise an error, as the first test shows. The creating connection is destroyed at the end of
// SetUp.
class SqliteFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Path = Dir.filePath(QStringLiteral("k.sqlite"));
        TUniConnection create;
        create.SetProviderName(QStringLiteral("SQLite"));
        create.SetDatabase(Path);
        create.SpecificOptions().SetValue(QStringLiteral("SQLite.ForceCreateDatabase"), QStringLiteral("True"));
        create.ExecSQL(QStringLiteral("create table K (ID integer primary key, Name varchar(20))"));
        create.ExecSQL(QStringLiteral("insert into K values (1, 'eins')"));
    }
    QTemporaryDir Dir;
    QString Path;
};

// Without ForceCreateDatabase, Connect must fail and must not leave a new file behind.
TEST_F(SqliteFile, MissingFileIsAnErrorUnlessCreationIsForced)
{
    TUniConnection conn;
    conn.SetProviderName(QStringLiteral("SQLite"));
    conn.SetDatabase(Dir.filePath(QStringLiteral("missing.sqlite")));
    EXPECT_EQ(ConnectMessage(conn), QStringLiteral("The database file \"%1\" does not exist").arg(conn.Database()));
    EXPECT_FALSE(QFile::exists(conn.Database()));
}

// Reading still works in read-only mode; the insert must fail with the SQLite message, the path
// appended, and result code 8.
TEST_F(SqliteFile, ReadOnlyModeRefusesWrites)
{
    TUniConnection conn;
    conn.SetProviderName(QStringLiteral("SQLite"));
    conn.SetDatabase(Path);
    conn.SpecificOptions().SetValue(QStringLiteral("SQLite.ConnectMode"), QStringLiteral("cmReadOnly"));
    TUniQuery q(&conn);
    q.SetSQL(QStringLiteral("select Name from K"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("eins"));
    try {
        conn.ExecSQL(QStringLiteral("insert into K values (2, 'zwei')"));
        FAIL() << "a read-only connection must refuse the insert";
    } catch (const EUniError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("attempt to write a readonly database: ") + Path);
        EXPECT_EQ(e.ErrorCode(), 8) << "SQLITE_READONLY";
    }
}

// A key is refused outright rather than ignored. Clearing it on the same connection then lets
// Connect succeed, so a caller can retry without the key after the first failure.
TEST_F(SqliteFile, AnEncryptionKeyIsRefusedSoThatCallersCanFallBackToPlain)
{
    TUniConnection conn;
    conn.SetProviderName(QStringLiteral("SQLite"));
    conn.SetDatabase(Path);
    conn.SpecificOptions().SetValue(QStringLiteral("SQLite.EncryptionAlgorithm"), QStringLiteral("leBlowfish"));
    conn.SpecificOptions().SetValue(QStringLiteral("SQLite.EncryptionKey"), QStringLiteral("Tqb4Gvvnrpp&"));
    EXPECT_EQ(ConnectMessage(conn), QStringLiteral("Encrypted SQLite databases are not supported: %1").arg(Path));
    conn.SpecificOptions().SetValue(QStringLiteral("SQLite.EncryptionKey"), QString());
    EXPECT_EQ(ConnectMessage(conn), QString());
    EXPECT_TRUE(conn.Connected());
}

TEST_F(SqliteFile, AFileThatCannotBeOpenedIsNamedInTheMessage)
{
    const QString text = Dir.filePath(QStringLiteral("text.sqlite"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a file of plausible page size that is still not a database.
    file.write(QByteArray(4096, 'x'));
    file.close();
    const QString folder = Dir.filePath(QStringLiteral("ordner.sqlite"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString inMissingFolder = Dir.filePath(QStringLiteral("fehlt/neu.sqlite"));
    const struct
    {
        QString Path;
        QString Message;
        int Code;
    } cases[] = {
        {text, QStringLiteral("file is not a database: %1").arg(text), 26},           // SQLITE_NOTADB
        {folder, QStringLiteral("unable to open database file: %1").arg(folder), 14}, // SQLITE_CANTOPEN
        {inMissingFolder, QStringLiteral("unable to open database file: %1").arg(inMissingFolder), 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.Path));
        TUniConnection conn;
        conn.SetProviderName(QStringLiteral("SQLite"));
        conn.SetDatabase(c.Path);
        // A new database may be created, but not where its folder is missing.
        conn.SpecificOptions().SetValue(QStringLiteral("SQLite.ForceCreateDatabase"), QStringLiteral("True"));
        int code = 0;
        EXPECT_EQ(ConnectMessage(conn, &code), c.Message);
        // Masking with 0xff keeps SQLite's primary result code, because extended codes add bits
        // above the low byte.
        EXPECT_EQ(code & 0xff, c.Code);
        EXPECT_FALSE(conn.Connected());
    }
}

// After a successful connect, the connection is closed before each setting changes, so every later
// Connect starts from a disconnected state. 1045 and 1049 are the MySQL error numbers for a denied
// login and an unknown database.
TEST(ServerConnect, MariaDBRefusesAWrongPasswordAndAMissingDatabase)
{
    TTestServer server;
    KLADDE_REQUIRE_SERVER(TestMariaDB(server, why));
    TUniConnection conn;
    UseServer(conn, QStringLiteral("MySQL"), server);
    EXPECT_EQ(ConnectMessage(conn), QString());
    conn.Disconnect();

    conn.SetPassword(QStringLiteral("falsch"));
    int code = 0;
    // The server sees the client at the loopback address it is reached at.
    EXPECT_EQ(ConnectMessage(conn, &code),
              QStringLiteral("Access denied for user '%1'@'%2' (using password: YES)").arg(server.User, server.Host));
    EXPECT_EQ(code, 1045);
    EXPECT_FALSE(conn.Connected());

    conn.SetPassword(server.Password);
    conn.SetDatabase(QStringLiteral("gibt_es_nicht"));
    EXPECT_EQ(ConnectMessage(conn, &code), QStringLiteral("Unknown database 'gibt_es_nicht'"));
    EXPECT_EQ(code, 1049);
}

// Both failures carry code -902, so only the message tells a wrong password from a missing
// database file. The file is named by appending a suffix to the server's database path.
TEST(ServerConnect, FirebirdRefusesAWrongPasswordAndAMissingDatabase)
{
    TTestServer server;
    KLADDE_REQUIRE_SERVER(TestFirebird(server, why));
    TUniConnection conn;
    UseServer(conn, QStringLiteral("InterBase"), server);
    EXPECT_EQ(ConnectMessage(conn), QString());
    conn.Disconnect();

    conn.SetPassword(QStringLiteral("falsch"));
    int code = 0;
    EXPECT_EQ(ConnectMessage(conn, &code), QStringLiteral("Your user name and password are not defined. Ask your "
                                                          "database administrator to set up a Firebird login."));
    EXPECT_EQ(code, -902);
    EXPECT_FALSE(conn.Connected());

    conn.SetPassword(server.Password);
    conn.SetDatabase(server.Database + QStringLiteral(".fehlt.fdb"));
    EXPECT_EQ(ConnectMessage(conn, &code), QStringLiteral("I/O error during \"open\" operation for file \"%1\" - Error "
                                                          "while trying to open file - No such file or directory")
                                               .arg(conn.Database()));
    EXPECT_EQ(code, -902);
    EXPECT_FALSE(conn.Connected());
}

} // namespace
