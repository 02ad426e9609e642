/*
 * Tests for TKladdeConnector, which reads a connection file's settings section and applies it to a
 * TUniConnection it wraps, installing its own BeforeConnect handler on that connection. Each test
 * writes key files into a fresh temporary directory, feeds them through SetConnectionFile,
 * SetConnectionString or SetADOConnectionString, and checks both the connector's getters and the
 * connection's settings. Opening is tried against SQLite databases built on the fly, copied Access
 * fixtures and, in KladdeConnectorServer, MariaDB and Firebird servers. Static helpers that
 * convert ADO strings and read a file's provider and display name are tested without a connection.
 * CountAttempts must run after the connector is constructed, because it wraps the handler the
 * constructor installs.
 */
#include "EUniError.h"
#include "Platform.h"
#include "TestServers.h"
#include "TIniFile.h"
#include "TUniConnection.h"
#include "TUniQuery.h"
#include "uCrypt.h"
#include "uKladdeConnector.h"
#include "uKladdePassword.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TKeys = QList<QPair<QString, QString>>;

// Every key is written under this section, and the connector's expected values in each test come
// from it, so the connector reads this section.
const QString Section = QStringLiteral("Kladdeconnection");
// KLADDE_SHARED_DIR is pasted in as a string literal; the trailing slash lets a bare file name be
// appended directly when the fixtures are copied.
const QString FixtureDir = QStringLiteral(KLADDE_SHARED_DIR "/fixtures/access/");

// Turns QStrings into std::string so that a failing EXPECT_EQ prints both values as readable text.
std::string S(const QString& Text)
{
    return Text.toStdString();
}

// Writes a configuration file key by key, as the editor does.
void WriteConfig(const QString& FileName, const TKeys& Keys)
{
    TIniFile ini(FileName);
    // Erasing the section first makes each file hold only the given keys, even when one file name
    // is reused, as "case.kdbcfg" is for every row of the table test; without it a Direct or
    // Schema key from an earlier row would leak into the next.
    ini.EraseSection(Section);
    for (const auto& [key, value] : Keys)
        ini.WriteString(Section, key, value);
}

// A connection holding a value in every setting the connector may or may not touch.
void Preset(TUniConnection& Conn)
{
    // Every preset value shows up in the table test wherever the connector leaves a setting alone,
    // e.g. SQLite rows keep server "presethost" and port 1234. Login prompt is set to true so each
    // test can see the connector turn it off.
    Conn.SetProviderName(QStringLiteral("Preset"));
    Conn.SetServer(QStringLiteral("presethost"));
    Conn.SetPort(1234);
    Conn.SetDatabase(QStringLiteral("preset.db"));
    Conn.SetUsername(QStringLiteral("presetuser"));
    Conn.SetPassword(QStringLiteral("presetpw"));
    Conn.SetLoginPrompt(true);
}

// Counting without regard to case lets "use unicode=true" and "Use Unicode=True" count as one
// setting, which is how the tests prove a setting was added once and not twice.
int Occurrences(const QString& Text, const QString& Part)
{
    return int(Text.count(Part, Qt::CaseInsensitive));
}

// Each test gets its own QTemporaryDir, which is removed with the fixture, so files never carry
// over between tests; within one test the same names are simply rewritten.
class KladdeConnector : public ::testing::Test
{
protected:
    // Only builds a path inside the temporary directory; no file is created.
    QString File(const QString& Name) const { return FDir.filePath(Name); }
    // Writes the keys and returns the path, so a call can sit directly inside SetConnectionFile.
    QString Config(const QString& Name, const TKeys& Keys) const
    {
        const QString file = File(Name);
        WriteConfig(file, Keys);
        return file;
    }
    // A SQLite database with the table K (ID, Name) and one row.
    QString SqliteDatabase(const QString& Name) const
    {
        const QString path = File(Name);
        TUniConnection conn;
        conn.SetProviderName(QStringLiteral("SQLite"));
        conn.SetDatabase(path);
        // Without this option the layer will not create a missing file; the missing-file tests
        // rely on the connector not setting it, so no file appears there.
        conn.SpecificOptions().SetValue(QStringLiteral("SQLite.ForceCreateDatabase"), QStringLiteral("True"));
        // Turned off so ExecSQL opens the database without asking for a login.
        conn.SetLoginPrompt(false);
        // The first statement opens the connection and creates the file; the single row is what
        // the SQLite connect tests read back as "eins".
        conn.ExecSQL(QStringLiteral("create table K (ID integer primary key, Name varchar(20))"));
        conn.ExecSQL(QStringLiteral("insert into K values (1, 'eins')"));
        return path;
    }

    QTemporaryDir FDir;
};

// Counts the open attempts of Conn while keeping the connector's handler in place.
void CountAttempts(TUniConnection& Conn, int& Attempts)
{
    // The connector's current handler is copied before being replaced; the new lambda counts and
    // then calls it, so the connector's own work still runs on every attempt, including retries
    // made inside one Connect. Attempts is held by reference and must outlive any open of Conn,
    // which holds in the tests because both are locals of the same test.
    auto handler = Conn.BeforeConnect;
    Conn.BeforeConnect = [handler, &Attempts](TUniConnection& C) {
        ++Attempts;
        handler(C);
    };
}

} // namespace

// Checks the defaults of a fresh connector and that it replaces an existing BeforeConnect handler
// instead of chaining to it.
TEST_F(KladdeConnector, StartsEmptyAsAccessAndReplacesTheBeforeConnectHandler)
{
    TUniConnection conn;
    bool oldHandlerCalled = false;
    // Set before the connector is built, so the constructor must overwrite it.
    conn.BeforeConnect = [&](TUniConnection&) { oldHandlerCalled = true; };
    TKladdeConnector connector(&conn);
    EXPECT_EQ(connector.Connection(), &conn);
    EXPECT_EQ(connector.DBProviderType(), dbpAccess);
    EXPECT_TRUE(connector.DBFormat().isEmpty());
    EXPECT_TRUE(connector.ConnectionFile().isEmpty());
    EXPECT_TRUE(connector.ErrorMessage().isEmpty());
    EXPECT_TRUE(connector.Schema().isEmpty());
    EXPECT_EQ(connector.Port(), 0);
    EXPECT_FALSE(connector.Direct());
    ASSERT_TRUE(conn.BeforeConnect);
    // Calling the installed handler does not reach the old one, showing it was replaced rather
    // than wrapped.
    conn.BeforeConnect(conn);
    EXPECT_FALSE(oldHandlerCalled);
}

