/*
 * Maps each data-test database system to its display name and sets a connection up for a fresh
 * database of it: an SQLite file in the running test's scratch folder, or a new server database
 * through the test-server helpers.
 */
#include "DataTestDatabases.h"

#include "ScratchDir.h"
#include "TestServers.h"

#include <QAtomicInteger>

namespace {

} // namespace

std::string DataTestDBName(TDataTestDB Kind)
{
    switch (Kind) {
    case tdbSQLite: return "SQLite";
    case tdbMariaDB: return "MariaDB";
    case tdbFirebird: return "Firebird";
    }
    // Reached only for a value outside the enum.
    return "?";
}

bool SetupFreshDatabase(TDataTestDB Kind, TUniConnection& Conn, QString& Why)
{
    // Process-wide counter, never reset, so successive SQLite files get data-1.sqlite,
    // data-2.sqlite and so on, even across tests.
    static QAtomicInteger<int> next;
    TTestServer server;
    switch (Kind) {
    case tdbSQLite: {
        const QString folder = ScratchDir();
        if (folder.isEmpty()) {
            Why = QStringLiteral("no scratch folder");
            return false;
        }
        Conn.SetProviderName(QStringLiteral("SQLite"));
        Conn.SetDatabase(folder + QStringLiteral("/data-%1.sqlite").arg(++next));
        Conn.SpecificOptions().SetValue(QStringLiteral("SQLite.ForceCreateDatabase"), QStringLiteral("True"));
        Conn.SetLoginPrompt(false);
        return true;
    }
    case tdbMariaDB:
        if (!FreshMariaDBDatabase(server, Why))
            return false;
        UseServer(Conn, QStringLiteral("MySQL"), server);
        return true;
    case tdbFirebird:
        if (!FreshFirebirdDatabase(server, Why))
            return false;
        UseFirebirdServer(Conn, server);
        return true;
    }
    Why = QStringLiteral("unknown database system");
    return false;
}

void CopyConnectionSettings(const TUniConnection& From, TUniConnection& To)
{
    To.SetProviderName(From.ProviderName());
    To.SetServer(From.Server());
    To.SetPort(From.Port());
    To.SetDatabase(From.Database());
    To.SetUsername(From.Username());
    To.SetPassword(From.Password());
    To.SetLoginPrompt(false);
    // Copying the specific options also carries over creation and character-set options, so the
    // second connection opens the database the same way.
    To.SpecificOptions() = From.SpecificOptions();
}
