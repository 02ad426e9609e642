// The main window before a run: the table list when it is shown, the connection test with each of
// its messages, and the tab "Optionen" that a successful test offers for a Kladde list.

#include "MigrationWindow.h"
#include "ScratchDir.h"
#include "TestServers.h"
#include "TFilenameEdit.h"
#include "TMigrationRun.h"
#include "TUniConnection.h"
#include "uCrypt.h"
#include "uKladdeConnector.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {

using MigrationConnectionTest = MigrationWindowTest;

// What the connector reports when it cannot connect with ConfigFile; expected to be the database's
// message Expected.
QString ConnectorError(const QString& ConfigFile, const QString& Expected)
{
    // The connector has a connection of its own, apart from the window. This yields the message
    // the window is expected to quote after its German prefix. The actual message is returned even
    // when it differs, so later expectations show the real text.
    TUniConnection conn;
    TKladdeConnector connector(&conn);
    connector.SetConnectionFile(ConfigFile);
    EXPECT_FALSE(connector.Connect()) << ConfigFile.toStdString();
    EXPECT_EQ(connector.ErrorMessage(), Expected);
    return connector.ErrorMessage();
}

} // namespace

TEST_F(MigrationConnectionTest, WithoutTableListTheFileFieldsAreRefused)
{
    // This folder has no table list. Show reports the missing file in one error box, answered by
    // the queued mrOk, and disables both file fields.
    TMigrationWindow w(RunFolder(ScratchDir(), false));
    TDialogs::SetNextAnswers({mrOk});
    w.Show();
    EXPECT_EQ(Messages(),
              QStringList{Box(mtError, QStringLiteral("Die Datei \"Migration_Tabellen.txt\" wurde nicht gefunden"))});
    EXPECT_FALSE(w.Find<TFilenameEdit>(QStringLiteral("edSrc"))->isEnabled());
    EXPECT_FALSE(w.Find<TFilenameEdit>(QStringLiteral("edDst"))->isEnabled());

    // The log is cleared so that Messages holds only the box from the button.
    TDialogs::ResetTest();
    TDialogs::SetNextAnswers({mrOk});
    w.Click(QStringLiteral("btnConnTest"));
    EXPECT_EQ(Messages(), QStringList{Box(mtError, QStringLiteral("Angaben unvollständig"))});
    // Without a successful connection test the start stays disabled.
    EXPECT_FALSE(w.Find<QPushButton>(QStringLiteral("btnStart"))->isEnabled());
}

TEST_F(MigrationConnectionTest, EachOutcomeOfTheConnectionTest)
{
    const QString folder = RunFolder(ScratchDir());
    const TSampleDatabases db(folder);
    // A database file in a folder that does not exist cannot be opened.
    const QString broken = folder + QStringLiteral("/kaputt.kdbcfg");
    const QString missing = folder + QStringLiteral("/fehlt/kladde.sqlite");
    WriteSQLiteConfig(broken, missing);
    const QString brokenError = ConnectorError(
        broken, QStringLiteral("The database file \"%1\" does not exist").arg(QDir::toNativeSeparators(missing)));

    TMigrationWindow w(folder);
    w.Show();
    // The window is reused, so each case starts from the state the previous one left. The order of
    // the rows matters.
    const struct
    {
        const char* Case;
        QString Source;
        QString Destination;
        QString Message;
        bool StartEnabled;
        bool SourceConnected;
    } cases[] = {
        {"both files", db.SourceCfg, db.DestinationCfg,
         Box(mtInformation, QStringLiteral("Verbindungsaufbau erfolgreich")), true, true},
        // Again after a success: both connections closed first, the start refused.
        {"no source", QString(), db.DestinationCfg, Box(mtError, QStringLiteral("Angaben unvollständig")), false,
         false},
        {"no destination", db.SourceCfg, QString(), Box(mtError, QStringLiteral("Angaben unvollständig")), false,
         false},
        {"the same file twice", db.SourceCfg, db.SourceCfg, Box(mtError, QStringLiteral("Quelle und Ziel identisch")),
         false, false},
        {"source fails", broken, db.DestinationCfg,
         Box(mtError, QStringLiteral("Fehler beim Verbindungsaufbau zur Quelldatenbank: ") + brokenError), false,
         false},
        {"destination fails", db.SourceCfg, broken,
         Box(mtError, QStringLiteral("Fehler beim Verbindungsaufbau zur Zieldatenbank: ") + brokenError), false, true},
        {"both files again", db.SourceCfg, db.DestinationCfg,
         Box(mtInformation, QStringLiteral("Verbindungsaufbau erfolgreich")), true, true},
    };
    for (const auto& c : cases) {
        TDialogs::ResetTest();
        TDialogs::SetNextAnswers({mrOk});
        w.TestConnection(c.Source, c.Destination);
        EXPECT_EQ(Messages(), QStringList{c.Message}) << c.Case;
        EXPECT_EQ(w.Find<QPushButton>(QStringLiteral("btnStart"))->isEnabled(), c.StartEnabled) << c.Case;
        EXPECT_EQ(w.Run().conSrc.Connected(), c.SourceConnected) << c.Case;
        // The destination is connected exactly when the start is enabled, so the StartEnabled
        // column serves for both.
        EXPECT_EQ(w.Run().conDst.Connected(), c.StartEnabled) << c.Case;
    }
}

