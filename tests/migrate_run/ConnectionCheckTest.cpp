// The connection test before a run: its messages, what it enables, and two configuration files
// that name the same database.

#include "RunTestSupport.h"
#include "ScratchDir.h"
#include "TestServers.h"
#include "TIniFile.h"
#include "uSameDatabase.h"

#include <QDir>
#include <QFile>

namespace {

// This is the section of the configuration file holding the connection keys, and every file
// written here uses it.
const QString Section = QStringLiteral("Kladdeconnection");

// A configuration file in the scratch folder with the given keys of the connection section.
QString ConfigFile(const QString& Name, const QList<QPair<QString, QString>>& Keys)
{
    // Each test writes its files fresh into the scratch folder, and the Name keeps the files of
    // one test apart.
    const QString file = ScratchDir() + u'/' + Name;
    TIniFile ini(file);
    for (const auto& [key, value] : Keys)
        ini.WriteString(Section, key, value);
    return file;
}

QString SqliteConfig(const QString& Name, const QString& Database)
{
    // The database file does not need to exist when the configuration is written; the
    // failed-connection test relies on that to name a missing file.
    return ConfigFile(Name, {{QStringLiteral("ProviderName"), QStringLiteral("SQLITE")},
                             {QStringLiteral("Database"), Database},
                             {QStringLiteral("Direct"), QStringLiteral("1")}});
}

class ConnectionCheck : public TRunTest
{
};

// Two cases leave one side empty and one names the same file twice. Each must give one error
// message with Start disabled, and the source must stay unconnected.
TEST_F(ConnectionCheck, MissingOrIdenticalFilesAreRefusedBeforeAnyConnection)
{
    const QString file = SqliteConfig(QStringLiteral("a.kdbcfg"), ScratchDir() + QStringLiteral("/a.sqlite"));
    const struct
    {
        QString Source;
        QString Destination;
        const char* Message;
    } cases[] = {
        {QString(), file, "Angaben unvollständig"},
        {file, QString(), "Angaben unvollständig"},
        {file, file, "Quelle und Ziel identisch"},
    };
    for (const auto& c : cases) {
        FFront->Messages.clear();
        // StartEnabled is switched on before each case so that each case must switch it off
        // itself.
        FFront->StartEnabled = true;
        EXPECT_FALSE(FRun->TestConnections(c.Source, c.Destination));
        EXPECT_EQ(FFront->MessageTexts(), QStringList({QString::fromUtf8(c.Message)}));
        EXPECT_EQ(FFront->Messages.first().Type, mtError);
        EXPECT_FALSE(FFront->StartEnabled);
        // The unconnected source shows that the refusal came before any connection was tried.
        EXPECT_FALSE(FRun->conSrc.Connected());
    }
}

TEST_F(ConnectionCheck, TwoFilesNamingTheSameDatabaseAreRefusedLikeOneFile)
{
    const QString folder = ScratchDir();
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("sub")));
    const QString database = folder + QStringLiteral("/schule.sqlite");
    // The link is made before the database file exists. It reaches the file once the copy lands at
    // that path.
    ASSERT_TRUE(QFile::link(database, folder + QStringLiteral("/verknuepft.sqlite")));
    const TTestDatabase real = EmptyDatabase(tdbSQLite);
    // The copy turns the empty SQLite database into a real file at the path both spellings lead
    // to.
    ASSERT_TRUE(QFile::copy(real.Settings->Database(), database));
    const QString source = SqliteConfig(QStringLiteral("quelle.kdbcfg"), database);
    // The sub/.. path and the symbolic link are two spellings of the one file, so both must be
    // refused like the same file named twice.
    for (const QString& other :
         {folder + QStringLiteral("/sub/../schule.sqlite"), folder + QStringLiteral("/verknuepft.sqlite")}) {
        FFront->Messages.clear();
        // ziel.kdbcfg is written again for each spelling. Its keys are overwritten, so only
        // Database changes between the rounds.
        EXPECT_FALSE(FRun->TestConnections(source, SqliteConfig(QStringLiteral("ziel.kdbcfg"), other)));
        EXPECT_EQ(FFront->MessageTexts(), QStringList({QStringLiteral("Quelle und Ziel identisch")}))
            << other.toStdString();
        EXPECT_FALSE(FRun->conSrc.Connected());
    }
}

