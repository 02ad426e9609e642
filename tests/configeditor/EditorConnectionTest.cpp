// "Verbindungstest" against real databases: SQLite files, Access files, the MariaDB and Firebird
// test servers.

#include "EditorWindow.h"
#include "Exception.h"
#include "Platform.h"
#include "ScratchDir.h"
#include "TestServers.h"
#include "TIniFile.h"
#include "TUniConnection.h"
#include "utils.h"

#include <QFile>

namespace {

using EditorConnectionTest = EditorTest;

// Text of the information box after a successful test, and the prefix the error box puts before
// the message from the database layer.
const QString Success = QStringLiteral("Verbindung erfolgreich hergestellt");
const QString FailurePrefix = QStringLiteral("Fehler beim Verbindungsaufbau: ");

// The message the database layer gives for a connection with these settings; empty on success.
QString LayerMessage(const QString& Provider, const QString& Server, int Port, const QString& Database,
                     const QString& User, const QString& Password)
{
    // Set up field by field like the editor's own test connection, so that the layer's message can
    // be compared with what the editor shows.
    TUniConnection conn;
    conn.SetLoginPrompt(false);
    conn.SetProviderName(Provider);
    conn.SetServer(Server);
    conn.SetPort(Port);
    conn.SetDatabase(Database);
    conn.SetUsername(User);
    conn.SetPassword(Password);
    try {
        // A failed Connect throws an Exception whose Message is returned; on success the
        // connection is closed and the result is empty.
        conn.Connect();
    } catch (const Exception& e) {
        return e.Message();
    }
    conn.Disconnect();
    return QString();
}

// Clicks "Verbindungstest" and returns the one message box it showed.
TShownDialog TestConnection(TEditorWindow& W)
{
    // The log size is noted so that only the box shown by this click is returned.
    const qsizetype before = TDialogs::Log().size();
    // A scripted OK closes the box the click opens.
    TDialogs::SetNextAnswers({mrOk});
    W.Click(QStringLiteral("btnConnect"));
    EXPECT_EQ(TDialogs::Log().size(), before + 1) << "one message box expected";
    // If no box was recorded, a default TShownDialog is returned; the caller's checks then fail
    // instead of reading past the end of the log.
    return TDialogs::Log().size() > before ? TDialogs::Log()[before] : TShownDialog();
}

void ExpectSuccess(const TShownDialog& Shown)
{
    EXPECT_EQ(Shown.Kind, dkMessage);
    EXPECT_EQ(Shown.Text, Success);
    EXPECT_EQ(Shown.Type, mtInformation);
    EXPECT_EQ(Shown.Buttons, TMsgDlgButtons(mbOK));
}

// The box shows the layer's message LayerText, which is expected to be the database's DatabaseText.
void ExpectFailure(const TShownDialog& Shown, const QString& LayerText, const QString& DatabaseText)
{
    // The layer's own text is compared with the known database text first, so a change in the
    // layer's wording shows up as a separate failure from the editor's prefix.
    EXPECT_EQ(LayerText, DatabaseText);
    EXPECT_EQ(Shown.Text, FailurePrefix + LayerText);
    EXPECT_EQ(Shown.Type, mtError);
    EXPECT_EQ(Shown.Buttons, TMsgDlgButtons(mbOK));
}

QString MakeSQLiteFile()
{
    // The file is created in the scratch folder with the force-create option and one table, so
    // there is a real database file to connect to.
    const QString path = ScratchDir() + QStringLiteral("/Kladde.sqlite");
    TUniConnection conn;
    conn.SetLoginPrompt(false);
    conn.SetProviderName(QStringLiteral("SQLite"));
    conn.SetDatabase(path);
    conn.SpecificOptions().SetValue(QStringLiteral("SQLite.ForceCreateDatabase"), QStringLiteral("True"));
    conn.Connect();
    conn.ExecSQL(QStringLiteral("create table Schueler (ID integer primary key, Name varchar(50))"));
    conn.Disconnect();
    return path;
}

// The format is chosen first, which shows the server panel the typed fields sit on.
void EnterServer(TEditorWindow& W, const QString& Format, const TTestServer& Server, const QString& Password)
{
    W.Choose(Format);
    W.Type(QStringLiteral("edServer"), Server.Host);
    W.Type(QStringLiteral("edPort"), QString::number(Server.Port));
    W.Type(QStringLiteral("edUser"), Server.User);
    W.Type(QStringLiteral("edPW"), Password);
    W.Type(QStringLiteral("edDatabase"), Server.Database);
}

} // namespace

