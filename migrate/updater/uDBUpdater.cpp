/*
 * Opens the SQLite updater database read-only, reads its "App_Config_" settings and its "SQLData"
 * update scripts, and runs suitable scripts on the Kladde database named by a data module's
 * connector. It also keeps track of that database's version. Control passes from SetDMProvider or
 * ConnectToKladdeDB, which read the version, to ExecuteUpdate. ExecuteUpdate walks the scripts in
 * version order and hands each one to ExecuteUpdateScript, which executes it and then writes its
 * version through UpdateDBVersion. SQL failures are caught and kept in file-wide globals that
 * every instance shares. The SafeSQL forms also count them; the update run only replaces the text.
 */
#include "uDBUpdater.h"

#include "dmodProviders.h"
#include "EUniError.h"
#include "IntegerText.h"
#include "Platform.h"
#include "TDBSystem.h"
#include "TUserNotifier.h"
#include "utils.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace {

// Runs the statements of its lifetime with AutoCommit on, so that each one is in force before the
// next runs (a script uses the table an earlier one created, and Firebird sees a new table only
// once its transaction has committed) and the update lasts even when the migration stops before
// anything else commits. A transaction the caller opened still takes the statements in.
class TCommitEachStatement
{
public:
    // Keeps the connection's previous AutoCommit (false for a null connection) so the destructor
    // can put it back. Nesting two guards on one connection therefore restores the outer setting
    // last.
    explicit TCommitEachStatement(TUniConnection* Connection)
        : FConnection(Connection), FAutoCommit(Connection && Connection->AutoCommit())
    {
        if (FConnection)
            FConnection->SetAutoCommit(true);
    }
    ~TCommitEachStatement()
    {
        if (FConnection)
            FConnection->SetAutoCommit(FAutoCommit);
    }
    TCommitEachStatement(const TCommitEachStatement&) = delete;
    TCommitEachStatement& operator=(const TCommitEachStatement&) = delete;

private:
    // Not owned; null makes both the constructor and the destructor do nothing.
    TUniConnection* FConnection;
    bool FAutoCommit;
};

// The pass phrase behind the key of the encrypted updater database; every program that writes
// or reads that form uses the same one.
constexpr char PassPhrase[] = "Schema steps: small, safe; sure then onward";
// Pins the phrase length to 43 characters, so EncryptionKey always yields 43 numbers and an edit
// to the phrase must also edit this check.
static_assert(sizeof(PassPhrase) - 1 == 43);

// The error record shared by every updater of the program.
QString GLastError;
// Raised only through RecordCountedError, so failures reported through RecordError alone leave it
// unchanged.
int GErrorCount = 0;

// Replaces the last text without counting; ExecuteUpdateScript and UpdateDBVersion report their
// failures this way.
void RecordError(const QString& Text)
{
    GLastError = Text;
}

void RecordCountedError(const Exception& E)
{
    ++GErrorCount;
    // The text is the exception's class name, a blank, then its message.
    RecordError(E.ClassName() + u' ' + E.Message());
}

// The program folder as an installation registered it for the user: the value
// "Programmverzeichnis" directly under HKEY_CURRENT_USER\Software. Systems without a registry
// register nothing.
QString RegisteredProgramFolder()
{
#ifdef Q_OS_WIN
    // With the native format on Windows, QSettings reads this path from the registry. A missing
    // value gives an empty string, which DatabaseFilename treats as "not registered".
    return QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat)
        .value(QStringLiteral("Programmverzeichnis"))
        .toString();
#else
    return {};
#endif
}

QString IncludeTrailingPathDelimiter(const QString& Folder)
{
    // Appends PathDelim only when Folder does not already end in it, so applying it twice changes
    // nothing.
    return Folder.endsWith(PathDelim) ? Folder : Folder + PathDelim;
}

bool FileExists(const QString& FileName)
{
    // False both for a missing path and for a directory.
    return QFileInfo(FileName).isFile();
}

const QString KladdeVersionSQL = QStringLiteral("SELECT * FROM Kladde_Verwaltung");
const QString VersionField = QStringLiteral("Version3");

} // namespace

