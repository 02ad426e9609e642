/*
 * Asks a connection about its database system and about one table. The answers cover how large a
 * batch statement may be and whether several rows may share one statement. For SQLite and Firebird
 * they also cover column defaults, the connection's character set and the columns that take null
 * when left out. Each answer comes from one small query, through FirstValue or a TUniQuery read to
 * its end. MaxBatchStatementBytes and RowsMayGoTogether turn an Exception into a cautious answer;
 * the other functions let it reach the caller.
 */
#include "uBatchFacts.h"

#include "Exception.h"
#include "TUniConnection.h"
#include "TUniQuery.h"
#include "uDBUtils_Unidac.h"

namespace {

// Used for every system except MySQL: 4 MiB, that is 4,194,304 bytes.
constexpr qint64 DefaultStatementBytes = 4 * 1024 * 1024;

// The first value of the first row of Sql; raises Exception.
QVariant FirstValue(TUniConnection* Connection, const QString& Sql)
{
    TUniQuery query(Connection);
    query.SetSQL(Sql);
    query.Open();
    // With no row, the result is an invalid QVariant, which callers read as 0 or an empty string.
    return query.Eof() ? QVariant() : query.Fields(0)->Value();
}

} // namespace

qint64 MaxBatchStatementBytes(TUniConnection* Connection, TDBProviderType Type)
{
    if (Type != dbpMySQL)
        return DefaultStatementBytes;
    try {
        // A quarter of the server's packet limit: 67,108,864 bytes gives 16,777,216. A null result
        // reads as 0.
        return FirstValue(Connection, QStringLiteral("select @@max_allowed_packet")).toLongLong() / 4;
    } catch (const Exception&) {
        // The server's smallest setting.
        return 1024 / 4;
    }
}

bool RowsMayGoTogether(TUniConnection* Connection, TDBProviderType Type, const QString& Table, const QString& Schema)
{
    try {
        switch (Type) {
        case dbpMySQL:
            // True only for an InnoDB table in the current database, with the name compared
            // ignoring case.
            return FirstValue(Connection, QStringLiteral("select count(*) from information_schema.TABLES "
                                                         "where TABLE_SCHEMA = database() and lower(TABLE_NAME) = "
                                                         "lower(%1) and ENGINE = 'InnoDB'")
                                              .arg(TextToSQLLiteral(Type, Table)))
                       .toInt()
                   > 0;
        case dbpSQLite: {
            TUniQuery keys(Connection);
            keys.SetSQL(QStringLiteral("pragma foreign_key_list(%1)").arg(QuoteIdentifier(Type, Table)));
            keys.Open();
            // A foreign key of Table that refers back to Table itself makes the answer false; keys
            // to other tables do not.
            for (; !keys.Eof(); keys.Next())
                if (keys.FieldByName(QStringLiteral("table")).AsString().compare(Table, Qt::CaseInsensitive) == 0)
                    return false;
            return true;
        }
        case dbpMSSQL:
            // The same rule for SQL Server, looked up by Schema.Table: any self-referencing
            // foreign key gives false.
            return FirstValue(Connection, QStringLiteral("select count(*) from sys.foreign_keys where parent_object_id "
                                                         "= object_id(%1) and referenced_object_id = parent_object_id")
                                              .arg(TextToSQLLiteral(Type, Schema + u'.' + Table)))
                       .toInt()
                   == 0;
        // Every other system, Access among them, allows it.
        default: return true;
        }
    } catch (const Exception&) {
        // Unknown: row by row, as always.
        return false;
    }
}

QHash<QString, QString> SQLiteColumnDefaults(TUniConnection* Connection, const QString& Table)
{
    QHash<QString, QString> defaults;
    TUniQuery info(Connection);
    info.SetSQL(QStringLiteral("pragma table_info(%1)").arg(QuoteIdentifier(dbpSQLite, Table)));
    info.Open();
    for (; !info.Eof(); info.Next())
        if (const TField& value = info.FieldByName(QStringLiteral("dflt_value")); !value.IsNull())
            defaults.insert(info.FieldByName(QStringLiteral("name")).AsString().toUpper(), value.AsString());
    return defaults;
}

QString FirebirdConnectionCharset(TUniConnection* Connection)
{
    // With no matching row, the result is an empty string.
    return FirstValue(Connection,
                      QStringLiteral("select trim(c.RDB$CHARACTER_SET_NAME) from MON$ATTACHMENTS a join "
                                     "RDB$CHARACTER_SETS c on c.RDB$CHARACTER_SET_ID = a.MON$CHARACTER_SET_ID "
                                     "where a.MON$ATTACHMENT_ID = current_connection"))
        .toString();
}

QSet<QString> FirebirdNullableColumns(TUniConnection* Connection, const QString& Table)
{
    // An unquoted name stands for its upper case.
    const QString relation = Table.startsWith(u'"') && Table.endsWith(u'"') && Table.size() > 1
                                 ? Table.mid(1, Table.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                                 : Table.toUpper();
    TUniQuery columns(Connection);
    // A column qualifies only when neither it nor its domain is NOT NULL or has a default, and it
    // is neither computed nor an identity column.
    columns.SetSQL(
        QStringLiteral("select trim(rf.RDB$FIELD_NAME) from RDB$RELATION_FIELDS rf join RDB$FIELDS f on "
                       "f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where rf.RDB$RELATION_NAME = %1 and "
                       "rf.RDB$NULL_FLAG is null and f.RDB$NULL_FLAG is null and rf.RDB$DEFAULT_SOURCE is null and "
                       "f.RDB$DEFAULT_SOURCE is null and f.RDB$COMPUTED_BLR is null and rf.RDB$IDENTITY_TYPE is null")
            .arg(TextToSQLLiteral(dbpFirebird, relation)));
    columns.Open();
    QSet<QString> names;
    for (; !columns.Eof(); columns.Next())
        names.insert(columns.Fields(0)->AsString());
    return names;
}