// The destructor clears BeforeConnect only while it still holds that connector's own handler.
TEST_F(KladdeConnector, DestroyRemovesOnlyItsOwnHandler)
{
    TUniConnection conn;
    {
        TKladdeConnector connector(&conn);
    }
    // After a lone connector dies the handler is empty; nothing set earlier is restored.
    EXPECT_FALSE(conn.BeforeConnect);

    auto first = std::make_unique<TKladdeConnector>(&conn);
    // The second connector takes over the handler, so destroying the first must leave it in place.
    TKladdeConnector second(&conn);
    first.reset();
    EXPECT_TRUE(conn.BeforeConnect) << "the handler of the connector that took over stays";
}

TEST_F(KladdeConnector, ConfiguresTheConnectionFromTheFile)
{
    // Stored passwords are encrypted with Encrypt and read back decrypted, so server rows expect
    // "geheim" in the connection. Access rows ignore the Password key and use GetAccdbPassword or
    // GetMdbPassword instead.
    const QString password = Encrypt(QStringLiteral("geheim"));
    const QString accdb = GetAccdbPassword();
    const QString mdb = GetMdbPassword();
    // The Firebird row expects the client library option to point at fbclient.dll in the program
    // folder.
    const QString fbclient = ProgramFolder() + PathDelim + QStringLiteral("fbclient.dll");
    const QString server = QStringLiteral("srv\\SQLEXPRESS");
    // Shared keys for the server rows; with five keys the port 1433 and user "sa" land in the
    // connection.
    const TKeys serverKeys = {
        {"Server", server}, {"Port", "1433"}, {"Database", "Kladde"}, {"Username", "sa"}, {"Password", password}};
    // Keys is taken by value, so the base lists stay untouched; e.g. with(serverKeys, {{"Direct",
    // "1"}}) gives six keys and serverKeys still has five.
    auto with = [](TKeys Keys, const TKeys& More) {
        Keys.append(More);
        return Keys;
    };

    // One row of the table: the keys written to the file and the state expected in the connector
    // and in a connection preset by Preset.
    struct TCase
    {
        const char* Name;
        TKeys Keys;
        // The connector
        QString DBFormat;
        // Comes from ProviderName, matched without regard to case ("mssql" gives dbpMSSQL);
        // ProviderType "MARIADB" still gives dbpMySQL, and an unknown name such as "db2" gives
        // dbpUndefined while DBFormat still holds it upper-cased.
        TDBProviderType Type;
        // True only for the value "1": "0", a missing key and "True" all read as false. The
        // unknown provider "db2" with "1" still reads true.
        bool Direct;
        // Only the MSSQL rows carry the file's Schema; the unknown provider's "s" leaves it empty.
        QString Schema;
        // The connection
        QString ProviderName;
        // Access and SQLite rows keep "presethost", so the server is not written for file formats.
        QString Server;
        // Access sets 0 while SQLite keeps the preset 1234; for server formats an empty or missing
        // Port gives 0.
        int Port;
        QString Database;
        // Access always gets "Administrator"; SQLite keeps the preset user.
        QString Username;
        QString Password;
        // Expected SpecificOptions lines in order; an empty list means the connector added none,
        // e.g. MySQL, NexusDB and PostgreSQL.
        QStringList Options;
    };
    // clang-format off
    const TCase cases[] = {
        {"accdb in capitals, lower-case format",
         {{"ProviderName", "msaccess"}, {"ProviderType", "MSACCESS"}, {"Database", "C:\\Kladde\\KLADDE.ACCDB"}},
         "MSACCESS", dbpAccess, false, "",
         "Access", "presethost", 0, "C:\\Kladde\\KLADDE.ACCDB", "Administrator", accdb, {}},
        {"mdb",
         {{"ProviderName", "MSACCESS"}, {"ProviderType", "MSACCESS"}, {"Database", "C:\\Kladde\\kladde.mdb"}},
         "MSACCESS", dbpAccess, false, "",
         "Access", "presethost", 0, "C:\\Kladde\\kladde.mdb", "Administrator", mdb, {}},
        {"no extension, dot in a folder name",
         {{"ProviderName", "MSACCESS"}, {"Database", "C:\\Kladde.accdb\\kladde"}},
         "MSACCESS", dbpAccess, false, "",
         "Access", "presethost", 0, "C:\\Kladde.accdb\\kladde", "Administrator", mdb, {}},
        {"SQLite Direct 1",
         {{"ProviderName", "SQLITE"}, {"ProviderType", "SQLITE"}, {"Database", "/daten/kladde.db3"}, {"Direct", "1"}},
         "SQLITE", dbpSQLite, true, "",
         "SQLite", "presethost", 1234, "/daten/kladde.db3", "presetuser", "presetpw", {"SQLite.Direct=True"}},
        {"SQLite Direct 0",
         {{"ProviderName", "SQLITE"}, {"Database", "kladde.db3"}, {"Direct", "0"}},
         "SQLITE", dbpSQLite, false, "",
         "SQLite", "presethost", 1234, "kladde.db3", "presetuser", "presetpw", {"SQLite.Direct=False"}},
        {"SQLite Direct missing",
         {{"ProviderName", "SQLITE"}, {"Database", "kladde.db3"}},
         "SQLITE", dbpSQLite, false, "",
         "SQLite", "presethost", 1234, "kladde.db3", "presetuser", "presetpw", {"SQLite.Direct=False"}},
        {"SQLite Direct True reads as false",
         {{"ProviderName", "SQLITE"}, {"Database", "kladde.db3"}, {"Direct", "True"}},
         "SQLITE", dbpSQLite, false, "",
         "SQLite", "presethost", 1234, "kladde.db3", "presetuser", "presetpw", {"SQLite.Direct=False"}},
        {"lower-case mssql, Direct 1",
         with(with({{"ProviderName", "mssql"}, {"ProviderType", "MSSQL"}}, serverKeys), {{"Direct", "1"}, {"Schema", "verw"}}),
         "MSSQL", dbpMSSQL, true, "verw",
         "SQL Server", server, 1433, "Kladde", "sa", "geheim", {"SQL Server.Provider=prDirect"}},
        {"MSSQL Direct 0",
         with(with({{"ProviderName", "MSSQL"}}, serverKeys), {{"Direct", "0"}, {"Schema", "dbo"}}),
         "MSSQL", dbpMSSQL, false, "dbo",
         "SQL Server", server, 1433, "Kladde", "sa", "geheim", {"SQL Server.Provider=prAuto"}},
        {"MSSQL Direct missing",
         with({{"ProviderName", "MSSQL"}}, serverKeys),
         "MSSQL", dbpMSSQL, false, "",
         "SQL Server", server, 1433, "Kladde", "sa", "geheim", {"SQL Server.Provider=prAuto"}},
        {"MSSQL Direct True reads as false",
         with(with({{"ProviderName", "MSSQL"}}, serverKeys), {{"Direct", "True"}}),
         "MSSQL", dbpMSSQL, false, "",
         "SQL Server", server, 1433, "Kladde", "sa", "geheim", {"SQL Server.Provider=prAuto"}},
        {"MariaDB is MySQL",
         {{"ProviderName", "MYSQL"}, {"ProviderType", "MARIADB"}, {"Server", "db.schule.de"}, {"Port", "3307"},
          {"Database", "kladde"}, {"Username", "root"}, {"Password", password}, {"Direct", "0"}},
         "MYSQL", dbpMySQL, false, "",
         "MySQL", "db.schule.de", 3307, "kladde", "root", "geheim", {}},
        {"Firebird",
         {{"ProviderName", "FIREBIRD"}, {"Server", "fb"}, {"Port", "3050"}, {"Database", "/db/kladde.fdb"},
          {"Username", "SYSDBA"}, {"Password", password}, {"Direct", "0"}},
         "FIREBIRD", dbpFirebird, false, "",
         "InterBase", "fb", 3050, "/db/kladde.fdb", "SYSDBA", "geheim",
         {"Interbase.ClientLibrary=" + fbclient, "Interbase.Charset=WIN1252", "Interbase.UseUnicode=True"}},
        {"Oracle Direct 1",
         with({{"ProviderName", "ORACLE"}, {"Direct", "1"}}, serverKeys),
         "ORACLE", dbpOracle, true, "",
         "Oracle", server, 1433, "Kladde", "sa", "geheim", {"Oracle.Direct=True"}},
        {"Oracle Direct 0",
         with({{"ProviderName", "Oracle"}, {"Direct", "0"}}, serverKeys),
         "ORACLE", dbpOracle, false, "",
         "Oracle", server, 1433, "Kladde", "sa", "geheim", {"Oracle.Direct=False"}},
        {"NexusDB",
         with({{"ProviderName", "NEXUSDB"}}, serverKeys),
         "NEXUSDB", dbpNexusDB, false, "",
         "NexusDB", server, 1433, "Kladde", "sa", "geheim", {}},
        {"PostgreSQL",
         with({{"ProviderName", "postgresql"}}, serverKeys),
         "POSTGRESQL", dbpPostgreSQL, false, "",
         "PostgreSQL", server, 1433, "Kladde", "sa", "geheim", {}},
        {"empty Port",
         {{"ProviderName", "MYSQL"}, {"Server", "h"}, {"Port", ""}, {"Database", "d"}, {"Username", "u"}, {"Password", ""}},
         "MYSQL", dbpMySQL, false, "",
         "MySQL", "h", 0, "d", "u", "", {}},
        {"missing Port",
         {{"ProviderName", "MYSQL"}, {"Server", "h"}, {"Database", "d"}, {"Username", "u"}},
         "MYSQL", dbpMySQL, false, "",
         "MySQL", "h", 0, "d", "u", "", {}},
        {"undecipherable password",
         {{"ProviderName", "MYSQL"}, {"Server", "h"}, {"Database", "d"}, {"Username", "u"}, {"Password", "geheim"}},
         "MYSQL", dbpMySQL, false, "",
         "MySQL", "h", 0, "d", "u", "???", {}},
        {"unknown ProviderName",
         with({{"ProviderName", "db2"}, {"Direct", "1"}, {"Schema", "s"}}, serverKeys),
         "DB2", dbpUndefined, true, "",
         "Preset", server, 1433, "Kladde", "sa", "geheim", {}},
    };
    // clang-format on
    for (const TCase& c : cases) {
        // Names the row in any failure message from this iteration.
        SCOPED_TRACE(c.Name);
        TUniConnection conn;
        // Preset runs before the connector sees the file, so untouched settings keep visible
        // preset values.
        Preset(conn);
        TKladdeConnector connector(&conn);
        // The same file name is reused for every row; WriteConfig's erase keeps earlier rows' keys
        // out.
        const QString file = Config(QStringLiteral("case.kdbcfg"), c.Keys);
        connector.SetConnectionFile(file);

        EXPECT_EQ(connector.ConnectionFile(), file);
        EXPECT_EQ(S(connector.DBFormat()), S(c.DBFormat));
        // Compared by name so a mismatch prints readable text instead of enum numbers.
        EXPECT_EQ(DBProviderTypeName(connector.DBProviderType()), DBProviderTypeName(c.Type));
        EXPECT_EQ(connector.Direct(), c.Direct);
        EXPECT_EQ(S(connector.Schema()), S(c.Schema));
        EXPECT_EQ(S(conn.ProviderName()), S(c.ProviderName));
        EXPECT_EQ(S(conn.Server()), S(c.Server));
        EXPECT_EQ(conn.Port(), c.Port);
        EXPECT_EQ(S(conn.Database()), S(c.Database));
        EXPECT_EQ(S(conn.Username()), S(c.Username));
        EXPECT_EQ(S(conn.Password()), S(c.Password));
        // Joining with '|' compares the options and their order in one assertion.
        EXPECT_EQ(S(conn.SpecificOptions().Lines().join(u'|')), S(c.Options.join(u'|')));
        // The prompt is off in every row, including the unknown provider, although Preset turned
        // it on.
        EXPECT_FALSE(conn.LoginPrompt());
        // Setting a file only configures; it never opens the connection.
        EXPECT_FALSE(conn.Connected());
    }
}