TEST_F(ConnectionCheck, ServerDatabasesAreTheSameByServerPortAndNameWhateverTheLetterCase)
{
    TTestServer server;
    // This test needs a MariaDB test server and is skipped without one.
    KLADDE_REQUIRE_SERVER(TestMariaDB(server, why));
    auto config = [&](const QString& Name, const QString& Host, int Port, const QString& Database) {
        return ConfigFile(Name, {{QStringLiteral("ProviderName"), QStringLiteral("MYSQL")},
                                 {QStringLiteral("Server"), Host},
                                 {QStringLiteral("Port"), QString::number(Port)},
                                 {QStringLiteral("Database"), Database}});
    };
    // In these cases the host and database name in upper case still count as the same, while a
    // changed name or port counts as another database.
    const struct
    {
        const char* Name;
        QString Other;
        bool Same;
    } cases[] = {
        {"same in other letter case",
         config(QStringLiteral("b1.kdbcfg"), server.Host.toUpper(), server.Port, server.Database.toUpper()), true},
        {"another database", config(QStringLiteral("b2.kdbcfg"), server.Host, server.Port, server.Database + u'2'),
         false},
        {"another port", config(QStringLiteral("b3.kdbcfg"), server.Host, server.Port + 1, server.Database), false},
        {"the default port written as 0", config(QStringLiteral("b4.kdbcfg"), server.Host, 0, server.Database),
         server.Port == 3306},
    };
    // The test opens no connection itself. The two connectors only get their configuration files
    // before NameSameDatabase compares them.
    TUniConnection a;
    TUniConnection b;
    TKladdeConnector source(&a);
    TKladdeConnector destination(&b);
    source.SetConnectionFile(config(QStringLiteral("a.kdbcfg"), server.Host, server.Port, server.Database));
    for (const auto& c : cases) {
        destination.SetConnectionFile(c.Other);
        EXPECT_EQ(NameSameDatabase(source, destination), c.Same) << c.Name;
    }
}

TEST_F(ConnectionCheck, AFailedConnectionShowsTheConnectorsMessageForItsSide)
{
    const TTestDatabase good = EmptyDatabase(tdbSQLite);
    KLADDE_ASSERT_DATABASE(good);
    const QString missing = ScratchDir() + QStringLiteral("/fehlt.sqlite");
    const QString bad = SqliteConfig(QStringLiteral("fehlt.kdbcfg"), missing);
    // The reason is the connector's own text, and the run puts the side's German prefix in front
    // of it.
    const QString reason = QStringLiteral("The database file \"%1\" does not exist").arg(missing);

    EXPECT_FALSE(FRun->TestConnections(bad, good.ConfigFile));
    EXPECT_EQ(FFront->MessageTexts(),
              QStringList({QStringLiteral("Fehler beim Verbindungsaufbau zur Quelldatenbank: ") + reason}));
    FFront->Messages.clear();
    EXPECT_FALSE(FRun->TestConnections(good.ConfigFile, bad));
    EXPECT_EQ(FFront->MessageTexts(),
              QStringList({QStringLiteral("Fehler beim Verbindungsaufbau zur Zieldatenbank: ") + reason}));
    // The source is tried first, so when only the destination fails the source is left connected.
    EXPECT_TRUE(FRun->conSrc.Connected()) << "the source stays connected when only the destination failed";
    EXPECT_FALSE(FFront->StartEnabled);
}

TEST_F(ConnectionCheck, SuccessEnablesTheStartAndForAKladdeListShowsTheOptionsWithTheSourcesClasses)
{
    const TTestDatabase source = SampleDatabase(tdbSQLite, 10);
    KLADDE_ASSERT_DATABASE(source);
    const TTestDatabase destination = EmptyDatabase(tdbSQLite);
    // The run starts out with a Kladde list, and for such a list a successful check shows the
    // options and reads the classes.
    ASSERT_EQ(FRun->MigType(), mtKladde);
    EXPECT_TRUE(Connect(source, destination));
    EXPECT_EQ(FFront->MessageTexts(), QStringList({QStringLiteral("Verbindungsaufbau erfolgreich")}));
    EXPECT_EQ(FFront->Messages.first().Type, mtInformation);
    EXPECT_TRUE(FFront->StartEnabled);
    EXPECT_TRUE(FFront->OptionsVisible);
    EXPECT_FALSE(FFront->Selection.Classes.isEmpty());

    UseTableList({QStringLiteral("K_Ort;#;+;ID;#;")});
    ASSERT_EQ(FRun->MigType(), mtOther);
    // Classes is cleared here so that an empty list after the second Connect proves that no class
    // list was read for mtOther.
    FFront->Selection.Classes.clear();
    EXPECT_TRUE(Connect(source, destination));
    EXPECT_FALSE(FFront->OptionsVisible);
    EXPECT_TRUE(FFront->Selection.Classes.isEmpty()) << "no class list is read for other lists";
}

} // namespace
