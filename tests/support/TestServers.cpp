/*
 * Turns the KEY=VALUE servers file into connection data for the MariaDB and Firebird test servers,
 * creates uniquely named throwaway databases on them, and configures project and Qt connections
 * from that data. Each lookup rereads the file through ReadSettings, checks the needed keys with
 * Require and converts them in ReadServer. The fresh-database functions then create a database
 * named by FreshName, over Qt's MySQL driver or by piping a statement into the Firebird isql
 * program. Every failure returns false with a readable reason in Why.
 */
#include "TestServers.h"

#include "TUniConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <atomic>

namespace {

using TSettings = QHash<QString, QString>;

// Reads the servers file: KEY=VALUE lines, the value being the rest of the line; # starts a comment.
bool ReadSettings(TSettings& Out, QString& Why)
{
    const QString path = qEnvironmentVariable("KLADDE_TEST_SERVERS");
    if (path.isEmpty()) {
        Why = QStringLiteral("KLADDE_TEST_SERVERS is not set (the tests run through ctest)");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Why = QStringLiteral("%1 is missing: the test servers were not started (scripts/test-servers start)").arg(path);
        return false;
    }
    // Out is cleared only once the file is open, so a failed read leaves earlier settings
    // untouched.
    Out.clear();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        // Lines without '=' or with an empty key are skipped; the value is everything after the
        // first '=', so "A=b=c" gives A -> "b=c", and nothing around '=' is trimmed.
        if (line.isEmpty() || line.startsWith(u'#') || eq <= 0)
            continue;
        // A later line with the same key replaces the earlier one.
        Out.insert(line.left(eq), line.mid(eq + 1));
    }
    return true;
}

bool Require(const TSettings& Settings, const QStringList& Keys, QString& Why)
{
    QStringList missing;
    for (const QString& key : Keys)
        if (Settings.value(key).isEmpty())
            missing << key;
    if (missing.isEmpty())
        return true;
    Why = QStringLiteral("%1 lacks %2").arg(qEnvironmentVariable("KLADDE_TEST_SERVERS"), missing.join(u", "));
    return false;
}

// Reads the server of the given key prefix ("MARIADB", "FIREBIRD") and, when wanted, more keys.
bool ReadServer(const QString& Prefix, TTestServer& Out, TSettings& Settings, QString& Why,
                const QStringList& MoreKeys = {})
{
    if (!ReadSettings(Settings, Why))
        return false;
    QStringList keys;
    for (const char* name : {"HOST", "PORT", "USER", "PASSWORD", "DATABASE"})
        keys << Prefix + u'_' + QLatin1String(name);
    // keys holds HOST, PORT, USER, PASSWORD, DATABASE in that order; the indices below rely on it.
    if (!Require(Settings, keys + MoreKeys, Why))
        return false;
    bool ok = false;
    const int port = Settings.value(keys[1]).toInt(&ok);
    // Rejects non-numbers and zero or negative values: "abc" and "0" both fail here.
    if (!ok || port <= 0) {
        Why = QStringLiteral("%1 is not a port: %2").arg(keys[1], Settings.value(keys[1]));
        return false;
    }
    Out.Host = Settings.value(keys[0]);
    Out.Port = port;
    Out.User = Settings.value(keys[2]);
    Out.Password = Settings.value(keys[3]);
    Out.Database = Settings.value(keys[4]);
    return true;
}