// The order matters. Connect runs on the read-only settings first and raises when the file cannot
// be opened. Only then is existence checked, and TryConnectToUnencryptedDB reconnects with its own
// options.
TDBUpdater::TDBUpdater(const QString& dbfn)
{
    // An empty dbfn leaves FDatabaseFilename empty, so DatabaseFilename below derives and stores
    // the default.
    if (!dbfn.isEmpty())
        FDatabaseFilename = dbfn;
    FConSQLite = std::make_unique<TUniConnection>();
    FConSQLite->SetProviderName(QStringLiteral("SQLite"));
    FConSQLite->SpecificOptions().SetValue(QStringLiteral("ConnectMode"), QStringLiteral("cmReadOnly"));
    FConSQLite->SpecificOptions().SetValue(QStringLiteral("Direct"), QStringLiteral("True"));
    FConSQLite->SetDatabase(DatabaseFilename());
    FConSQLite->SetLoginPrompt(false);
    // The layer sorts nothing in memory, so there is no sort type to choose, and its SQLite
    // provider needs no component of its own.
    FConSQLite->Connect();

    if (!FileExists(DatabaseFilename()))
        NotifyUser(QStringLiteral("Database not found"), nkPlain);
    else if (!TryConnectToUnencryptedDB())
        NotifyUser(QStringLiteral("Cannot connect to database"), nkPlain);
}

TDBUpdater::~TDBUpdater() = default;

QString TDBUpdater::DatabaseFilename()
{
    if (FDatabaseFilename.isEmpty()) {
        const QString registered = RegisteredProgramFolder();
        // The registered folder counts only when it names an existing directory. "Keytabs" is
        // appended to it as it stands, but to the program folder only after a delimiter.
        const QString folder = !registered.isEmpty() && QFileInfo(registered).isDir()
                                   ? registered + QStringLiteral("Keytabs")
                                   : IncludeTrailingPathDelimiter(AppDir()) + QStringLiteral("Keytabs");
        FDatabaseFilename = IncludeTrailingPathDelimiter(folder) + QStringLiteral("DBUpdater.db3");
    }
    return FDatabaseFilename;
}

QString TDBUpdater::LastError()
{
    return GLastError;
}

int TDBUpdater::ErrorCount()
{
    return GErrorCount;
}

