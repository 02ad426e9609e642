// The program without a window never shows a server password in clear text: not when a
// connection fails for a wrong password or a wrong server, not in any output or file of the run.

#include "HeadlessTestSupport.h"
#include "SchemaTestSupport.h"
#include "ScratchDir.h"

#include <QDir>
#include <QFile>

namespace {

struct TSecretCase
{
    const char* Name;
    TDataTestDB Kind;
    // The password written into the file; empty: the right one.
    QString Password;
    // A port nothing listens on instead of the server's.
    bool WrongServer;
    bool AsSource;
    // What standard error begins with.
    QString Error;
};

class HeadlessSecrets : public THeadlessTest
{
};

TEST_F(HeadlessSecrets, NoOutputOfAFailedConnectionShowsThePassword)
{
    const QString wrong = QStringLiteral("Falsch-Geheim-4711");
    const TSecretCase cases[] = {
        {"MariaDB, wrong password", tdbMariaDB, wrong, false, true,
         QStringLiteral("Fehler: Fehler beim Verbindungsaufbau zur Quelldatenbank: ")},
        {"Firebird, wrong password", tdbFirebird, wrong, false, false,
         QStringLiteral("Fehler: Fehler beim Verbindungsaufbau zur Zieldatenbank: ")},
        {"MariaDB, wrong server", tdbMariaDB, QString(), true, false,
         QStringLiteral("Fehler: Fehler beim Verbindungsaufbau zur Zieldatenbank: ")},
        {"Firebird, wrong server", tdbFirebird, QString(), true, true,
         QStringLiteral("Fehler: Fehler beim Verbindungsaufbau zur Quelldatenbank: ")},
    };
    const TTestDatabase other = DatabaseWith(tdbSQLite, {QStringLiteral("create table T (ID integer primary key)")});
    KLADDE_ASSERT_DATABASE(other);
    WriteAppFile(QStringLiteral("Migration_Tabellen.txt"), {QStringLiteral("T;#;+;ID;#;")});
    for (const TSecretCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTestDatabase made = DatabaseWith(c.Kind, {QStringLiteral("create table T (ID integer primary key)")});
        KLADDE_ASSERT_DATABASE(made);
        TTestDatabase server = made;
        server.Settings = std::make_shared<TUniConnection>();
        CopyConnectionSettings(*made.Settings, *server.Settings);
        if (!c.Password.isEmpty())
            server.Settings->SetPassword(c.Password);
        if (c.WrongServer)
            server.Settings->SetPort(1);
        const QString secret = server.Settings->Password();
        ASSERT_FALSE(secret.isEmpty());
        server.ConfigFile = ScratchDir() + QStringLiteral("/falsch-%1.kdbcfg").arg(int(&c - cases));
        WriteConfigFile(server.ConfigFile, *server.Settings);

        const TRunResult run = RunProgram(c.AsSource ? Unattended(server, other) : Unattended(other, server));
        EXPECT_EQ(run.ExitCode, 2) << S(run.Err);
        EXPECT_TRUE(run.Err.startsWith(c.Error)) << S(run.Err);
        EXPECT_FALSE(run.Err.contains(secret)) << S(run.Err);
        EXPECT_FALSE(run.Out.contains(secret)) << S(run.Out);
        // Whatever the run left in its folder.
        for (const QFileInfo& file : QDir(FAppFolder).entryInfoList(QDir::Files)) {
            if (file.fileName() == QLatin1String("kladdemig") || file.suffix() == QLatin1String("db3"))
                continue;
            QFile f(file.filePath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_FALSE(f.readAll().contains(secret.toUtf8())) << S(file.fileName());
        }
    }
}

} // namespace
