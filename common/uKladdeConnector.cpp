/*
 * Configures and opens one TUniConnection for the Kladde database formats. SetConnectionFile,
 * SetConnectionString and SetADOConnectionString fill the connector's fields and push them onto
 * the connection. Provider name, credentials and specific options are chosen by the provider type
 * derived from the format. Connect then closes and reopens the connection: SQLite takes its own
 * key-then-plain path, and for other formats the layer's Exception is caught into FErrMsg. The
 * constructor installs a BeforeConnect handler that extends the connect string for some formats,
 * and the destructor removes it only while it is still this connector's.
 */
#include "uKladdeConnector.h"

#include "Exception.h"
#include "Platform.h"
#include "TConnectionFile.h"
#include "TDBSystem.h"
#include "TUniConnection.h"
#include "uCrypt.h"
#include "uKladdePassword.h"
#include "utils.h"

#include <QStringList>

namespace {

// The extension of a file name with its dot, "" when it has none. Both path delimiters count:
// configuration files written on Windows hold backslash paths on every system.
QString ExtractFileExt(const QString& FileName)
{
    const qsizetype dot = FileName.lastIndexOf(u'.');
    const qsizetype delim = qMax(FileName.lastIndexOf(u'\\'), FileName.lastIndexOf(u'/'));
    // A dot before the last delimiter belongs to a folder name: for "C:\a.b\db" the dot at 4 lies
    // below the delimiter at 6, giving ""; for "db.mdb" the dot at 2 exceeds the missing
    // delimiter's -1, giving ".mdb".
    return dot > delim ? FileName.mid(dot) : QString();
}

// The value of Name in "Name=Value" lines: the text after the first "=" of the first line whose
// name matches without regard to case; empty when no line has that name.
QString ValueOf(const QStringList& Lines, const QString& Name)
{
    for (const QString& line : Lines) {
        const qsizetype eq = line.indexOf(u'=');
        // Only the part before the first "=" is compared, and it is not trimmed: "provider=x"
        // matches Name "Provider", but "Data Source = x" does not match "Data Source". Lines
        // without "=" are skipped.
        if (eq >= 0 && QStringView(line).first(eq).compare(Name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

// Sets the connection's LoginPrompt to false when it goes out of scope, also on an error.
class TLoginPromptOff
{
public:
    // Conn must not be null, since the destructor calls through it without a check.
    explicit TLoginPromptOff(TUniConnection* Conn) : FConn(Conn) {}
    ~TLoginPromptOff() { FConn->SetLoginPrompt(false); }
    TLoginPromptOff(const TLoginPromptOff&) = delete;
    TLoginPromptOff& operator=(const TLoginPromptOff&) = delete;

private:
    TUniConnection* FConn;
};

} // namespace

QString DBProviderTypeName(TDBProviderType Value)
{
    return DBSystem(Value).MemberName;
}

TKladdeConnector::TKladdeConnector(TUniConnection* aconn) : FConn(aconn)
{
    // The handler holds only this; the destructor finds it again by asking the stored callable for
    // a TBeforeConnectHandler.
    if (FConn)
        FConn->BeforeConnect = TBeforeConnectHandler{this};
}

TKladdeConnector::~TKladdeConnector()
{
    if (FConn) {
        const auto* handler = FConn->BeforeConnect.target<TBeforeConnectHandler>();
        // The Owner check keeps a second connector bound to the same connection from losing its
        // handler when the first one is destroyed. A handler that has been replaced by another one
        // yields a null target and is left alone.
        if (handler && handler->Owner == this)
            FConn->BeforeConnect = nullptr;
    }
    FConn = nullptr;
}

void TKladdeConnector::SetConnectionFile(const QString& Value)
{
    // The file is read before any field changes; the overload below then sets FConnectionFile.
    SetConnectionFile(Value, ReadConnectionFile(Value));
}

void TKladdeConnector::SetConnectionFile(const QString& Value, const TConnectionFileValues& File)
{
    FConnectionFile = Value;
    // Turns LoginPrompt off on each of this method's exits, also when a setter raises.
    const TLoginPromptOff loginPromptOff(FConn);
    FDBFormat = File.ProviderName;
    // The type is derived first because each branch below, and later Connect and the BeforeConnect
    // handler, switch on it.
    FDBProviderType = FormatToProviderType(FDBFormat);
    const QString providerName = DBSystem(FDBProviderType).ProviderName;

    if (FDBProviderType == dbpAccess) {
        FDatabase = File.Database;
        FUser = QStringLiteral("Administrator");
        // The password is chosen by extension, ignoring case: "Kasse.ACCDB" takes
        // GetAccdbPassword, while "kasse.mdb" or a name without an extension takes GetMdbPassword.
        // Server is not touched for Access.
        FPassword = ExtractFileExt(FDatabase).compare(QLatin1String(".accdb"), Qt::CaseInsensitive) == 0
                        ? GetAccdbPassword()
                        : GetMdbPassword();
        FConn->SetProviderName(providerName);
        FConn->SetDatabase(FDatabase);
        FConn->SetPort(0);
        FConn->SetUsername(FUser);
        FConn->SetPassword(FPassword);
        return;
    }

    // SQLite sets only database and the Direct flag; Direct also decides in Connect whether a
    // keyed open is tried. User and password keep earlier values.
    if (FDBProviderType == dbpSQLite) {
        FDatabase = File.Database;
        FDirect = File.Direct;
        FConn->SetProviderName(providerName);
        FConn->SetDatabase(FDatabase);
        SetSpecificOption(QStringLiteral("SQLite.Direct"), FDirect ? QStringLiteral("True") : QStringLiteral("False"));
        return;
    }

    FServer = File.Server;
    FPort = File.PortNumber();
    FDatabase = File.Database;
    FUser = File.Username;
    FPassword = File.Password;
    if (!FPassword.isEmpty())
        FPassword = Decrypt(FPassword);
    FDirect = File.Direct;
    FConn->SetServer(FServer);
    FConn->SetDatabase(FDatabase);
    FConn->SetPort(FPort);
    FConn->SetUsername(FUser);
    FConn->SetPassword(FPassword);
    // The provider name of an earlier configuration stays for an unknown format; Connect then
    // reports what the layer finds.
    if (FDBProviderType != dbpUndefined)
        FConn->SetProviderName(providerName);

    switch (FDBProviderType) {
    case dbpMSSQL:
        SetSpecificOption(QStringLiteral("SQL Server.Provider"),
                          FDirect ? QStringLiteral("prDirect") : QStringLiteral("prAuto"));
        // Only SQL Server takes the schema from the file; for other formats FSchema keeps its
        // value.
        FSchema = File.Schema;
        break;
    case dbpFirebird:
        // The client library is expected next to the program; the provider loads it from there.
        SetSpecificOption(QStringLiteral("Interbase.ClientLibrary"),
                          ProgramFolder() + PathDelim + QStringLiteral("fbclient.dll"));
        // The character set and the Unicode setting are fixed for Firebird, whatever the file
        // holds.
        SetSpecificOption(QStringLiteral("Interbase.Charset"), QStringLiteral("WIN1252"));
        SetSpecificOption(QStringLiteral("Interbase.UseUnicode"), QStringLiteral("True"));
        break;
    case dbpOracle:
        SetSpecificOption(QStringLiteral("Oracle.Direct"), FDirect ? QStringLiteral("True") : QStringLiteral("False"));
        break;
    case dbpMySQL:
    case dbpNexusDB:
    case dbpPostgreSQL:
    case dbpUndefined: break;
    case dbpAccess:
    case dbpSQLite: break; // handled above
    }
}

QString TKladdeConnector::ConnectionString()
{
    FConn->SetLoginPrompt(false);
    if (!FConn->Connected())
        Connect();
    // After a failed Connect the connection stays closed, so the empty text is returned and
    // FErrMsg holds the reason.
    return FConn->Connected() ? FConn->ConnectString() : QString();
}

void TKladdeConnector::SetConnectionString(const QString& Value)
{
    if (FConn->Connected())
        FConn->Disconnect();
    FConn->SetConnectString(Value);
    FConn->SetLoginPrompt(false);
    // Fields are read back from the connection after parsing, so they show what the layer took
    // from Value. DBFormat is derived from the type, not read from Value.
    FServer = FConn->Server();
    FDatabase = FConn->Database();
    FPort = FConn->Port();
    FUser = FConn->Username();
    FPassword = FConn->Password();
    FDBProviderType = ProviderNameToProviderType(FConn->ProviderName());
    FDBFormat = ProviderTypeToFormat(FDBProviderType);
}

void TKladdeConnector::SetADOConnectionString(const QString& Value)
{
    // An ADO text of an unknown provider converts to the empty text, which is then set as the
    // connect string.
    const QString converted = ADOToUNIDACConnectionString(Value);
    if (FConn->Connected())
        FConn->Disconnect();
    SetConnectionString(converted);
}

bool TKladdeConnector::Connect()
{
    FConn->SetLoginPrompt(false);
    // Disconnect comes first so that an open connection is reopened with the current settings.
    FConn->Disconnect();
    if (FDBProviderType == dbpSQLite) {
        // SQLite bypasses the try below: Direct databases open without a key, others try the key
        // first and fall back to a plain open.
        FErrMsg = FDirect ? ConnectSQLitePlain() : ConnectSQLiteEncrypted();
        return FErrMsg.isEmpty();
    }
    try {
        FConn->Connect();
        FErrMsg.clear();
        // When Connect did not raise, the result is read from Connected() and FErrMsg is cleared
        // either way.
        return FConn->Connected();
    } catch (const Exception& E) {
        FErrMsg = E.Message();
        return false;
    }
}

QString TKladdeConnector::ADOToUNIDACConnectionString(const QString& adostr)
{
    const QString separator = QStringLiteral(";");
    QStringList lines;
    // Splits the ADO text into "Name=Value" fields for ValueOf.
    const int count = TokenCount(adostr, separator);
    for (int i = 1; i <= count; ++i)
        lines << GetToken(adostr, separator, i);

    const QString provider = ValueOf(lines, QStringLiteral("Provider"));
    // This is a prefix match: a provider text beginning with the Jet name counts as Jet whatever
    // follows it.
    if (provider.startsWith(QLatin1String("Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive)) {
        const QString dataSource = ValueOf(lines, QStringLiteral("Data Source"));
        const QString password = ValueOf(lines, QStringLiteral("Jet OLEDB:Database Password"));
        // Without a database password the Password field is left out rather than set empty.
        if (!password.isEmpty())
            return QStringLiteral(
                       "Provider Name=Access;User ID=Administrator;Password=%1;Database=%2;Login Prompt=False")
                .arg(password, dataSource);
        return QStringLiteral("Provider Name=Access;User ID=Administrator;Database=%1;Login Prompt=False")
            .arg(dataSource);
    }
    // Example: "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=kasse;User ID=sa;Password=x"
    // gives "Provider Name=SQL Server;Data Source=srv;Initial Catalog=kasse;Port=0;User
    // ID=sa;Password=x;Login Prompt=False".
    if (provider.startsWith(QLatin1String("SQLOLEDB.1"), Qt::CaseInsensitive))
        return QStringLiteral(
                   "Provider Name=SQL Server;Data Source=%1;Initial Catalog=%2;Port=0;User ID=%3;Password=%4;"
                   "Login Prompt=False")
            .arg(ValueOf(lines, QStringLiteral("Data Source")), ValueOf(lines, QStringLiteral("Initial Catalog")),
                 ValueOf(lines, QStringLiteral("User ID")), ValueOf(lines, QStringLiteral("Password")));
    // Any other provider, or a text with no Provider field, gives the empty text.
    return QString();
}

QString TKladdeConnector::GetDBProviderFromKDBCFG(const QString& AKDBCFGFile)
{
    return ReadConnectionFile(AKDBCFGFile).ProviderName;
}

QString TKladdeConnector::GetDBFileNameFromKDBCFG(const QString& AKDBCFGFile)
{
    const TConnectionFileValues file = ReadConnectionFile(AKDBCFGFile);
    // Access and SQLite name a file, server formats a server: Server "db01" with Database "kasse"
    // gives "db01 <kasse>".
    if (file.ProviderTypeOfName() == dbpAccess || file.ProviderTypeOfName() == dbpSQLite)
        return file.Database;
    QString result = file.Server;
    if (!file.Database.isEmpty())
        result += QStringLiteral(" <") + file.Database + u'>';
    return result;
}

void TKladdeConnector::SetSpecificOption(const QString& Name, const QString& Value)
{
    FConn->SpecificOptions().SetValue(Name, Value);
}

QString TKladdeConnector::ConnectSQLitePlain()
{
    // The key is cleared so that a key left by the encrypted attempt does not apply to the plain
    // open.
    SetSpecificOption(QStringLiteral("SQLite.EncryptionKey"), QString());
    try {
        FConn->Connect();
    } catch (const Exception& E) {
        return E.Message();
    }
    return QString();
}

QString TKladdeConnector::ConnectSQLiteEncrypted()
{
    // The keyed attempt uses the Blowfish option with the same password that .accdb files take.
    SetSpecificOption(QStringLiteral("SQLite.EncryptionAlgorithm"), QStringLiteral("leBlowfish"));
    SetSpecificOption(QStringLiteral("SQLite.EncryptionKey"), GetAccdbPassword());
    try {
        FConn->Connect();
    } catch (const Exception&) {
        // A database written without key cannot be opened with one; the plain attempt decides.
        return ConnectSQLitePlain();
    }
    return QString();
}

TDBProviderType TKladdeConnector::FormatToProviderType(const QString& Format)
{
    return ProviderTypeOfFormat(Format);
}

QString TKladdeConnector::ProviderTypeToFormat(TDBProviderType Value)
{
    return DBSystem(Value).FormatKey;
}

TDBProviderType TKladdeConnector::ProviderNameToProviderType(const QString& Name)
{
    return ProviderTypeOfProviderName(Name);
}

void TKladdeConnector::ConnectionBeforeConnect(TUniConnection& Sender)
{
    // Only Access, SQLite, Firebird and MySQL get their connect string extended; every other type
    // returns without touching it.
    switch (FDBProviderType) {
    case dbpAccess:
    case dbpSQLite:
    case dbpFirebird:
    case dbpMySQL: break;
    case dbpMSSQL:
    case dbpOracle:
    case dbpNexusDB:
    case dbpPostgreSQL:
    case dbpUndefined: return;
    }
    const QString original = Sender.ConnectString();
    QString text = original;
    // Each setting is appended only when missing, so repeated connects do not grow the string:
    // "Database=x" becomes "Database=x;Use Unicode=True;Login Prompt=False".
    if (!text.contains(QLatin1String("Use Unicode=True"), Qt::CaseInsensitive))
        text += QStringLiteral(";Use Unicode=True");
    if (!text.contains(QLatin1String("Login Prompt=False")))
        text += QStringLiteral(";Login Prompt=False");
    // The string is written back only when something was appended.
    if (text != original)
        Sender.SetConnectString(text);
}