TEST_F(KladdeConnector, MissingFileConfiguresUndefinedWithEmptyValues)
{
    TUniConnection conn;
    conn.SetLoginPrompt(true);
    TKladdeConnector connector(&conn);
    // With no file every value reads as empty or zero and the type is dbpUndefined, yet the login
    // prompt is still switched off.
    connector.SetConnectionFile(File(QStringLiteral("missing.kdbcfg")));
    EXPECT_EQ(connector.DBProviderType(), dbpUndefined);
    EXPECT_TRUE(connector.DBFormat().isEmpty());
    EXPECT_TRUE(conn.ProviderName().isEmpty());
    EXPECT_TRUE(conn.Server().isEmpty());
    EXPECT_EQ(conn.Port(), 0);
    EXPECT_FALSE(conn.LoginPrompt());
    // Connect reports failure by returning false and filling ErrorMessage rather than throwing.
    EXPECT_FALSE(connector.Connect());
    EXPECT_EQ(S(connector.ErrorMessage()), "No database provider is set for the connection");
}

TEST_F(KladdeConnector, LaterFilesKeepWhatTheyDoNotSet)
{
    TUniConnection conn;
    TKladdeConnector connector(&conn);
    connector.SetConnectionFile(Config(QStringLiteral("mssql.kdbcfg"), {{"ProviderName", "MSSQL"},
                                                                        {"Server", "srv"},
                                                                        {"Port", "1433"},
                                                                        {"Database", "Kladde"},
                                                                        {"Username", "sa"},
                                                                        {"Direct", "1"},
                                                                        {"Schema", "verw"}}));
    // The MySQL file has no Schema or Direct: Schema keeps "verw" and the SQL Server provider
    // option keeps prDirect, but Direct becomes false because a missing key reads false.
    connector.SetConnectionFile(
        Config(QStringLiteral("mysql.kdbcfg"),
               {{"ProviderName", "MYSQL"}, {"Server", "my"}, {"Database", "k"}, {"Username", "root"}}));
    EXPECT_EQ(S(connector.Schema()), "verw");
    EXPECT_EQ(S(conn.SpecificOptions().Values(QStringLiteral("SQL Server.Provider"))), "prDirect");
    EXPECT_FALSE(connector.Direct());

    // The SQLite file sets neither server nor user, so "my" and "root" from the MySQL file stay in
    // both the connection and the connector, and Schema still keeps "verw".
    connector.SetConnectionFile(
        Config(QStringLiteral("sqlite.kdbcfg"), {{"ProviderName", "SQLITE"}, {"Database", "k.db3"}}));
    EXPECT_EQ(S(conn.Server()), "my");
    EXPECT_EQ(S(conn.Username()), "root");
    EXPECT_EQ(S(connector.Server()), "my");
    EXPECT_EQ(S(connector.Schema()), "verw");
}

