#pragma once

#include "TDBProviderType.h"

#include <QLatin1String>
#include <QString>

// What the programs know about each database system, in one place: how configuration files and
// update scripts name it, which provider of the database access layer reaches it, whether it is a
// file or a server, and how it quotes names and writes literals.

// How a system writes a date in an SQL literal (the text inside the quotes).
enum TDateLiteralForm {
    // '2021-02-19', or '2021-02-19 11:33:43' with a time of day.
    dlIsoDate,
    // '20210219', or '20210219 11:33:43' with a time of day.
    dlCompactDate,
    // '2021-02-19': the date alone, whatever the time of day.
    dlDateOnly,
    // timestamp '2021-02-19 00:00:00': always with the time.
    dlTimestamp,
    // {date '2021-02-19'}, or {date '2021-02-19 11:33:43'} with a time of day.
    dlOdbcDate,
};

struct TDBSystem
{
    TDBProviderType Type;
    // The member's name as the source writes it ("dbpMySQL").
    QLatin1String MemberName;
    // The key of configuration files ("MYSQL"); empty for dbpUndefined.
    QLatin1String FormatKey;
    // A second key the configuration editor offers for the same system ("MARIADB"), stored in
    // files as FormatKey; empty for the others.
    QLatin1String FormatAlias;
    // The provider of the database access layer ("MySQL"); empty for dbpUndefined.
    QLatin1String ProviderName;
    // The "DBType" of the update scripts written for the system ("MySQL").
    QLatin1String ScriptType;
    // The database is a file (Access, SQLite) rather than a database on a server.
    bool FileDatabase;
    // Tables belong to a schema that statements name (SQL Server).
    bool UsesSchema;
    // The server's port when a configuration file gives none; 0 for file databases.
    int DefaultPort;
    // The characters around a quoted identifier.
    QChar QuoteOpen;
    QChar QuoteClose;
    // The literals of the truth values.
    QLatin1String TrueLiteral;
    QLatin1String FalseLiteral;
    // A binary value is written as BinaryPrefix, its bytes in upper-case hexadecimal, BinarySuffix.
    QLatin1String BinaryPrefix;
    QLatin1String BinarySuffix;
    // A backslash in a text literal starts an escape sequence, so it is doubled.
    bool BackslashEscapes;
    TDateLiteralForm DateForm;
    // The most rows one INSERT may list after VALUES; 0 where the run writes no such INSERT.
    int MaxRowsPerInsert;
    // What a row of such an INSERT gives a column it has no value for, so that the column's
    // default applies ("DEFAULT"); empty where only leaving the column out does.
    QLatin1String DefaultValueKeyword;
};

// The facts of Type.
const TDBSystem& DBSystem(TDBProviderType Type);

// The system of a configuration file's key, compared exactly ("MYSQL"); dbpUndefined for any
// other text, the alias "MARIADB" included.
TDBProviderType ProviderTypeOfFormat(const QString& FormatKey);
// The same, also accepting the editor's alias ("MARIADB" gives dbpMySQL).
TDBProviderType ProviderTypeOfFormatOrAlias(const QString& Key);
// The system of a provider name of the access layer, letter case ignored; dbpUndefined for any
// other name.
TDBProviderType ProviderTypeOfProviderName(const QString& ProviderName);

// Name quoted for Type ("`a b`" for MySQL, "[a b]" for Access and SQL Server, "\"a b\"" for the
// others), the closing character doubled inside.
QString QuoteIdentifier(TDBProviderType Type, const QString& Name);
// S in single quotes, each single quote inside doubled.
QString QuotedStr(const QString& S);