// With a wrong password for a real MariaDB server, the window's destination message carries the
// server's own denial text.
TEST_F(MigrationConnectionTest, AFailingServerIsReportedWithTheConnectorsMessage)
{
    TTestServer server;
    KLADDE_REQUIRE_SERVER(TestMariaDB(server, why));
    const QString folder = RunFolder(ScratchDir());
    const TSampleDatabases db(folder);
    const QString wrongPassword = folder + QStringLiteral("/mariadb.kdbcfg");
    {
        QFile file(wrongPassword);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The config is written by hand in the connector's section format. The password is stored
        // through Encrypt with "-falsch" appended, so the server refuses the login.
        file.write(QStringLiteral("[Kladdeconnection]\r\nProviderName=MYSQL\r\nServer=%1\r\nPort=%2\r\nDatabase=%3\r\n"
                                  "Username=%4\r\nPassword=%5\r\n")
                       .arg(server.Host)
                       .arg(server.Port)
                       .arg(server.Database, server.User, Encrypt(server.Password + QStringLiteral("-falsch")))
                       .toLatin1());
    }
    // The server sees the client at the loopback address it is reached at.
    const QString error = ConnectorError(
        wrongPassword,
        QStringLiteral("Access denied for user '%1'@'%2' (using password: YES)").arg(server.User, server.Host));

    TMigrationWindow w(folder);
    w.Show();
    TDialogs::SetNextAnswers({mrOk});
    // The source is the valid sample, so the failure and the message concern only the destination.
    w.TestConnection(db.SourceCfg, wrongPassword);
    EXPECT_EQ(Messages(),
              QStringList{Box(mtError, QStringLiteral("Fehler beim Verbindungsaufbau zur Zieldatenbank: ") + error)});
    EXPECT_FALSE(w.Find<QPushButton>(QStringLiteral("btnStart"))->isEnabled());
}

// A successful test shows the options tab and fills its class list from the source database. No
// class is ticked.
TEST_F(MigrationConnectionTest, ASuccessfulTestOffersTheOptionsWithTheSourcesClasses)
{
    const QString folder = RunFolder(ScratchDir());
    const TSampleDatabases db(folder);
    TMigrationWindow w(folder);
    w.Show();
    TDialogs::SetNextAnswers({mrOk});
    w.TestConnection(db.SourceCfg, db.DestinationCfg);
    ASSERT_TRUE(w.TabShown(QStringLiteral("tsOptionen")));

    // The expected classes are read straight from the source's Versetzung table, in the same
    // order.
    const QStringList classes = QuerySQLite(db.Source, QStringLiteral("select Klasse from Versetzung order by Klasse"));
    ASSERT_FALSE(classes.isEmpty());
    EXPECT_EQ(w.Items(QStringLiteral("chlbxKlassen")), classes);
    EXPECT_TRUE(w.Ticked(QStringLiteral("chlbxKlassen")).isEmpty());

    // A second test reads the classes anew instead of adding them again.
    TDialogs::SetNextAnswers({mrOk});
    // A second test through the button must give the same list again, not twice the classes.
    w.Click(QStringLiteral("btnConnTest"));
    EXPECT_EQ(w.Items(QStringLiteral("chlbxKlassen")), classes);
}

// A table list naming only other tables never brings up the options tab, even after a successful
// test.
TEST_F(MigrationConnectionTest, WithAListOfOtherTablesTheOptionsAreNeverOffered)
{
    const QString folder = RunFolder(ScratchDir());
    {
        QFile list(folder + QStringLiteral("/Migration_Tabellen.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The list starts with a comment line and names only two catalogue tables, in the same
        // semicolon-separated form.
        list.write("// nur Kataloge\r\nK_Ort;#;+;ID;#;\r\nK_Religion;#;+;ID;#;\r\n");
    }
    const TSampleDatabases db(folder);
    TMigrationWindow w(folder);
    w.Show();
    TDialogs::SetNextAnswers({mrOk});
    w.TestConnection(db.SourceCfg, db.DestinationCfg);
    EXPECT_EQ(Messages(), QStringList{Box(mtInformation, QStringLiteral("Verbindungsaufbau erfolgreich"))});
    EXPECT_TRUE(w.Find<QPushButton>(QStringLiteral("btnStart"))->isEnabled());
    EXPECT_FALSE(w.TabShown(QStringLiteral("tsOptionen")));
    // The class list stays empty because the options were never filled.
    EXPECT_TRUE(w.Items(QStringLiteral("chlbxKlassen")).isEmpty());
}