// The handler adds "Use Unicode=True" and "Login Prompt=False" for Access, SQLite, Firebird and
// MySQL only, and leaves other formats untouched.
TEST_F(KladdeConnector, BeforeConnectAddsUnicodeAndNoLoginPromptOnceForSomeFormats)
{
    const struct
    {
        const char* Format;
        bool Amends;
    } cases[] = {
        {"MSACCESS", true}, {"SQLITE", true},   {"FIREBIRD", true},    {"MYSQL", true},    {"MSSQL", false},
        {"ORACLE", false},  {"NEXUSDB", false}, {"POSTGRESQL", false}, {"UNKNOWN", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Format);
        TUniConnection conn;
        TKladdeConnector connector(&conn);
        // Every row uses an .mdb database path so the Access row has a file name to keep.
        connector.SetConnectionFile(Config(
            QStringLiteral("h.kdbcfg"), {{"ProviderName", c.Format}, {"Server", "h"}, {"Database", "C:\\k\\a.mdb"}}));
        // Turned back on after the file was read, so only the handler can turn it off again.
        conn.SetLoginPrompt(true);
        const QString before = conn.ConnectString();
        // Calling the handler twice checks that it looks at settings already present and adds each
        // one only once.
        conn.BeforeConnect(conn);
        conn.BeforeConnect(conn);
        const QString after = conn.ConnectString();
        if (c.Amends) {
            EXPECT_EQ(Occurrences(after, QStringLiteral("Use Unicode=True")), 1) << S(after);
            EXPECT_EQ(Occurrences(after, QStringLiteral("Login Prompt=False")), 1) << S(after);
            // The new login setting must replace the old one, not sit beside it.
            EXPECT_EQ(Occurrences(after, QStringLiteral("Login Prompt=True")), 0) << S(after);
            EXPECT_FALSE(conn.LoginPrompt());
            // Rewriting the connect string must keep the database path intact.
            EXPECT_EQ(S(conn.Database()), "C:\\k\\a.mdb");
        } else {
            // For these formats the connect string is unchanged and the prompt stays on.
            EXPECT_EQ(S(after), S(before));
            EXPECT_TRUE(conn.LoginPrompt());
        }
    }
}

