/*
 * Describes each database system the behaviour suite runs on: how to get a fresh connection to it,
 * the DDL of T where it writes, the table the reading behaviours expect, and the exact message and
 * native code it gives for each deliberate mistake. LayerTargets() builds the list once, and the
 * test parameters are indices into it. SQLite gets a new file in a process-wide temporary folder
 * on each setup, MariaDB and Firebird get fresh databases from the test-server helpers, and each
 * Access target gets a new copy of its fixture file. SQL Server is listed as unavailable, with no
 * setup and no answers.
 */
#include "LayerTargets.h"

#include "AccessFixtures.h"
#include "TestServers.h"
#include "TUniQuery.h"

#include <QAtomicInteger>
#include <QTemporaryDir>

namespace {

// A function-local static: created on first use and removed at process exit, so the files outlive
// every test.
QTemporaryDir& SqliteFolder()
{
    static QTemporaryDir dir;
    return dir;
}

QTemporaryDir& AccessFolder()
{
    static QTemporaryDir dir;
    return dir;
}

bool SetupSqlite(TUniConnection& Conn, QString& Why)
{
    // The atomic counter makes each setup use a new name (layer-1.sqlite, layer-2.sqlite, ...), so
    // every behaviour starts from an empty file; ForceCreateDatabase lets the provider create that
    // file, and Why is never set because this setup always succeeds.
    static QAtomicInteger<int> next;
    Conn.SetProviderName(QStringLiteral("SQLite"));
    Conn.SetDatabase(SqliteFolder().filePath(QStringLiteral("layer-%1.sqlite").arg(++next)));
    Conn.SpecificOptions().SetValue(QStringLiteral("SQLite.ForceCreateDatabase"), QStringLiteral("True"));
    Conn.SetLoginPrompt(false);
    return true;
}

bool SetupMariaDB(TUniConnection& Conn, QString& Why)
{
    TTestServer server;
    // On failure, the helper fills Why, which SetUp reports as the reason for a failure or skip.
    if (!FreshMariaDBDatabase(server, Why))
        return false;
    UseServer(Conn, QStringLiteral("MySQL"), server);
    return true;
}

bool SetupFirebird(TUniConnection& Conn, QString& Why)
{
    TTestServer server;
    if (!FreshFirebirdDatabase(server, Why))
        return false;
    UseFirebirdServer(Conn, server);
    return true;
}

// Opens a fresh copy of the fixture File, as the programs open an Access file.
std::function<bool(TUniConnection&, QString&)> SetupAccess(const QString& File)
{
    // File is captured by value; each call makes a new copy, so no behaviour sees another's
    // changes to the fixture.
    return [File](TUniConnection& Conn, QString& Why) {
        Conn.SetProviderName(QStringLiteral("Access"));
        Conn.SetDatabase(AccessFixtureCopy(AccessFolder(), File));
        Conn.SetUsername(QStringLiteral("Administrator"));
        Conn.SetPassword(QStringLiteral("wombel"));
        Conn.SetLoginPrompt(false);
        return true;
    };
}

// T as the systems that write describe it, whatever their DDL.
TKnownTable SuiteTable()
{
    // In TKnownTable order: table T, its columns, key ID, OrderBy ID and Shown Name. Rows is empty
    // and NullRow is null because the behaviours write their own rows. NullFields lists every
    // column except ID and Name. The rule maps native "Bigint" on Big to ftInteger, holding 5.
    return {
        QStringLiteral("T"),
        {{"ID", ftInteger, 0, std::nullopt},
         {"Name", ftWideString, 50, true},
         {"Note", ftWideMemo, 0, false},
         {"Big", ftLargeint, 0, std::nullopt},
         {"F", ftFloat, 0, std::nullopt},
         {"Amount", ftBCD, 0, std::nullopt},
         {"D", ftDate, 0, std::nullopt},
         {"DT", ftDateTime, 0, std::nullopt},
         {"Flag", ftBoolean, 0, std::nullopt},
         {"Pic", ftBlob, 0, std::nullopt},
         {"Small", ftSmallint, 0, std::nullopt}},
        {QStringLiteral("ID")},
        QStringLiteral("ID"),
        QStringLiteral("Name"),
        {},
        QVariant(),
        {QStringLiteral("Note"), QStringLiteral("Big"), QStringLiteral("F"), QStringLiteral("Amount"),
         QStringLiteral("D"), QStringLiteral("DT"), QStringLiteral("Flag"), QStringLiteral("Pic"),
         QStringLiteral("Small")},
        QStringLiteral("Bigint"),
        QStringLiteral("Big"),
        ftInteger,
        5,
    };
}

// SQLite answers the same through an Access file's copy, except that nothing is written there.
TDatabaseAnswer SqliteAnswer(TMistake Mistake, TUniConnection& Conn)
{
    switch (Mistake) {
    case mkSyntax: return {QStringLiteral("near \"selec\": syntax error"), 1};
    case mkMissingTable: return {QStringLiteral("no such table: NoSuchTable"), 1};
    case mkDuplicateKey: return {QStringLiteral("UNIQUE constraint failed: T.ID"), 1555};
    case mkNullRequired: return {QStringLiteral("NOT NULL constraint failed: T.Name"), 1299};
    case mkExistingTable: return {QStringLiteral("table T already exists"), 1};
    }
    // A mistake outside the enum gives an empty message and code 0.
    return {};
}

TDatabaseAnswer AccessAnswer(TMistake Mistake, TUniConnection& Conn)
{
    switch (Mistake) {
    case mkSyntax:
    // Access writes nothing here, so every change-related mistake gets the same refusal, naming
    // the copied file and using the default code 0.
    case mkMissingTable: return SqliteAnswer(Mistake, Conn);
    case mkDuplicateKey:
    case mkNullRequired:
    case mkExistingTable:
        return {QStringLiteral("Access files can only be read on this system; the change was not made to %1")
                    .arg(Conn.Database())};
    }
    return {};
}

TDatabaseAnswer MariaDBAnswer(TMistake Mistake, TUniConnection& Conn)
{
    switch (Mistake) {
    case mkSyntax:
        return {QStringLiteral("You have an error in your SQL syntax; check the manual that corresponds to your "
                               "MariaDB server version for the right syntax to use near 'selec * fron T' at line 1"),
                1064};
    // The message contains the fresh database's name, so it is built from the connection each
    // time.
    case mkMissingTable: return {QStringLiteral("Table '%1.NoSuchTable' doesn't exist").arg(Conn.Database()), 1146};
    case mkDuplicateKey: return {QStringLiteral("Duplicate entry '1' for key 'PRIMARY'"), 1062};
    case mkNullRequired: return {QStringLiteral("Field 'Name' doesn't have a default value"), 1364};
    case mkExistingTable: return {QStringLiteral("Table 'T' already exists"), 1050};
    }
    return {};
}

// Firebird names T's primary key constraint itself ("INTEG_2").
QString FirebirdPrimaryKeyOfT(TUniConnection& Conn)
{
    TUniQuery q(&Conn);
    // trim() drops the padding of Firebird's fixed-length system-table columns, so the name fits
    // into the message exactly.
    q.SetSQL(QStringLiteral("select trim(RDB$CONSTRAINT_NAME) as N from RDB$RELATION_CONSTRAINTS "
                            "where RDB$RELATION_NAME = 'T' and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    q.Open();
    return q.FieldByName(QStringLiteral("N")).AsString();
}

// Qt's Firebird driver joins the lines of the server's status vector with " - ".
TDatabaseAnswer FirebirdAnswer(TMistake Mistake, TUniConnection& Conn)
{
    switch (Mistake) {
    case mkSyntax:
        return {QStringLiteral("Dynamic SQL Error - SQL error code = -104 - Token unknown - line 1, column 1 - selec"),
                -104};
    case mkMissingTable:
        return {QStringLiteral(
                    "Dynamic SQL Error - SQL error code = -204 - Table unknown - NOSUCHTABLE - At line 1, column 15"),
                -204};
    case mkDuplicateKey:
        return {QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"%1\" on table \"T\" - "
                               "Problematic key value is (\"ID\" = 1)")
                    .arg(FirebirdPrimaryKeyOfT(Conn)),
                -803};
    case mkNullRequired:
        // Firebird stores the unquoted column Name in upper case, so the message names "NAME".
        return {QStringLiteral("validation error for column \"T\".\"NAME\", value \"*** null ***\""), -625};
    case mkExistingTable:
        // Refused only when the change is committed.
        return {QStringLiteral("unsuccessful metadata update - CREATE TABLE T failed - Table T already exists"), -607};
    }
    return {};
}

} // namespace

const std::vector<TLayerTarget>& LayerTargets()
{
    // Built once on first call; the order fixes each target's parameter index. Fields follow
    // TLayerTarget: Name, Unavailable, ReadOnly, Setup, CreateTable, Table, Answer. The SQL Server
    // entry's null Setup and Answer are never called, because SetUp skips an unavailable target
    // first.
    static const std::vector<TLayerTarget> targets = {
        {QStringLiteral("SQLite"), QString(), QString(), SetupSqlite,
         QStringLiteral("create table T (ID integer primary key, Name varchar(50) not null, Note text, Big bigint, "
                        "F double, Amount decimal(10,4), D date, DT datetime, Flag boolean, Pic blob, Small smallint)"),
         SuiteTable(), SqliteAnswer},
        {QStringLiteral("MariaDB"), QString(), QString(), SetupMariaDB,
         QStringLiteral("create table T (ID int primary key, Name varchar(50) not null, Note text, Big bigint, "
                        "F double, Amount decimal(10,4), D date, DT datetime, Flag tinyint(1), Pic longblob, "
                        "Small smallint) engine=InnoDB default charset=utf8mb4"),
         SuiteTable(), MariaDBAnswer},
        {QStringLiteral("Firebird"), QString(), QString(), SetupFirebird,
         QStringLiteral("create table T (ID integer not null primary key, Name varchar(50) not null, "
                        "Note blob sub_type text, Big bigint, F double precision, Amount decimal(10,4), D date, "
                        "DT timestamp, Flag boolean, Pic blob, Small smallint)"),
         SuiteTable(), FirebirdAnswer},
        {QStringLiteral("SQLServer"),
         QStringLiteral("SQL Server: no server on this machine; the layer reaches it through ODBC with FreeTDS"),
         QString(), nullptr, QString(), TKnownTable(), nullptr},
        {QStringLiteral("AccessMdb"), QString(), QStringLiteral("Access files are read-only on this system"),
         SetupAccess(QStringLiteral("DateTestDatabase.mdb")), QString(), DateTestTable(), AccessAnswer},
        {QStringLiteral("AccessAccdb"), QString(), QStringLiteral("Access files are read-only on this system"),
         SetupAccess(QStringLiteral("ASampleDatabase.accdb")), QString(), AssetItemsTable(), AccessAnswer},
    };
    return targets;
}