// "kt_<pid>_<n>": unique among the test processes of one run and the calls of one process.
QString FreshName()
{
    static std::atomic<int> next{0};
    // The pid separates concurrent test processes and the counter separates calls within one; the
    // first call in process 4242 gives "kt_4242_1".
    return QStringLiteral("kt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++next);
}

QString FirebirdLiteral(const QString& Text)
{
    // Doubles each single quote and wraps the text in quotes: it's becomes 'it''s'.
    QString quoted = Text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

bool TestMariaDB(TTestServer& Out, QString& Why)
{
    // The parsed settings are discarded; only the server's fields are returned.
    TSettings settings;
    return ReadServer(QStringLiteral("MARIADB"), Out, settings, Why);
}

bool TestFirebird(TTestServer& Out, QString& Why)
{
    TSettings settings;
    return ReadServer(QStringLiteral("FIREBIRD"), Out, settings, Why);
}

bool FreshMariaDBDatabase(TTestServer& Out, QString& Why)
{
    TTestServer server;
    if (!TestMariaDB(server, Why))
        return false;
    const QString name = FreshName();
    const QString connection = QStringLiteral("kladde-test-fresh-") + name;
    bool created = false;
    {
        QSqlDatabase db = AddQtDatabase(QStringLiteral("QMYSQL"), server, connection);
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
        if (!db.open()) {
            Why = QStringLiteral("MariaDB at %1:%2: %3").arg(server.Host).arg(server.Port).arg(db.lastError().text());
        } else {
            QSqlQuery query(db);
            // The name is spliced in unquoted, which works since FreshName yields only letters,
            // digits and underscores.
            created = query.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(name));
            if (!created)
                Why = QStringLiteral("CREATE DATABASE %1: %2").arg(name, query.lastError().text());
        }
    }
    // Runs on success and failure alike, so each attempt leaves no registered Qt connection
    // behind.
    QSqlDatabase::removeDatabase(connection);
    if (!created)
        return false;
    Out = server;
    Out.Database = name;
    return true;
}

bool FreshFirebirdDatabase(TTestServer& Out, QString& Why, const QString& Charset)
{
    TTestServer server;
    TSettings settings;
    if (!ReadServer(QStringLiteral("FIREBIRD"), server, settings, Why, {QStringLiteral("FIREBIRD_ISQL")}))
        return false;
    const QString path = QFileInfo(server.Database).absolutePath() + u'/' + FreshName() + QStringLiteral(".fdb");
    const QString remote = QStringLiteral("%1/%2:%3").arg(server.Host).arg(server.Port).arg(path);

    // Created through the server, so that the file belongs to the server process.
    QProcess isql;
    // Merged channels put every message in one buffer; the check below treats any output at all as
    // failure, along with an abnormal exit or a nonzero exit code.
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(settings.value(QStringLiteral("FIREBIRD_ISQL")), {QStringLiteral("-q")});
    if (!isql.waitForStarted(10000)) {
        Why = QStringLiteral("%1: %2").arg(isql.program(), isql.errorString());
        return false;
    }
    isql.write(
        QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 DEFAULT CHARACTER SET %4;\n")
            .arg(FirebirdLiteral(remote), FirebirdLiteral(server.User), FirebirdLiteral(server.Password), Charset)
            .toUtf8());
    // Closing stdin ends isql's input, so it exits after the one statement.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000)) {
        // After 60 seconds the process is killed and reaped before returning.
        isql.kill();
        isql.waitForFinished();
        Why = QStringLiteral("isql-fb did not finish creating %1").arg(remote);
        return false;
    }
    const QString output = QString::fromLocal8Bit(isql.readAll()).trimmed();
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 || !output.isEmpty()) {
        Why = QStringLiteral("CREATE DATABASE %1: %2").arg(remote, output);
        return false;
    }
    Out = server;
    Out.Database = path;
    return true;
}

bool FreshFirebirdDatabase(TTestServer& Out, QString& Why)
{
    // The two-argument form creates the database with character set UTF8.
    return FreshFirebirdDatabase(Out, Why, QStringLiteral("UTF8"));
}

void UseServer(TUniConnection& Conn, const QString& Provider, const TTestServer& Server)
{
    Conn.SetProviderName(Provider);
    Conn.SetServer(Server.Host);
    Conn.SetPort(Server.Port);
    Conn.SetDatabase(Server.Database);
    Conn.SetUsername(Server.User);
    Conn.SetPassword(Server.Password);
    Conn.SetLoginPrompt(false);
}

void UseFirebirdCharset(TUniConnection& Conn)
{
    Conn.SpecificOptions().SetValue(QStringLiteral("Interbase.Charset"), QStringLiteral("WIN1252"));
    Conn.SpecificOptions().SetValue(QStringLiteral("Interbase.UseUnicode"), QStringLiteral("True"));
}

void UseFirebirdServer(TUniConnection& Conn, const TTestServer& Server)
{
    UseServer(Conn, QStringLiteral("InterBase"), Server);
    UseFirebirdCharset(Conn);
}

QSqlDatabase AddQtDatabase(const QString& Driver, const TTestServer& Server, const QString& ConnectionName)
{
    // addDatabase with a name already in use replaces that connection; FreshMariaDBDatabase passes
    // a name unique per call.
    QSqlDatabase db = QSqlDatabase::addDatabase(Driver, ConnectionName);
    db.setHostName(Server.Host);
    db.setPort(Server.Port);
    db.setUserName(Server.User);
    db.setPassword(Server.Password);
    db.setDatabaseName(Server.Database);
    return db;
}

bool ServersRequired()
{
    // Only the exact value "1" counts; "true" or "yes" leave missing servers as skips.
    return qEnvironmentVariable("KLADDE_REQUIRE_SERVERS") == QLatin1String("1");
}