// An existing "use unicode=true" in lower case is recognised, so the handler does not add a second
// one.
TEST_F(KladdeConnector, BeforeConnectAcceptsUnicodeSettingInAnyCase)
{
    TUniConnection conn;
    TKladdeConnector connector(&conn);
    connector.SetConnectionString(
        QStringLiteral("Provider Name=MySQL;Data Source=h;use unicode=true;Login Prompt=False"));
    conn.BeforeConnect(conn);
    EXPECT_EQ(Occurrences(conn.ConnectString(), QStringLiteral("Use Unicode=True")), 1) << S(conn.ConnectString());
}

// SetConnectionString picks the type from Provider Name regardless of case ("Interbase" and
// "InterBase" both give Firebird); an unknown or empty name gives dbpUndefined with an empty
// format.
TEST_F(KladdeConnector, WritingConnectionStringFollowsItsProviderName)
{
    const struct
    {
        QString Provider;
        TDBProviderType Type;
        QString Format;
    } cases[] = {
        {"oracle", dbpOracle, "ORACLE"},
        {"Interbase", dbpFirebird, "FIREBIRD"},
        {"InterBase", dbpFirebird, "FIREBIRD"},
        {"SQL Server", dbpMSSQL, "MSSQL"},
        {"mysql", dbpMySQL, "MYSQL"},
        {"Access", dbpAccess, "MSACCESS"},
        {"SQLite", dbpSQLite, "SQLITE"},
        {"NexusDB", dbpNexusDB, "NEXUSDB"},
        {"postgresql", dbpPostgreSQL, "POSTGRESQL"},
        {"DB2", dbpUndefined, ""},
        {"", dbpUndefined, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(c.Provider));
        TUniConnection conn;
        TKladdeConnector connector(&conn);
        // The file is read first with MSSQL, server "alt", Direct 1 and Schema "verw", so the test
        // can see which values the string replaces and which it leaves.
        const QString file =
            Config(QStringLiteral("mssql.kdbcfg"),
                   {{"ProviderName", "MSSQL"}, {"Server", "alt"}, {"Direct", "1"}, {"Schema", "verw"}});
        connector.SetConnectionFile(file);
        conn.SetLoginPrompt(true);
        connector.SetConnectionString(QStringLiteral("Provider Name=%1;Data Source=orasrv;Database=ORCL;Port=1521;"
                                                     "User ID=scott;Password=tiger;Login Prompt=True")
                                          .arg(c.Provider));
        // Server, database, port, user and password come from the string and override "alt", while
        // the file name, Direct and Schema keep what the file set.
        EXPECT_EQ(DBProviderTypeName(connector.DBProviderType()), DBProviderTypeName(c.Type));
        EXPECT_EQ(S(connector.DBFormat()), S(c.Format));
        EXPECT_EQ(S(connector.Server()), "orasrv");
        EXPECT_EQ(S(connector.Database()), "ORCL");
        EXPECT_EQ(connector.Port(), 1521);
        EXPECT_EQ(S(connector.Username()), "scott");
        EXPECT_EQ(S(connector.Password()), "tiger");
        // "Login Prompt=True" in the string still ends with the prompt off.
        EXPECT_FALSE(conn.LoginPrompt());
        EXPECT_EQ(connector.ConnectionFile(), file);
        EXPECT_TRUE(connector.Direct());
        EXPECT_EQ(S(connector.Schema()), "verw");
    }
}

// Only two ADO providers are converted, matched regardless of case: Jet 4.0 becomes Access with
// user "Administrator", and SQLOLEDB.1 becomes SQL Server with Port=0 and empty User ID and
// Password when absent. Keys such as Persist Security Info are dropped, and the output keys come
// in a fixed order whatever the input order.
TEST_F(KladdeConnector, ConvertsAdoConnectStrings)
{
    const struct
    {
        const char* Name;
        QString Ado;
        QString Expected;
    } cases[] = {
        {"Jet without password",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Kladde\\kladde.mdb;Persist Security Info=False",
         "Provider Name=Access;User ID=Administrator;Database=C:\\Kladde\\kladde.mdb;Login Prompt=False"},
        {"Jet with password, provider in lower case",
         "provider=microsoft.jet.oledb.4.0;Data Source=C:\\k.mdb;Jet OLEDB:Database Password=wombel",
         "Provider Name=Access;User ID=Administrator;Password=wombel;Database=C:\\k.mdb;Login Prompt=False"},
        {"Jet with empty password",
         "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=;Data Source=C:\\k.mdb",
         "Provider Name=Access;User ID=Administrator;Database=C:\\k.mdb;Login Prompt=False"},
        {"SQLOLEDB.1",
         "Provider=SQLOLEDB.1;Password=pw;Persist Security Info=True;User ID=sa;Initial Catalog=Kladde;"
         "Data Source=srv\\SQLEXPRESS",
         "Provider Name=SQL Server;Data Source=srv\\SQLEXPRESS;Initial Catalog=Kladde;Port=0;User ID=sa;Password=pw;"
         "Login Prompt=False"},
        {"SQLOLEDB.1 without login",
         "Provider=sqloledb.1;Integrated Security=SSPI;Initial Catalog=Kladde;Data Source=srv",
         "Provider Name=SQL Server;Data Source=srv;Initial Catalog=Kladde;Port=0;User ID=;Password=;Login Prompt=False"},
        {"password holding a semicolon is cut there",
         "Provider=SQLOLEDB.1;Password=ab;cd;User ID=sa;Initial Catalog=K;Data Source=s",
         "Provider Name=SQL Server;Data Source=s;Initial Catalog=K;Port=0;User ID=sa;Password=ab;Login Prompt=False"},
        {"value holding an equals sign", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\a=b.mdb",
         "Provider Name=Access;User ID=Administrator;Database=C:\\a=b.mdb;Login Prompt=False"},
        {"newer Access engine", "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=C:\\k.accdb", ""},
        {"names are not trimmed", " Provider=SQLOLEDB.1;Data Source=s", ""},
        {"no provider", "Data Source=C:\\k.mdb", ""},
        {"empty", "", ""},
    };
    // Pairs are split at ';' and then at the first '=', so "Password=ab;cd" yields "ab" while
    // "C:\\a=b.mdb" survives; a name with a leading space is not matched, and an unknown or
    // missing provider gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(S(TKladdeConnector::ADOToUNIDACConnectionString(c.Ado)), S(c.Expected)) << c.Name;
}

