/*
 * Holds one fixed row of facts per database system and answers lookups on it. DBSystem indexes the
 * table by the enum value, and the three ProviderTypeOf functions scan it for a format key, an
 * alias or a provider name, falling back to dbpUndefined. The two quoting functions build SQL
 * text, one from a row's quote characters and the other from single quotes.
 */
#include "TDBSystem.h"

namespace {

using L = QLatin1String;

// One row per system, in the order of TDBProviderType. Access keeps Yes/No as -1/0; its driver takes
// the numbers for Yes/No and number columns.
const TDBSystem Systems[] = {
    {dbpAccess, L("dbpAccess"), L("MSACCESS"), L(""), L("Access"), L("Access"), true, false, 0, u'[', u']', L("-1"),
     L("0"), L("0x"), L(""), false, dlOdbcDate, 0, L("")},
    {dbpSQLite, L("dbpSQLite"), L("SQLITE"), L(""), L("SQLite"), L("SQLite"), true, false, 0, u'"', u'"', L("1"),
     L("0"), L("X'"), L("'"), false, dlIsoDate, 500, L("")},
    {dbpMSSQL, L("dbpMSSQL"), L("MSSQL"), L(""), L("SQL Server"), L("MSSQL"), false, true, 1433, u'[', u']', L("1"),
     L("0"), L("0x"), L(""), false, dlCompactDate, 1000, L("DEFAULT")},
    {dbpFirebird, L("dbpFirebird"), L("FIREBIRD"), L(""), L("InterBase"), L("Firebird"), false, false, 3050, u'"', u'"',
     L("TRUE"), L("FALSE"), L("x'"), L("'"), false, dlDateOnly, 0, L("")},
    {dbpOracle, L("dbpOracle"), L("ORACLE"), L(""), L("Oracle"), L("Oracle"), false, false, 1521, u'"', u'"', L("1"),
     L("0"), L("hextoraw('"), L("')"), false, dlIsoDate, 0, L("")},
    {dbpMySQL, L("dbpMySQL"), L("MYSQL"), L("MARIADB"), L("MySQL"), L("MySQL"), false, false, 3306, u'`', u'`', L("1"),
     L("0"), L("X'"), L("'"), true, dlIsoDate, 1000, L("DEFAULT")},
    {dbpNexusDB, L("dbpNexusDB"), L("NEXUSDB"), L(""), L("NexusDB"), L("NexusDB"), false, false, 0, u'"', u'"',
     L("TRUE"), L("FALSE"), L("x'"), L("'"), false, dlTimestamp, 0, L("")},
    {dbpPostgreSQL, L("dbpPostgreSQL"), L("POSTGRESQL"), L(""), L("PostgreSQL"), L("PostgreSQL"), false, false, 5432,
     u'"', u'"', L("TRUE"), L("FALSE"), L("decode('"), L("','hex')"), false, dlIsoDate, 0, L("")},
    {dbpUndefined, L("dbpUndefined"), L(""), L(""), L(""), L("Undefined"), false, false, 0, u'"', u'"', L("1"), L("0"),
     L("X'"), L("'"), false, dlIsoDate, 0, L("")},
};

// Only the count is checked. A row moved out of enum order would still compile, and DBSystem would
// then return the wrong system's facts.
static_assert(std::size(Systems) == dbpUndefined + 1, "one row per TDBProviderType");

} // namespace

const TDBSystem& DBSystem(TDBProviderType Type)
{
    // Type indexes the array directly, so it must be one of the enum's values; nothing checks the
    // range.
    return Systems[Type];
}

TDBProviderType ProviderTypeOfFormat(const QString& FormatKey)
{
    for (const TDBSystem& system : Systems)
        if (!system.FormatKey.isEmpty() && FormatKey == system.FormatKey)
            return system.Type;
    return dbpUndefined;
}

TDBProviderType ProviderTypeOfFormatOrAlias(const QString& Key)
{
    // Empty aliases are skipped because most rows have one. Without the test, an empty Key would
    // match the first such row and give dbpAccess instead of falling through to dbpUndefined.
    for (const TDBSystem& system : Systems)
        if (!system.FormatAlias.isEmpty() && Key == system.FormatAlias)
            return system.Type;
    // An alias match wins; otherwise the exact format key decides, so "MARIADB" and "MYSQL" both
    // give dbpMySQL.
    return ProviderTypeOfFormat(Key);
}

TDBProviderType ProviderTypeOfProviderName(const QString& ProviderName)
{
    for (const TDBSystem& system : Systems)
        if (!system.ProviderName.isEmpty() && ProviderName.compare(system.ProviderName, Qt::CaseInsensitive) == 0)
            return system.Type;
    return dbpUndefined;
}

QString QuoteIdentifier(TDBProviderType Type, const QString& Name)
{
    const TDBSystem& system = DBSystem(Type);
    QString inner = Name;
    // Only the closing character is doubled: for MySQL the name a`b becomes `a``b`, and for SQL
    // Server a]b becomes [a]]b].
    inner.replace(system.QuoteClose, QString(2, system.QuoteClose));
    return system.QuoteOpen + inner + system.QuoteClose;
}

QString QuotedStr(const QString& S)
{
    QString inner = S;
    // replace works on the copy, so S stays unchanged; O'Brien becomes 'O''Brien'.
    return u'\'' + inner.replace(u'\'', QStringLiteral("''")) + u'\'';
}