TEST_F(EditorConnectionTest, SQLiteFileWithAndWithoutDirectAccessReportsOneSuccess)
{
    const QString path = MakeSQLiteFile();
    TEditorWindow w;
    w.Choose(QStringLiteral("SQLITE"));
    w.Type(QStringLiteral("edDBFile"), path);
    // Switching to unchecked and back again checks that each setting still gives exactly one
    // success box.
    for (const bool direct : {true, false, true}) {
        // Checked: the keyed attempt fails without a word, the plain attempt reports.
        w.SetChecked(QStringLiteral("chbxDirectSQLite"), direct);
        ExpectSuccess(TestConnection(w));
    }
}

TEST_F(EditorConnectionTest, MissingSQLiteFileReportsThePlainAttemptsError)
{
    const QString path = ScratchDir() + QStringLiteral("/fehlt.sqlite");
    // The expected text comes from the layer itself, with no server, port 0 and no user or
    // password.
    const QString layerText = LayerMessage(QStringLiteral("SQLite"), {}, 0, path, {}, {});
    TEditorWindow w;
    w.Choose(QStringLiteral("SQLITE"));
    w.Type(QStringLiteral("edDBFile"), path);
    for (const bool direct : {true, false}) {
        w.SetChecked(QStringLiteral("chbxDirectSQLite"), direct);
        ExpectFailure(TestConnection(w), layerText,
                      QStringLiteral("The database file \"%1\" does not exist").arg(path));
    }
    // The connection test must not create the missing file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(EditorConnectionTest, AccessFiles)
{
    // The fixtures are copied into the scratch folder and made writable by the owner, so that each
    // connection opens a copy.
    const QString fixtures = QStringLiteral(KLADDE_SHARED_DIR "/fixtures/access/");
    for (const char* name : {"ASampleDatabase.accdb", "DateTestDatabase.mdb"}) {
        const QString copy = ScratchDir() + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(QFile::copy(fixtures + QLatin1String(name), copy)) << name;
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        TEditorWindow w;
        w.Choose(QStringLiteral("MSACCESS"));
        w.Type(QStringLiteral("edDBFile"), copy);
        ExpectSuccess(TestConnection(w));
    }
    const QString missing = ScratchDir() + QStringLiteral("/fehlt.mdb");
    TEditorWindow w;
    w.Choose(QStringLiteral("MSACCESS"));
    w.Type(QStringLiteral("edDBFile"), missing);
    // The layer's message is taken with user "Administrator" and password "wombel", the settings
    // the editor gives a .mdb file, as the next test shows.
    ExpectFailure(TestConnection(w),
                  LayerMessage(QStringLiteral("Access"), {}, 0, missing, QStringLiteral("Administrator"),
                               QStringLiteral("wombel")),
                  QStringLiteral("The database file \"%1\" does not exist").arg(missing));
}

// What each format's test hands the connection, whether the database answers or not.
TEST_F(EditorConnectionTest, SettingsOfTheTestedConnection)
{
    struct Case
    {
        const char* File;
        const char* Password;
    };
    // For each of these names the editor uses provider Access, user Administrator and port 0. The
    // password depends on the extension: ".ACCDB" gets its own password even in upper case, while
    // ".mdb" and a name without extension both get "wombel".
    for (const Case& c : {Case{"C:\\Kladde\\Kladde.ACCDB", "Tqb4Gvvnrpp&"}, Case{"C:\\Kladde\\Kladde.mdb", "wombel"},
                          Case{"C:\\Kladde\\Kladde", "wombel"}}) {
        TEditorWindow w;
        w.Choose(QStringLiteral("MSACCESS"));
        w.Type(QStringLiteral("edDBFile"), QString::fromLatin1(c.File));
        // Whether the database answers does not matter here; only the settings handed to the
        // connection are checked.
        TestConnection(w);
        const TUniConnection& conn = w.Form().TestedConnection();
        EXPECT_EQ(conn.ProviderName(), QStringLiteral("Access")) << c.File;
        EXPECT_EQ(conn.Username(), QStringLiteral("Administrator")) << c.File;
        EXPECT_EQ(conn.Password(), QLatin1String(c.Password)) << c.File;
        EXPECT_EQ(conn.Port(), 0) << c.File;
    }

    // A hand-written port in hexadecimal reads as the migration program reads it.
    const QString path = ScratchDir() + QStringLiteral("/mssql.kdbcfg");
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("Kladdeconnection"), QStringLiteral("ProviderName"), QStringLiteral("MSSQL"));
    ini.WriteString(QStringLiteral("Kladdeconnection"), QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    // "$10" is read as hexadecimal, so the connection gets port 16.
    ini.WriteString(QStringLiteral("Kladdeconnection"), QStringLiteral("Port"), QStringLiteral("$10"));
    ini.WriteString(QStringLiteral("Kladdeconnection"), QStringLiteral("Database"), QStringLiteral("Kladde"));
    TEditorWindow mssql({path});
    TestConnection(mssql);
    const TUniConnection& conn = mssql.Form().TestedConnection();
    EXPECT_EQ(conn.ProviderName(), QStringLiteral("SQL Server"));
    // The MSSQL format goes through the "SQL Server" provider with its Provider option set to
    // prAuto.
    EXPECT_EQ(conn.SpecificOptions().Values(QStringLiteral("SQL Server.Provider")), QStringLiteral("prAuto"));
    EXPECT_EQ(conn.Port(), 16);

    TEditorWindow firebird;
    firebird.Choose(QStringLiteral("FIREBIRD"));
    firebird.Type(QStringLiteral("edDatabase"), ScratchDir() + QStringLiteral("/fehlt.fdb"));
    TestConnection(firebird);
    EXPECT_EQ(firebird.Form().TestedConnection().ProviderName(), QStringLiteral("InterBase"));
    // The FIREBIRD format uses the InterBase provider with fbclient.dll from the program's folder
    // as its client library.
    EXPECT_EQ(firebird.Form().TestedConnection().SpecificOptions().Values(QStringLiteral("InterBase.ClientLibrary")),
              AppDir() + PathDelim + QStringLiteral("fbclient.dll"));
}

TEST_F(EditorConnectionTest, MariaDBServer)
{
    TTestServer srv;
    // Runs only when TestMariaDB finds the test server; the macro decides this and uses why.
    KLADDE_REQUIRE_SERVER(TestMariaDB(srv, why));
    // Both formats reach the same server through the MySQL provider, as the layer's message below
    // is taken with that provider.
    for (const QString& format : {QStringLiteral("MARIADB"), QStringLiteral("MYSQL")}) {
        TEditorWindow w;
        EnterServer(w, format, srv, srv.Password);
        ExpectSuccess(TestConnection(w));

        // The same window is filled again with a wrong password, so the second test must show the
        // server's refusal.
        EnterServer(w, format, srv, srv.Password + QStringLiteral("-falsch"));
        // The server sees the client at the loopback address it is reached at.
        ExpectFailure(TestConnection(w),
                      LayerMessage(QStringLiteral("MySQL"), srv.Host, srv.Port, srv.Database, srv.User,
                                   srv.Password + QStringLiteral("-falsch")),
                      QStringLiteral("Access denied for user '%1'@'%2' (using password: YES)").arg(srv.User, srv.Host));
    }
}

TEST_F(EditorConnectionTest, MariaDBFileSavedAndStartedWithConnects)
{
    TTestServer srv;
    KLADDE_REQUIRE_SERVER(TestMariaDB(srv, why));
    const QString path = ScratchDir() + QStringLiteral("/maria.kdbcfg");
    {
        // This window saves through Button1 under the scripted name and is destroyed at the end of
        // the block, before a new window opens the file given as its argument.
        TEditorWindow w;
        EnterServer(w, QStringLiteral("MARIADB"), srv, srv.Password);
        TDialogs::SetNextFileNames({path});
        w.Click(QStringLiteral("Button1"));
    }
    TEditorWindow w({path});
    ExpectSuccess(TestConnection(w));
}

TEST_F(EditorConnectionTest, FirebirdServer)
{
    TTestServer srv;
    KLADDE_REQUIRE_SERVER(TestFirebird(srv, why));
    TEditorWindow w;
    EnterServer(w, QStringLiteral("FIREBIRD"), srv, srv.Password);
    ExpectSuccess(TestConnection(w));

    // A wrong password must bring up the server's login refusal, wrapped in the editor's error
    // prefix.
    EnterServer(w, QStringLiteral("FIREBIRD"), srv, srv.Password + QStringLiteral("-falsch"));
    ExpectFailure(TestConnection(w),
                  LayerMessage(QStringLiteral("InterBase"), srv.Host, srv.Port, srv.Database, srv.User,
                               srv.Password + QStringLiteral("-falsch")),
                  QStringLiteral("Your user name and password are not defined. Ask your database administrator to set "
                                 "up a Firebird login."));
}