TEST_F(KladdeConnector, WritingAdoConnectionStringConfiguresTheConnection)
{
    TUniConnection conn;
    TKladdeConnector connector(&conn);
    // The string is converted first and then applied, so the Jet password arrives as the
    // connection's password with user "Administrator".
    connector.SetADOConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\k.mdb;Jet OLEDB:Database Password=wombel"));
    EXPECT_EQ(connector.DBProviderType(), dbpAccess);
    EXPECT_EQ(S(connector.DBFormat()), "MSACCESS");
    EXPECT_EQ(S(conn.ProviderName()), "Access");
    EXPECT_EQ(S(conn.Database()), "C:\\k.mdb");
    EXPECT_EQ(S(conn.Username()), "Administrator");
    EXPECT_EQ(S(conn.Password()), "wombel");

    // An unconvertible string yields an empty connect string, which clears the provider type,
    // format, provider name and database.
    connector.SetADOConnectionString(QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=C:\\k.accdb"));
    EXPECT_EQ(connector.DBProviderType(), dbpUndefined);
    EXPECT_TRUE(connector.DBFormat().isEmpty());
    EXPECT_TRUE(conn.ProviderName().isEmpty());
    EXPECT_TRUE(conn.Database().isEmpty());
}

// Provider is the upper-cased ProviderName with ProviderType ignored. The display name is "Server
// <Database>" for server and unknown formats, just the server when Database is empty, and just the
// database path for Access and SQLite.
TEST_F(KladdeConnector, ReadsProviderAndDisplayNameOfAFile)
{
    const struct
    {
        const char* Name;
        TKeys Keys;
        QString Provider;
        QString DisplayName;
    } cases[] = {
        {"MSSQL",
         {{"ProviderName", "mssql"}, {"Server", "srv\\SQLEXPRESS"}, {"Database", "Kladde"}},
         "MSSQL",
         "srv\\SQLEXPRESS <Kladde>"},
        {"MSSQL without Database", {{"ProviderName", "MSSQL"}, {"Server", "srv"}, {"Database", ""}}, "MSSQL", "srv"},
        {"MariaDB",
         {{"ProviderName", "MYSQL"}, {"ProviderType", "MARIADB"}, {"Server", "h"}, {"Database", "k"}},
         "MYSQL",
         "h <k>"},
        {"Access",
         {{"ProviderName", "MSACCESS"}, {"Server", "x"}, {"Database", "C:\\Kladde\\kladde.accdb"}},
         "MSACCESS",
         "C:\\Kladde\\kladde.accdb"},
        {"SQLite", {{"ProviderName", "SQLite"}, {"Database", "/daten/kladde.db3"}}, "SQLITE", "/daten/kladde.db3"},
        {"unknown", {{"ProviderName", "db2"}, {"Server", "h"}, {"Database", "k"}}, "DB2", "h <k>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = Config(QStringLiteral("f.kdbcfg"), c.Keys);
        EXPECT_EQ(S(TKladdeConnector::GetDBProviderFromKDBCFG(file)), S(c.Provider));
        EXPECT_EQ(S(TKladdeConnector::GetDBFileNameFromKDBCFG(file)), S(c.DisplayName));
    }
    // A missing file gives empty results from both helpers instead of an error.
    const QString missing = File(QStringLiteral("missing.kdbcfg"));
    EXPECT_TRUE(TKladdeConnector::GetDBProviderFromKDBCFG(missing).isEmpty());
    EXPECT_TRUE(TKladdeConnector::GetDBFileNameFromKDBCFG(missing).isEmpty());
}

TEST_F(KladdeConnector, SqliteDirectOpensOnceWithoutKey)
{
    const QString db = SqliteDatabase(QStringLiteral("kladde.db3"));
    TUniConnection conn;
    TKladdeConnector connector(&conn);
    int attempts = 0;
    // Placed after the connector is built so it wraps the connector's handler, not an empty one.
    CountAttempts(conn, attempts);
    connector.SetConnectionFile(
        Config(QStringLiteral("s.kdbcfg"), {{"ProviderName", "SQLITE"}, {"Database", db}, {"Direct", "1"}}));
    // With Direct 1 SQLite is opened once, with an encryption key option that is present but empty
    // and no algorithm option.
    ASSERT_TRUE(connector.Connect()) << S(connector.ErrorMessage());
    EXPECT_TRUE(connector.ErrorMessage().isEmpty());
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(conn.SpecificOptions().Contains(QStringLiteral("SQLite.EncryptionKey")));
    EXPECT_TRUE(conn.SpecificOptions().Values(QStringLiteral("SQLite.EncryptionKey")).isEmpty());
    EXPECT_FALSE(conn.SpecificOptions().Contains(QStringLiteral("SQLite.EncryptionAlgorithm")));
    // Reading the row proves the database really is open through the connection.
    TUniQuery q(&conn);
    q.SetSQL(QStringLiteral("select Name from K"));
    q.Open();
    EXPECT_EQ(S(q.FieldByName(QStringLiteral("Name")).AsString()), "eins");
}

TEST_F(KladdeConnector, SqliteWithoutDirectFallsBackToPlainAfterTheKeyedAttempt)
{
    const QString db = SqliteDatabase(QStringLiteral("kladde.db3"));
    TUniConnection conn;
    TKladdeConnector connector(&conn);
    int attempts = 0;
    CountAttempts(conn, attempts);
    // With Direct 0 the first attempt uses the leBlowfish algorithm and fails on this unencrypted
    // file, and the second, plain attempt succeeds: two attempts in all.
    connector.SetConnectionFile(
        Config(QStringLiteral("s.kdbcfg"), {{"ProviderName", "SQLITE"}, {"Database", db}, {"Direct", "0"}}));
    ASSERT_TRUE(connector.Connect()) << S(connector.ErrorMessage());
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(S(conn.SpecificOptions().Values(QStringLiteral("SQLite.EncryptionAlgorithm"))), "leBlowfish");
    EXPECT_TRUE(conn.SpecificOptions().Values(QStringLiteral("SQLite.EncryptionKey")).isEmpty());

    // Connect closes first, so the keyed attempt is made again, and the settings are added only once.
    ASSERT_TRUE(connector.Connect()) << S(connector.ErrorMessage());
    // Each Connect makes both attempts again, 2 + 2 = 4, yet the amended settings still appear
    // once in the connect string.
    EXPECT_EQ(attempts, 4);
    const QString text = conn.ConnectString();
    EXPECT_EQ(Occurrences(text, QStringLiteral("Use Unicode=True")), 1) << S(text);
    EXPECT_EQ(Occurrences(text, QStringLiteral("Login Prompt=False")), 1) << S(text);
}

TEST_F(KladdeConnector, MissingSqliteFileKeepsOnlyThePlainAttemptsMessage)
{
    // Never created, so both Direct values hit the missing-file path.
    const QString db = File(QStringLiteral("missing.db3"));
    for (const char* direct : {"0", "1"}) {
        SCOPED_TRACE(direct);
        TUniConnection conn;
        TKladdeConnector connector(&conn);
        connector.SetConnectionFile(
            Config(QStringLiteral("s.kdbcfg"), {{"ProviderName", "SQLITE"}, {"Database", db}, {"Direct", direct}}));
        EXPECT_FALSE(connector.Connect());
        // Whatever the keyed attempt reported is replaced by the plain attempt's message.
        EXPECT_EQ(S(connector.ErrorMessage()), S(QStringLiteral("The database file \"%1\" does not exist").arg(db)));
        EXPECT_FALSE(conn.Connected());
        // The connector does not force creation, so no empty database file appears.
        EXPECT_FALSE(QFile::exists(db));
    }
}

TEST_F(KladdeConnector, SuccessClearsTheEarlierMessage)
{
    const QString db = File(QStringLiteral("later.db3"));
    TUniConnection conn;
    TKladdeConnector connector(&conn);
    connector.SetConnectionFile(
        Config(QStringLiteral("s.kdbcfg"), {{"ProviderName", "SQLITE"}, {"Database", db}, {"Direct", "1"}}));
    EXPECT_FALSE(connector.Connect());
    EXPECT_EQ(S(connector.ErrorMessage()), S(QStringLiteral("The database file \"%1\" does not exist").arg(db)));
    // The database is created at the same path after the failure, and the connector is reused
    // without setting the file again.
    SqliteDatabase(QStringLiteral("later.db3"));
    EXPECT_TRUE(connector.Connect());
    // A successful Connect empties the earlier error message.
    EXPECT_TRUE(connector.ErrorMessage().isEmpty());
}

TEST_F(KladdeConnector, ReadingConnectionStringConnectsWhenNeeded)
{
    const QString db = SqliteDatabase(QStringLiteral("kladde.db3"));
    TUniConnection conn;
    TKladdeConnector connector(&conn);
    connector.SetConnectionFile(
        Config(QStringLiteral("s.kdbcfg"), {{"ProviderName", "SQLITE"}, {"Database", db}, {"Direct", "1"}}));
    // Reading the connect string opens a closed connection first, so the handler's amendments are
    // already in the text.
    const QString text = connector.ConnectionString();
    EXPECT_TRUE(conn.Connected());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Provider Name=SQLite;Database=") + db)) << S(text);
    EXPECT_EQ(Occurrences(text, QStringLiteral("Use Unicode=True")), 1) << S(text);

    const QString missing = File(QStringLiteral("missing.db3"));
    // Setting the connect string closes the open connection before applying the new values.
    connector.SetConnectionString(QStringLiteral("Provider Name=SQLite;Database=") + missing);
    EXPECT_FALSE(conn.Connected()) << "writing the connect string closes the connection";
    // When the open fails, the getter returns an empty string and leaves the reason in
    // ErrorMessage.
    EXPECT_TRUE(connector.ConnectionString().isEmpty());
    EXPECT_EQ(S(connector.ErrorMessage()), S(QStringLiteral("The database file \"%1\" does not exist").arg(missing)));
}

// For Oracle, NexusDB and PostgreSQL Connect fails with a message that names the layer's provider
// name, such as "Oracle", not the file's format.
TEST_F(KladdeConnector, ProvidersMissingHereFailWithTheLayersMessage)
{
    const struct
    {
        const char* Format;
        const char* Provider;
    } cases[] = {{"ORACLE", "Oracle"}, {"NEXUSDB", "NexusDB"}, {"POSTGRESQL", "PostgreSQL"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Format);
        TUniConnection conn;
        TKladdeConnector connector(&conn);
        connector.SetConnectionFile(
            Config(QStringLiteral("o.kdbcfg"), {{"ProviderName", c.Format},
                                                {"Server", "ora"},
                                                {"Database", "ORCL"},
                                                {"Username", "scott"},
                                                {"Password", Encrypt(QStringLiteral("tiger"))}}));
        EXPECT_FALSE(connector.Connect());
        EXPECT_EQ(S(connector.ErrorMessage()),
                  S(QStringLiteral("The database provider \"%1\" is not available").arg(QLatin1String(c.Provider))));
    }
}

TEST_F(KladdeConnector, OpensTheAccessFixturesAndReadsATable)
{
    const struct
    {
        const char* File;
        const char* Table;
        int Rows;
    } cases[] = {{"DateTestDatabase.mdb", "DateTest", 6}, {"ASampleDatabase.accdb", "Asset Items", 65}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const QString copy = File(QString::fromLatin1(c.File));
        // The fixture is copied so opening never touches the shared file; QFile::copy does not
        // overwrite, which is why each row uses its own name in the fresh directory.
        ASSERT_TRUE(QFile::copy(FixtureDir + QLatin1String(c.File), copy));
        TUniConnection conn;
        TKladdeConnector connector(&conn);
        connector.SetConnectionFile(
            Config(QStringLiteral("a.kdbcfg"),
                   {{"ProviderName", "MSACCESS"}, {"ProviderType", "MSACCESS"}, {"Database", copy}}));
        ASSERT_TRUE(connector.Connect()) << S(connector.ErrorMessage());
        TUniQuery q(&conn);
        // The table name is quoted because "Asset Items" contains a space.
        q.SetSQL(QStringLiteral("select count(*) as N from \"%1\"").arg(QLatin1String(c.Table)));
        q.Open();
        EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), c.Rows);
    }
}