bool TDBUpdater::TryConnect(const QString& AAlgorithm, const QString& AKey, const QString& AProbeSQL)
{
    // The query is made before Disconnect, but it is bound to FConSQLite rather than to one
    // session, so it runs on the reconnected database.
    std::unique_ptr<TUniQuery> query = GetQuery();
    try {
        FConSQLite->Disconnect();
        FConSQLite->SetDatabase(DatabaseFilename());
        TProviderOptions& options = FConSQLite->SpecificOptions();
        options.SetValue(QStringLiteral("EncryptionAlgorithm"), AAlgorithm);
        options.SetValue(QStringLiteral("EncryptionKey"), AKey);
        options.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("False"));
        options.SetValue(QStringLiteral("Direct"), QStringLiteral("True"));
        FConSQLite->Connect();
        // The probe's result is ignored: a failing probe is recorded and counted by SafeSQL, and
        // the method still returns true. Only an exception from setting options or connecting
        // gives false.
        SafeSQL(*query, AProbeSQL);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool TDBUpdater::TryConnectToUnencryptedDB()
{
    return TryConnect(QStringLiteral("leDefault"), QString(), QStringLiteral("select * from App_Config_"));
}

bool TDBUpdater::TryConnectToEncryptedDB()
{
    return TryConnect(QStringLiteral("leBlowfish"), EncryptionKey(), QStringLiteral("select * from AppData"));
}

QString TDBUpdater::EncryptionKey()
{
    QString key;
    // sizeof includes the terminating NUL, so the loop starts at the last real character. For a
    // phrase "AB", sizeof is 3 and i runs 1, 0, giving "66;65;". The cast to unsigned char keeps
    // characters above 127 positive.
    for (int i = int(sizeof(PassPhrase)) - 2; i >= 0; --i)
        key += QString::number(int(static_cast<unsigned char>(PassPhrase[i]))) + u';';
    return key;
}

std::unique_ptr<TUniQuery> TDBUpdater::GetQuery()
{
    return std::make_unique<TUniQuery>(FConSQLite.get());
}

std::unique_ptr<TUniQuery> TDBUpdater::GetQuery(const QString& SQL)
{
    std::unique_ptr<TUniQuery> query = GetQuery();
    SafeSQL(*query, SQL);
    return query;
}

bool TDBUpdater::SafeSQL(TUniQuery& AQuery, bool AOpen)
{
    try {
        if (AOpen) {
            // Close before Open makes a query that is already active run its statement again
            // instead of keeping its old rows.
            AQuery.Close();
            AQuery.Open();
        } else {
            AQuery.ExecSQL();
        }
        return true;
    } catch (const Exception& E) {
        RecordCountedError(E);
        return false;
    }
}

bool TDBUpdater::SafeSQL(TUniQuery& AQuery, const QString& SQL)
{
    try {
        AQuery.Close();
        AQuery.SetSQL(SQL);
    } catch (const Exception& E) {
        RecordCountedError(E);
        return false;
    }
    // This form always opens; statements without result rows go through the SQL-only form, which
    // executes.
    return SafeSQL(AQuery, true);
}

bool TDBUpdater::SafeSQL(const QString& SQL)
{
    std::unique_ptr<TUniQuery> query = GetQuery();
    query->SetSQL(SQL);
    return SafeSQL(*query, false);
}

QString TDBUpdater::GetField(const QString& SQL, const QString& FieldName)
{
    std::unique_ptr<TUniQuery> query = GetQuery(SQL);
    // Reads the current row, which is the first after opening. This is where a failed open or a
    // missing field raises, because nothing here catches.
    return query->FieldByName(FieldName).AsString();
}

int TDBUpdater::GetFieldInt(const QString& SQL, const QString& FieldName, int DefaultValue)
{
    int value = DefaultValue;
    // TryStrToInt writes into value only on success; the ternary still returns DefaultValue on
    // failure.
    return TryStrToInt(GetField(SQL, FieldName), value) ? value : DefaultValue;
}

int TDBUpdater::GetLastInsertID()
{
    std::unique_ptr<TUniQuery> query = GetQuery(QStringLiteral("select last_insert_rowid()"));
    try {
        // A result without columns and a failing conversion both give -1.
        if (query->FieldCount() == 0)
            return -1;
        return query->Fields(0)->AsInteger();
    } catch (const Exception&) {
        return -1;
    }
}

int TDBUpdater::GetIntProperty(const QString& APropertyName, int ADefaultValue, bool ASaveDefaultValue)
{
    std::unique_ptr<TUniQuery> query =
        GetQuery(QStringLiteral("SELECT Value_I FROM App_Config_ WHERE Key_=") + QuotedStr(APropertyName));
    // An inactive query, meaning the SELECT failed and was recorded, is treated like a missing key
    // and falls back to the default.
    if (query->Active() && !query->Eof())
        return query->FieldByName(QStringLiteral("Value_I")).AsInteger();
    if (ASaveDefaultValue)
        SetIntProperty(APropertyName, ADefaultValue, true);
    return ADefaultValue;
}

void TDBUpdater::SetIntProperty(const QString& APropertyName, int AValue, bool AInsert)
{
    // The name is quoted with QuotedStr; the value is a plain number. Failures are recorded and
    // counted by SafeSQL and not returned.
    if (AInsert)
        SafeSQL(QStringLiteral("INSERT INTO App_Config_ (Key_, Value_I) VALUES (") + QuotedStr(APropertyName)
                + QStringLiteral(", ") + QString::number(AValue) + u')');
    else
        SafeSQL(QStringLiteral("UPDATE App_Config_ SET Value_I=") + QString::number(AValue)
                + QStringLiteral(" WHERE Key_=") + QuotedStr(APropertyName));
}

int TDBUpdater::GetVersion(int N)
{
    return GetIntProperty(QStringLiteral("Version") + QString::number(N), 0, false);
}

void TDBUpdater::SetVersion(int N, int Value)
{
    const QString key = QStringLiteral("Version") + QString::number(N);
    // -9999 stands for "absent", also when it is the stored value.
    SetIntProperty(key, Value, GetIntProperty(key, -9999, false) == -9999);
}

QString TDBUpdater::strIDorNull(int AID)
{
    // Example: 0 and -3 both give null, and 42 gives "42".
    return AID <= 0 ? QStringLiteral("null") : QString::number(AID);
}

QString TDBUpdater::strQuote(const QString& AValue)
{
    return u'\'' + AValue + u'\'';
}

QString TDBUpdater::dateQuote(const QDateTime& AValue, const QString& AFormat)
{
    // QLocale() is the default locale at call time, so month or day names in AFormat follow it.
    return u'\'' + QLocale().toString(AValue, AFormat) + u'\'';
}

// --- The update run ------------------------------------------------------------------------

QString TDBUpdater::ProviderName(TDBProviderType AType)
{
    return DBSystem(AType).ScriptType;
}

void TDBUpdater::SetDMProvider(TdmProvider* Value)
{
    // Setting the same module again skips the re-read, so DBVersion keeps any version
    // UpdateDBVersion wrote.
    if (Value == FDMProvider)
        return;
    FDMProvider = Value;
    ReadKladdeDBVersion();
}

TUniConnection* TDBUpdater::TargetConnection() const
{
    if (!FDMProvider || !FDMProvider->KladdeConnector())
        return nullptr;
    return FDMProvider->KladdeConnector()->Connection();
}

// The version is kept in the database that the scripts change, so it is read and written on the
// connector's connection, not on the module's own conKladde: during a migration only the
// connector points at the destination. The module's GetDataset and SafeSQL_Open keep the failed
// query recorded in the module, as for its own queries.
std::unique_ptr<TUniQuery> TDBUpdater::OpenVersionTable()
{
    TUniConnection* connection = TargetConnection();
    if (!connection)
        return nullptr;
    std::unique_ptr<TUniQuery> query = FDMProvider->GetDataset(connection);
    FDMProvider->SafeSQL_Open(*query, KladdeVersionSQL);
    return query;
}

void TDBUpdater::ReadKladdeDBVersion()
{
    std::unique_ptr<TUniQuery> query = OpenVersionTable();
    // The field is null when there is no target connection, when the SELECT failed to open, or
    // when the table lacks the column.
    TField* field = query ? query->FindField(VersionField) : nullptr;
    // A version that cannot be read, NULL or empty one included, counts as 0.0.0.0, also when an
    // earlier reading left another version here.
    FDBVersion = TDBVersion();
    FDBVersion.FromString(field ? field->AsString() : QStringLiteral("0.0.0.0"));
}

bool TDBUpdater::ExecuteUpdate(bool AIgnoreErrors)
{
    // Without a data module or connector the undefined provider's name is used, so only rows whose
    // DBType matches that name or "All" are selected.
    const QString provider = FDMProvider && FDMProvider->KladdeConnector()
                                 ? ProviderName(FDMProvider->KladdeConnector()->DBProviderType())
                                 : ProviderName(dbpUndefined);
    std::unique_ptr<TUniQuery> query =
        GetQuery(QStringLiteral("SELECT * FROM SQLData WHERE DBType in ('All', '") + provider
                 + QStringLiteral("') ORDER BY Version1, Version2, Version3, Version4"));
    bool result = false;
    TDBVersion rowVersion;
    for (; !query->Eof(); query->Next()) {
        // A non-zero "Ignore" skips the row even when its version would be due.
        if (query->FieldByName(QStringLiteral("Ignore")).AsInteger() > 0)
            continue;
        rowVersion.FromQuery(*query);
        // Each script run writes its version into FDBVersion through ExecuteUpdateScript. Each row
        // is therefore compared with the version the previous script left, not with the one read
        // before the loop.
        if (!rowVersion.IsOlderAs(FDBVersion))
            continue;
        // The script is fetched again by ID on ConSQLite, while this query stays open on the same
        // connection.
        result = ExecuteUpdateScript(query->FieldByName(QStringLiteral("ID")).AsInteger(), true);
        // With AIgnoreErrors the loop goes on, and result keeps only the last script's outcome.
        // Example: a failed script followed by a successful one gives true.
        if (!AIgnoreErrors && !result)
            return false;
    }
    return result;
}

bool TDBUpdater::ExecuteUpdateScript(int AScriptID, bool AAutoUpdateVersion)
{
    std::unique_ptr<TUniQuery> query =
        GetQuery(QStringLiteral("SELECT * FROM SQLData WHERE ID=") + QString::number(AScriptID));
    if (query->Eof())
        return false;
    // Moving past the first row and finding Eof proves the ID is unique; First then returns to
    // that row for reading.
    query->Next();
    if (!query->Eof())
        return false;
    query->First();

    const QString dbType = query->FieldByName(QStringLiteral("DBType")).AsString().toUpper();
    TDBVersion scriptVersion;
    scriptVersion.FromQuery(*query);
    const TKladdeConnector* connector = FDMProvider ? FDMProvider->KladdeConnector() : nullptr;
    // Both sides are upper-cased, so DBType is matched without regard to case; "all" and "All"
    // both pass.
    const QString provider = ProviderName(connector ? connector->DBProviderType() : dbpUndefined).toUpper();
    if (dbType != QLatin1String("ALL") && dbType != provider) {
        RecordError(QStringLiteral("Wrong Database type"));
        return false;
    }
    const bool result = ExecuteUpdateScript(query->FieldByName(QStringLiteral("SQLText")).AsString());
    // The version is written whether or not the script succeeded. Once that write succeeds,
    // FDBVersion has moved past a failed script too.
    if (AAutoUpdateVersion)
        UpdateDBVersion(scriptVersion.ToString());
    return result;
}

bool TDBUpdater::ExecuteUpdateScript(const QString& SQL)
{
    try {
        TUniConnection* connection = TargetConnection();
        // Thrown into the handler below, so a missing target is recorded like any execution
        // failure.
        if (!connection)
            throw EUniError(QStringLiteral("No database to update"));
        // The guard's scope ends with the try block, so AutoCommit is restored both after success
        // and when ExecSQL raises.
        const TCommitEachStatement commitEach(connection);
        connection->ExecSQL(SQL);
        return true;
    } catch (const Exception& E) {
        RecordError(E.ClassName() + u' ' + E.Message());
        return false;
    }
}

bool TDBUpdater::UpdateDBVersion(const QString& ANewVersion)
{
    try {
        std::unique_ptr<TUniQuery> query = OpenVersionTable();
        // Missing table, missing column and missing target all give false without a recorded
        // error.
        if (!query || !query->FindField(VersionField))
            return false;
        // Some servers cannot run a statement while a result of the same connection is open.
        query->Close();
        const TCommitEachStatement commitEach(TargetConnection());
        // The statement has no WHERE clause, so every row of the table receives the version.
        // ANewVersion goes between the quotes unchanged.
        TargetConnection()->ExecSQL(QStringLiteral("UPDATE Kladde_Verwaltung SET Version3='") + ANewVersion + u'\'');
        // FDBVersion changes only after the write succeeded, so a failed write leaves the old
        // version in force.
        FDBVersion.FromString(ANewVersion);
        return true;
    } catch (const Exception&) {
        RecordError(QStringLiteral("Cannot update Kladde_Verwaltung.Version3 to version ") + ANewVersion);
        return false;
    }
}

void TDBUpdater::CreateDBProvider()
{
    // A module made by an earlier call is destroyed here. FDMProvider is set directly instead of
    // through SetDMProvider, so no version is read.
    FOwnDMProvider = std::make_unique<TdmProvider>();
    FDMProvider = FOwnDMProvider.get();
    TKladdeConnector* connector = FDMProvider->KladdeConnector();
    connector->SetConnectionFile(QString());
    connector->SetConnectionString(QString());
    connector->Connection()->SetConnectString(QString());
}

bool TDBUpdater::ConnectToKladdeDB()
{
    // Requires a data module; with none, the call dereferences null.
    const bool connected = FDMProvider->KladdeConnector()->Connect();
    // The version is read even when connecting failed; an unreadable version then counts as
    // 0.0.0.0.
    ReadKladdeDBVersion();
    return connected;
}
