/*
 * Loads rows that are already held in memory into a destination database through each system's own
 * client interface and times only the loading. ReadAllRows pulls every row of the listed tables
 * through the access layer into TTableRows. LoadBulk then passes them to the loader for the
 * provider type: SQLite uses its C interface with a reused prepared statement, MySQL gets
 * tab-separated files and LOAD DATA LOCAL INFILE, and Firebird goes through Qt's QIBASE driver.
 * Each loader opens its own connection from the destination's settings, starts its clock after
 * that setup, returns elapsed seconds, and raises EUniError on failure.
 */
#include "BulkLimit.h"

#include "EUniError.h"
#include "TDBSystem.h"
#include "TUniConnection.h"
#include "TUniQuery.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <mysql.h>
#include <sqlite3.h>

namespace {

// Builds the positional placeholder list: Count 3 gives "?,?,?", and Count 0 gives an empty
// string.
QString Placeholders(int Count)
{
    QStringList marks;
    for (int i = 0; i < Count; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

// The table name goes in as given; only the columns are quoted, and not for Firebird. For two
// columns ID and Name the statement ends in "values (?,?)".
QString InsertStatement(TDBProviderType Type, const TTableRows& Table)
{
    // Firebird keeps unquoted names in upper case; the source may spell them otherwise.
    QStringList columns;
    for (const QString& column : Table.Columns)
        columns << (Type == dbpFirebird ? column : QuoteIdentifier(Type, column));
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(Table.Table, columns.join(u','), Placeholders(int(Table.Columns.size())));
}

// Only called after IsDate, so the last line handles date-times; the fixed formats keep the text
// independent of the regional settings.
QString DateText(const QVariant& Value)
{
    if (Value.typeId() == QMetaType::QDate)
        return Value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (Value.typeId() == QMetaType::QTime)
        return Value.toTime().toString(QStringLiteral("HH:mm:ss"));
    return Value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Both the SQLite and the MySQL paths test this before looking at other types, so every temporal
// value reaches the database as text.
bool IsDate(const QVariant& Value)
{
    const int type = Value.typeId();
    return type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime;
}

// --- SQLite: the C interface, one prepared statement per table -----------------------------------

void Check(sqlite3* Db, int Result)
{
    // SQLITE_DONE and SQLITE_ROW are normal results of sqlite3_step, so they pass; any other code
    // throws with the connection's last message.
    if (Result != SQLITE_OK && Result != SQLITE_DONE && Result != SQLITE_ROW)
        throw EUniError(QString::fromUtf8(sqlite3_errmsg(Db)));
}

double LoadSQLite(const QString& File, const QList<TTableRows>& Tables)
{
    sqlite3* db = nullptr;
    // The flags lack SQLITE_OPEN_CREATE, so the file must already exist with its tables in place.
    Check(db, sqlite3_open_v2(File.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr));
    QElapsedTimer clock;
    clock.start();
    // A single transaction around all tables; without it SQLite would commit, and sync to disk,
    // after every row.
    Check(db, sqlite3_exec(db, "begin", nullptr, nullptr, nullptr));
    for (const TTableRows& table : Tables) {
        sqlite3_stmt* stmt = nullptr;
        // One statement is prepared per table and reused for each of its rows.
        Check(db, sqlite3_prepare_v2(db, InsertStatement(dbpSQLite, table).toUtf8().constData(), -1, &stmt, nullptr));
        for (const QVector<QVariant>& row : table.Rows) {
            for (int i = 0; i < row.size(); ++i) {
                const QVariant& v = row[i];
                if (v.isNull()) {
                    // SQLite numbers parameters from 1, hence i + 1 in every bind call.
                    sqlite3_bind_null(stmt, i + 1);
                } else if (IsDate(v)) {
                    const QByteArray text = DateText(v).toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text
                    // is destroyed at the end of this branch.
                    sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                } else {
                    switch (v.typeId()) {
                    case QMetaType::LongLong:
                    case QMetaType::Int:
                    // Booleans are stored as the integers 0 and 1.
                    case QMetaType::Bool: sqlite3_bind_int64(stmt, i + 1, v.toLongLong()); break;
                    case QMetaType::Double: sqlite3_bind_double(stmt, i + 1, v.toDouble()); break;
                    case QMetaType::QByteArray: {
                        const QByteArray bytes = v.toByteArray();
                        sqlite3_bind_blob(stmt, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                        break;
                    }
                    // Any other type is bound as its string form in UTF-8.
                    default: {
                        const QByteArray text = v.toString().toUtf8();
                        sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                    }
                    }
                }
            }
            Check(db, sqlite3_step(stmt));
            // Reset lets the statement run again; the old bindings stay, but the next row rebinds
            // every column.
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    }
    Check(db, sqlite3_exec(db, "commit", nullptr, nullptr, nullptr));
    // The time is read before closing, so opening and closing the file are not counted.
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    sqlite3_close(db);
    return seconds;
}

// --- MySQL: one tab-separated file per table, LOAD DATA LOCAL INFILE ------------------------------

QByteArray TsvField(const QVariant& Value)
{
    // With backslash as the escape character, LOAD DATA reads \N as NULL.
    if (Value.isNull())
        return QByteArrayLiteral("\\N");
    QByteArray bytes;
    // Doubles are written with 17 significant digits so the value survives the round trip, and
    // booleans become 1 or 0.
    if (IsDate(Value))
        bytes = DateText(Value).toUtf8();
    else if (Value.typeId() == QMetaType::QByteArray)
        bytes = Value.toByteArray();
    else if (Value.typeId() == QMetaType::Bool)
        bytes = Value.toBool() ? "1" : "0";
    else if (Value.typeId() == QMetaType::Double)
        bytes = QByteArray::number(Value.toDouble(), 'g', 17);
    else
        bytes = Value.toString().toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    // Escapes the bytes that would otherwise be read as structure, matching "escaped by '\\'" in
    // the load statement; for example, a tab inside text becomes a backslash followed by t, so it
    // does not split the column.
    for (const char c : bytes) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\0"; break;
        default: out += c;
        }
    }
    return out;
}

double LoadMySQL(TUniConnection& Destination, const QList<TTableRows>& Tables, const QString& TempFolder)
{
    QStringList files;
    for (const TTableRows& table : Tables) {
        // One file per table, named after it, in TempFolder; an existing file of that name is
        // truncated.
        const QString file = TempFolder + QStringLiteral("/%1.tsv").arg(table.Table);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EUniError(QStringLiteral("Cannot write %1").arg(file));
        for (const QVector<QVariant>& row : table.Rows) {
            QByteArray line;
            for (int i = 0; i < row.size(); ++i) {
                if (i > 0)
                    line += '\t';
                line += TsvField(row[i]);
            }
            // Tab between fields and newline after each row, as the load statement's clauses
            // expect.
            out.write(line + '\n');
        }
        // The files are kept in the same order as Tables, because the load loop pairs them by
        // index t.
        files << file;
    }
    MYSQL* mysql = mysql_init(nullptr);
    const unsigned int localInfile = 1;
    // The client must enable local infile itself before LOAD DATA LOCAL is accepted.
    mysql_options(mysql, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    // Matches the UTF-8 bytes TsvField writes and the statement's "character set utf8mb4" clause.
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(mysql, Destination.Server().toUtf8().constData(),
                            Destination.Username().toUtf8().constData(), Destination.Password().toUtf8().constData(),
                            Destination.Database().toUtf8().constData(), unsigned(Destination.Port()), nullptr, 0))
        throw EUniError(QString::fromUtf8(mysql_error(mysql)));
    QElapsedTimer clock;
    // The clock starts after the files are written and the connection is made, so only the
    // server's loading is counted.
    clock.start();
    for (int t = 0; t < Tables.size(); ++t) {
        QStringList columns;
        for (const QString& column : Tables[t].Columns)
            columns << QuoteIdentifier(dbpMySQL, column);
        // The explicit column list maps the file's fields by name rather than by the table's
        // column order.
        const QByteArray sql =
            QStringLiteral("load data local infile '%1' into table %2 character set utf8mb4 "
                           "fields terminated by '\\t' escaped by '\\\\' lines terminated by '\\n' (%3)")
                .arg(files[t], Tables[t].Table, columns.join(u','))
                .toUtf8();
        if (mysql_real_query(mysql, sql.constData(), sql.size()) != 0)
            throw EUniError(QString::fromUtf8(mysql_error(mysql)));
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    mysql_close(mysql);
    for (const QString& file : files)
        QFile::remove(file);
    return seconds;
}

// --- Firebird: Qt's driver, one prepared statement per table in one transaction -------------------

double LoadFirebird(TUniConnection& Destination, const QList<TTableRows>& Tables)
{
    // The connection is registered under its own name, so it stays apart from Qt's default
    // connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bulk-limit"));
    db.setHostName(Destination.Server());
    db.setPort(Destination.Port());
    db.setDatabaseName(Destination.Database());
    db.setUserName(Destination.Username());
    db.setPassword(Destination.Password());
    // Sets the connection's character set to UTF8 so that text is passed as UTF-8.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open())
        throw EUniError(db.lastError().text());
    QElapsedTimer clock;
    clock.start();
    // All tables load in one transaction, which is committed before the clock is read, so the
    // commit is part of the time.
    db.transaction();
    for (const TTableRows& table : Tables) {
        QSqlQuery query(db);
        if (!query.prepare(InsertStatement(dbpFirebird, table)))
            throw EUniError(query.lastError().text());
        for (const QVector<QVariant>& row : table.Rows) {
            for (int i = 0; i < row.size(); ++i)
                query.bindValue(i, row[i]);
            if (!query.exec())
                throw EUniError(query.lastError().text());
        }
    }
    db.commit();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    db.close();
    return seconds;
}

} // namespace

// Holds every row of every table in memory at once, so memory grows with the source's size. The
// table name is appended unquoted.
QList<TTableRows> ReadAllRows(TUniConnection& Source, const QStringList& Tables)
{
    QList<TTableRows> all;
    for (const QString& table : Tables) {
        TTableRows rows;
        rows.Table = table;
        TUniQuery query(&Source);
        query.SetSQL(QStringLiteral("select * from ") + table);
        query.Open();
        // Column names come in result order, and each row's values are stored in that same order,
        // which the loaders rely on when binding by position.
        for (int i = 0; i < query.FieldCount(); ++i)
            rows.Columns << query.Fields(i)->FieldName();
        for (; !query.Eof(); query.Next()) {
            QVector<QVariant> row(query.FieldCount());
            for (int i = 0; i < query.FieldCount(); ++i)
                row[i] = query.Fields(i)->Value();
            rows.Rows << row;
        }
        all << rows;
    }
    return all;
}

double LoadBulk(TDBProviderType Type, TUniConnection& Destination, const QList<TTableRows>& Tables,
                const QString& TempFolder)
{
    switch (Type) {
    // SQLite needs only the database file path; the other two loaders connect with the
    // destination's server, port and login.
    case dbpSQLite: return LoadSQLite(Destination.Database(), Tables);
    case dbpMySQL: return LoadMySQL(Destination, Tables, TempFolder);
    case dbpFirebird: return LoadFirebird(Destination, Tables);
    default: break;
    }
    // Any other provider type has no loader and raises an exception naming its format key.
    throw EUniError(QStringLiteral("No bulk load for %1").arg(DBSystem(Type).FormatKey));
}