namespace {

// The message the layer raises when Conn's settings are opened without the connector.
QString DirectConnectMessage(const TUniConnection& Conn)
{
    // A bare connection with the same settings, without the connector's handler and with no login
    // prompt.
    TUniConnection raw;
    raw.SetProviderName(Conn.ProviderName());
    raw.SetServer(Conn.Server());
    raw.SetPort(Conn.Port());
    raw.SetDatabase(Conn.Database());
    raw.SetUsername(Conn.Username());
    raw.SetPassword(Conn.Password());
    // Options are copied too, so provider-specific settings match Conn's.
    raw.SpecificOptions() = Conn.SpecificOptions();
    raw.SetLoginPrompt(false);
    try {
        raw.Connect();
    } catch (const EUniError& E) {
        // Only EUniError is caught; an empty result means the open succeeded.
        return E.Message();
    }
    return QString();
}

} // namespace

// The parameter is used as both ProviderName and ProviderType, "MYSQL" or "FIREBIRD".
class KladdeConnectorServer : public KladdeConnector, public ::testing::WithParamInterface<const char*>
{
protected:
    // Connects with the server's user and the stored password Password; the connection stays open.
    bool ConnectWith(TUniConnection& Conn, TKladdeConnector& Connector, const TTestServer& Server,
                     const QString& Password)
    {
        // Direct is always "0" here, and the port is written as a decimal string.
        Connector.SetConnectionFile(Config(QStringLiteral("srv.kdbcfg"), {{"ProviderName", GetParam()},
                                                                          {"ProviderType", GetParam()},
                                                                          {"Server", Server.Host},
                                                                          {"Port", QString::number(Server.Port)},
                                                                          {"Database", Server.Database},
                                                                          {"Username", Server.User},
                                                                          {"Password", Password},
                                                                          {"Direct", "0"}}));
        // On success the connection stays open for the caller's query.
        return Connector.Connect();
    }
};

