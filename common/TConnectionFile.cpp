/*
 * Reads and writes the connection section of a configuration file through TIniSnapshot and
 * TIniFile. Reading takes every key with a default. Writing looks up the system named by
 * ProviderName in the TDBSystem table and writes only the keys that system uses.
 */
#include "TConnectionFile.h"

#include "TDBSystem.h"
#include "TIniFile.h"
#include "TIniSnapshot.h"
#include "utils.h"

namespace {

const QString Section = QStringLiteral("Kladdeconnection");
const QString ProviderNameKey = QStringLiteral("ProviderName");
const QString ProviderTypeKey = QStringLiteral("ProviderType");
const QString DatabaseKey = QStringLiteral("Database");
const QString ServerKey = QStringLiteral("Server");
const QString PortKey = QStringLiteral("Port");
const QString UsernameKey = QStringLiteral("Username");
const QString PasswordKey = QStringLiteral("Password");
const QString DirectKey = QStringLiteral("Direct");
const QString SchemaKey = QStringLiteral("Schema");

// Direct is written as 1 or 0.
QString BoolText(bool Value)
{
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

int TConnectionFileValues::PortNumber() const
{
    return ParseInteger(Port).value_or(0);
}

TDBProviderType TConnectionFileValues::ProviderTypeOfName() const
{
    // The comparison is exact, which works because reading upper-cases ProviderName; the alias
    // "MARIADB" gives dbpUndefined here.
    return ProviderTypeOfFormat(ProviderName);
}

TConnectionFileValues ReadConnectionFile(const QString& FileName)
{
    return ReadConnectionFile(TIniSnapshot(FileName));
}

bool HoldsConnectionSection(const TIniSnapshot& Ini)
{
    return Ini.SectionExists(Section);
}

TConnectionFileValues ReadConnectionFile(const TIniSnapshot& Ini)
{
    TConnectionFileValues values;
    // Upper-casing lets a file that says "mysql" match the format key "MYSQL".
    values.ProviderName = Ini.ReadString(Section, ProviderNameKey, QString()).toUpper();
    values.ProviderType = Ini.ReadString(Section, ProviderTypeKey, QString()).toUpper();
    values.Database = Ini.ReadString(Section, DatabaseKey, QString());
    values.Server = Ini.ReadString(Section, ServerKey, QString());
    // Port defaults to the text "0", so PortNumber gives 0 for a missing key.
    values.Port = Ini.ReadString(Section, PortKey, QStringLiteral("0"));
    values.Username = Ini.ReadString(Section, UsernameKey, QString());
    values.Password = Ini.ReadString(Section, PasswordKey, QString());
    values.Direct = Ini.ReadBool(Section, DirectKey, false);
    values.Schema = Ini.ReadString(Section, SchemaKey, QString());
    return values;
}

void WriteConnectionFile(const QString& FileName, const TConnectionFileValues& Values)
{
    // An unknown ProviderName gives dbpUndefined, which is no file database and uses no schema, so
    // the server keys without Schema are written.
    const TDBSystem& system = DBSystem(Values.ProviderTypeOfName());
    QList<QPair<QString, QString>> keys = {{ProviderNameKey, Values.ProviderName},
                                           {ProviderTypeKey, Values.ProviderType}};
    if (system.FileDatabase) {
        keys.append({DatabaseKey, Values.Database});
        // Among file databases only SQLite gets Direct; Access files get just Database.
        if (system.Type == dbpSQLite)
            keys.append({DirectKey, BoolText(Values.Direct)});
    } else {
        keys.append({{ServerKey, Values.Server},
                     {PortKey, Values.Port},
                     {DatabaseKey, Values.Database},
                     {UsernameKey, Values.Username},
                     {PasswordKey, Values.Password},
                     {DirectKey, BoolText(Values.Direct)}});
        if (system.UsesSchema)
            keys.append({SchemaKey, Values.Schema});
    }
    TIniFile(FileName).ReplaceSection(Section, keys);
}