TEST_P(KladdeConnectorServer, ConnectsWithTheRightPasswordOnly)
{
    TTestServer server;
    if (QLatin1String(GetParam()) == QLatin1String("FIREBIRD"))
        KLADDE_REQUIRE_SERVER(TestFirebird(server, why));
    else
        KLADDE_REQUIRE_SERVER(TestMariaDB(server, why));

    {
        TUniConnection conn;
        TKladdeConnector connector(&conn);
        // The correct password is stored encrypted, as the connector expects.
        ASSERT_TRUE(ConnectWith(conn, connector, server, Encrypt(server.Password))) << S(connector.ErrorMessage());
        EXPECT_TRUE(connector.ErrorMessage().isEmpty());
        TUniQuery q(&conn);
        // Firebird needs a FROM clause, so it reads from the one-row system table RDB$DATABASE.
        q.SetSQL(QLatin1String(GetParam()) == QLatin1String("FIREBIRD")
                     ? QStringLiteral("select 1 as N from RDB$DATABASE")
                     : QStringLiteral("select 1 as N"));
        q.Open();
        EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), 1);
    }

    // The server's refusal; MariaDB sees the client at the loopback address it is reached at.
    const QString refused =
        QLatin1String(GetParam()) == QLatin1String("FIREBIRD")
            ? QStringLiteral("Your user name and password are not defined. Ask your database "
                             "administrator to set up a Firebird login.")
            : QStringLiteral("Access denied for user '%1'@'%2' (using password: YES)").arg(server.User, server.Host);
    const struct
    {
        const char* Name;
        QString Stored;
        QString Clear;
    } wrong[] = {
        {"wrong password", Encrypt(server.Password + QStringLiteral("x")), server.Password + QStringLiteral("x")},
        {"undecipherable password", server.Password, QStringLiteral("???")},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(c.Name);
        TUniConnection conn;
        TKladdeConnector connector(&conn);
        EXPECT_FALSE(ConnectWith(conn, connector, server, c.Stored));
        EXPECT_FALSE(conn.Connected());
        // The connection's password shows exactly what was sent to the server.
        EXPECT_EQ(S(conn.Password()), S(c.Clear));
        EXPECT_EQ(S(connector.ErrorMessage()), S(refused));
        // The connector passes on the layer's message unchanged, the same text a bare open raises.
        EXPECT_EQ(S(connector.ErrorMessage()), S(DirectConnectMessage(conn)));
    }
}

// The name generator returns each parameter as is, so the instances are named MYSQL and FIREBIRD.
INSTANTIATE_TEST_SUITE_P(Servers, KladdeConnectorServer, ::testing::Values("MYSQL", "FIREBIRD"),
                         [](const auto& Info) { return std::string(Info.param); });
