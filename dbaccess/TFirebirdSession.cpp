/*
 * Opens a Firebird connection through Qt's QIBASE driver, but first probes the server with an
 * attachment of its own that carries a connect timeout. It also changes how some statements run
 * and how columns and parameters are described. The constructor picks the connection character
 * set, which fixes FBytesPerChar and FUtf8Text for later use by Execute and Describe. Execute
 * sends parameterless statements that CountsRows rejects straight to the client library, in a
 * short transaction of its own, when no transaction is open; all other statements go to the base
 * class. Describe reads the column descriptions from the prepared statement's handle and marks
 * identity columns, which IdentityColumns caches per table in FIdentityColumns.
 */
#include "TFirebirdSession.h"

#include "ConnectTimeout.h"
#include "EUniError.h"
#include "TDBSystem.h"

#include <algorithm>
#include <ibase.h>
#include <limits>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>
#include <QtEndian>
#include <vector>

namespace {

// Whether Value is a whole number outside the range of a SMALLINT, the narrowest parameter that
// Qt's driver cuts.
bool BeyondSmallint(const QVariant& Value)
{
    // Only the integer variant types can be beyond the range; doubles, strings and all other types
    // give false, so they never trigger the parameter check.
    switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong v = Value.toLongLong(&ok);
        // A value that does not convert counts as beyond. For example, 40000 gives true and -32768
        // gives false.
        return !ok || v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max();
    }
    default: return false;
    }
}

// Maximum bytes per character of a Firebird character set id, with Default for the ids not listed.
// Describe uses it to turn a text column's byte length into characters.
int BytesPerChar(int CharsetId, int Default)
{
    switch (CharsetId) {
    case 0: // NONE
    case 1: // OCTETS
    case 2: // ASCII
        return 1;
    case 3: // UNICODE_FSS
        return 3;
    case 4: // UTF8
        return 4;
    default: return CharsetId >= 10 && CharsetId < 70 ? 1 : Default; // the single-byte code pages
    }
}

// Appends one parameter block item as the item byte, a length byte and the value. The value is cut
// to 255 bytes because its length must fit the single byte.
void AppendItem(QByteArray& Dpb, char Item, const QByteArray& Value)
{
    const QByteArray Cut = Value.left(255);
    Dpb.append(Item);
    Dpb.append(char(Cut.size()));
    Dpb.append(Cut);
}

// fb_interpret moves Status to the next message on each call and returns 0 once none is left, so
// every message of the vector is joined. A message longer than the buffer is cut to the buffer's
// size.
QString StatusText(const ISC_STATUS* Status)
{
    QStringList Parts;
    char Buffer[512];
    while (fb_interpret(Buffer, sizeof(Buffer), &Status) > 0)
        Parts << QString::fromUtf8(Buffer);
    return Parts.join(QStringLiteral(" - "));
}

// Qt's driver hands the client library no connect timeout, and the library's own default waits
// minutes for a server that accepts the connection and does not answer (and swallows Ctrl+C
// meanwhile). So an attachment of its own, with the timeout, comes first: when the server does
// not answer it in time the connection fails naming server and port; otherwise it is let go and
// Qt's driver attaches as usual, with the usual messages for what the server refuses.
void CheckServerAnswers(const TConnectionSettings& Settings, const QString& Charset)
{
    if (Settings.Server.isEmpty())
        return; // a local database file: no server to wait for
    // The parameter block begins with its version byte, and each item is appended after it.
    QByteArray Dpb(1, char(isc_dpb_version1));
    AppendItem(Dpb, isc_dpb_user_name, Settings.Username.toLocal8Bit());
    AppendItem(Dpb, isc_dpb_password, Settings.Password.toLocal8Bit());
    AppendItem(Dpb, isc_dpb_lc_ctype, Charset.toLatin1());
    char Timeout[4];
    // The timeout item carries its value as a 4-byte little-endian integer.
    qToLittleEndian<qint32>(ConnectTimeoutSeconds, Timeout);
    AppendItem(Dpb, isc_dpb_connect_timeout, QByteArray(Timeout, 4));
    // The same address as Qt's driver builds.
    QString Address = Settings.Server;
    if (Settings.Port > 0)
        Address += QStringLiteral("/%1").arg(Settings.Port);
    // For example, Server "srv", Port 3051 and Database "/data/a.fdb" give "srv/3051:/data/a.fdb";
    // without a port the result is "srv:/data/a.fdb".
    const QByteArray Path = (Address + u':' + Settings.Database).toLocal8Bit();

    ISC_STATUS_ARRAY Status = {};
    isc_db_handle Db = 0;
    QElapsedTimer Timer;
    Timer.start();
    // A successful attachment proves the server answers, so it is detached at once and the detach
    // status is not checked.
    if (isc_attach_database(Status, 0, Path.constData(), &Db, short(Dpb.size()), Dpb.constData()) == 0) {
        isc_detach_database(Status, &Db);
        return;
    }
    // Only a failure that lasted as long as the timeout is reported here. Quicker failures return
    // silently, and Qt's driver then reports them when it attaches.
    if (RanIntoConnectTimeout(Timer.elapsed()))
        throw EUniError(NoAnswerMessage(Settings.Server,
                                        Settings.Port > 0 ? Settings.Port : DBSystem(dbpFirebird).DefaultPort,
                                        StatusText(Status)),
                        int(Status[1]));
}

} // namespace

TFirebirdSession::TFirebirdSession(const TConnectionSettings& Settings) : TQtSqlSession(QStringLiteral("QIBASE"))
{
    const QString provider = Settings.ProviderName;
    // Unicode is on unless UseUnicode is "False" in any letter case; an absent or empty value
    // compares unequal and so also counts as on.
    const bool unicode = Settings.Options.ProviderValue(provider, QStringLiteral("UseUnicode"))
                             .compare(QLatin1String("False"), Qt::CaseInsensitive)
                         != 0;
    QString charset = Settings.Options.ProviderValue(provider, QStringLiteral("Charset"));
    // With Unicode on, any configured Charset is replaced by UTF8.
    if (unicode || charset.isEmpty())
        charset = QStringLiteral("UTF8");
    // Only UTF8 counts as 4 bytes per character; every other character set, UNICODE_FSS included,
    // counts as 1. This is the Default that BytesPerChar falls back on.
    FBytesPerChar = charset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0 ? 4 : 1;
    // UNICODE_FSS is also sent as UTF-8 text by Execute.
    FUtf8Text = FBytesPerChar == 4 || charset.compare(QLatin1String("UNICODE_FSS"), Qt::CaseInsensitive) == 0;

    Database().setHostName(Settings.Server);
    if (Settings.Port > 0)
        Database().setPort(Settings.Port);
    Database().setDatabaseName(Settings.Database);
    Database().setUserName(Settings.Username);
    Database().setPassword(Settings.Password);
    Database().setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=%1").arg(charset));
    // The probe has to come before OpenDatabase so that a silent server fails after the timeout
    // instead of inside Qt's own attachment.
    CheckServerAnswers(Settings, charset);
    OpenDatabase();
}

QVariant TFirebirdSession::ReadValue(const QVariant& Value, const TColumnInfo& Column) const
{
    if (Column.DataType != ftBCD || Column.Scale <= 0 || Value.isNull())
        return Value;
    return QString::number(Value.toDouble(), 'f', Column.Scale);
}

// True for any statement that does not begin with a schema or session keyword. For example, "
// ALTER TABLE t" gives false and "update t set a = 1" gives true. The \b keeps a word such as
// "setup" from matching "set".
bool TFirebirdSession::CountsRows(const QString& Sql) const
{
    static const QRegularExpression schema(
        QStringLiteral(R"(^\s*(create|alter|drop|recreate|declare|grant|revoke|comment|set)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return !schema.match(Sql).hasMatch();
}

qint64 TFirebirdSession::Execute(const QString& Sql, const QVector<QVariant>& Params)
{
    // The direct route below is taken only for parameterless statements rejected by CountsRows
    // while no transaction is open.
    if (InTransaction() || CountsRows(Sql) || !Params.isEmpty())
        return TQtSqlSession::Execute(Sql, Params);
    const QVariant handle = Database().driver()->handle();
    // The driver's handle variant holds the isc_db_handle itself, which is read through its data
    // pointer.
    isc_db_handle db = *static_cast<const isc_db_handle*>(handle.constData());
    // The statement text is encoded to match the connection character set: UTF-8 for UTF8 and
    // UNICODE_FSS, Latin-1 otherwise.
    const QByteArray text = FUtf8Text ? Sql.toUtf8() : Sql.toLatin1();
    ISC_STATUS_ARRAY status = {};
    isc_tr_handle transaction = 0;
    if (isc_start_transaction(status, &transaction, 1, &db, 0, nullptr) == 0) {
        // Returns -1 because a statement run this way reports no row count.
        if (isc_dsql_execute_immediate(status, &db, &transaction, 0, text.constData(), SQL_DIALECT_V6, nullptr) == 0
            && isc_commit_transaction(status, &transaction) == 0)
            return -1;
        // A transaction whose commit failed is still open on the server.
        ISC_STATUS_ARRAY ignored = {};
        // The rollback's status goes into a separate array so that the first error is the one
        // reported.
        isc_rollback_transaction(ignored, &transaction);
    }
    // This line is also reached when starting the transaction fails; the status's SQLCODE becomes
    // the error code.
    const int code = int(isc_sqlcode(status));
    throw EUniError(StatusText(status), code);
}

bool TFirebirdSession::Answers()
{
    // rdb$database always holds exactly one row, so the query is a cheap round trip.
    return AnswersTo(QStringLiteral("select 1 from rdb$database"));
}

QStringList TFirebirdSession::PrimaryKey(const QString& Table)
{
    // Unquoted names are stored in upper case.
    return TQtSqlSession::PrimaryKey(Table.toUpper());
}

// Results are cached per table name exactly as given, case included. Empty sets are cached too, so
// each table is queried at most once per session.
const QSet<QString>& TFirebirdSession::IdentityColumns(const QString& Table)
{
    auto it = FIdentityColumns.find(Table);
    if (it != FIdentityColumns.end())
        return *it;
    QSet<QString> names;
    // trim drops the blank padding of the stored name so that it compares equal to the name
    // Describe reads from the statement.
    QSqlQuery query = Run(QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
                                         "where RDB$RELATION_NAME = ? and RDB$IDENTITY_TYPE is not null"),
                          {Table});
    while (query.next())
        names.insert(query.value(0).toString());
    return *FIdentityColumns.insert(Table, names);
}

QVector<TColumnInfo> TFirebirdSession::Describe(QSqlQuery& Query)
{
    const QVariant h = Query.result()->handle();
    // An invalid handle leaves stmt at 0, in which case the describe call fails and throws.
    isc_stmt_handle stmt = h.isValid() ? *static_cast<const isc_stmt_handle*>(h.constData()) : 0;
    const int count = Query.record().count();
    // The descriptor is sized for at least one variable, because a statement may have no columns.
    std::vector<char> buffer(XSQLDA_LENGTH(qMax(1, count)));
    auto* sqlda = reinterpret_cast<XSQLDA*>(buffer.data());
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = short(qMax(1, count));
    ISC_STATUS_ARRAY status = {};
    if (isc_dsql_describe(status, &stmt, SQLDA_VERSION1, sqlda) != 0)
        throw EUniError(QStringLiteral("Cannot describe the columns of: %1").arg(Query.lastQuery()));

    QVector<TColumnInfo> columns;
    for (int i = 0; i < count; ++i) {
        const XSQLVAR& v = sqlda->sqlvar[i];
        TColumnInfo c;
        c.Name = QString::fromUtf8(v.aliasname, v.aliasname_length);
        c.TableName = QString::fromUtf8(v.relname, v.relname_length);
        // A set low bit in sqltype marks a nullable column; the remaining bits give the type.
        c.Required = (v.sqltype & 1) == 0;
        const int type = v.sqltype & ~1;
        // A negative sqlscale marks NUMERIC or DECIMAL stored as an integer. For example,
        // NUMERIC(9,2) arrives as SQL_LONG with sqlscale -2 and becomes NUMERIC, ftBCD, Scale 2.
        const bool scaled = v.sqlscale < 0;
        auto whole = [&](const char* Name, TFieldType Type) {
            c.NativeType = QString::fromLatin1(scaled ? "NUMERIC" : Name);
            c.DataType = scaled ? ftBCD : Type;
            c.Scale = -v.sqlscale;
        };
        switch (type) {
        case SQL_TEXT:
        case SQL_VARYING:
            c.NativeType = QString::fromLatin1(type == SQL_TEXT ? "CHAR" : "VARCHAR");
            // For text columns, sqlsubtype holds the character set id.
            if (v.sqlsubtype == 1) { // CHARACTER SET OCTETS
                c.DataType = type == SQL_TEXT ? ftBytes : ftVarBytes;
                c.Size = v.sqllen;
            } else {
                c.DataType = ftWideString;
                // For example, VARCHAR(10) in UTF8 has sqllen 40, which gives 40 / 4 = 10
                // characters.
                c.Size = v.sqllen / BytesPerChar(v.sqlsubtype, FBytesPerChar);
            }
            break;
        case SQL_SHORT: whole("SMALLINT", ftSmallint); break;
        case SQL_LONG: whole("INTEGER", ftInteger); break;
        case SQL_INT64: whole("BIGINT", ftLargeint); break;
        case SQL_FLOAT:
            c.NativeType = QStringLiteral("FLOAT");
            c.DataType = ftFloat;
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            c.NativeType = QStringLiteral("DOUBLE PRECISION");
            c.DataType = ftFloat;
            break;
        case SQL_TIMESTAMP:
            c.NativeType = QStringLiteral("TIMESTAMP");
            c.DataType = ftDateTime;
            break;
        case SQL_TYPE_DATE:
            c.NativeType = QStringLiteral("DATE");
            c.DataType = ftDate;
            break;
        case SQL_TYPE_TIME:
            c.NativeType = QStringLiteral("TIME");
            c.DataType = ftTime;
            break;
        case SQL_BLOB:
            // Blob subtype 1 holds text and becomes a wide memo; every other subtype stays binary.
            c.NativeType = QString::fromLatin1(v.sqlsubtype == 1 ? "TEXT" : "BLOB");
            c.DataType = v.sqlsubtype == 1 ? ftWideMemo : ftBlob;
            break;
        case SQL_BOOLEAN:
            c.NativeType = QStringLiteral("BOOLEAN");
            c.DataType = ftBoolean;
            break;
        default:
            c.NativeType = QStringLiteral("UNKNOWN");
            c.DataType = ftUnknown;
            break;
        }
        // Columns without a relation name, such as expressions, skip the identity lookup.
        if (!c.TableName.isEmpty()) {
            // The lookup uses the column's own name in its table, not its alias, because
            // identities are stored under the real name.
            const QString origin = QString::fromUtf8(v.sqlname, v.sqlname_length);
            if (IdentityColumns(c.TableName).contains(origin)) {
                c.AutoIncrement = true;
                c.DataType = ftAutoInc;
            }
        }
        columns.append(c);
    }
    return columns;
}

// Qt's driver would pass such values through unchecked, so a value too large for a SMALLINT or
// INTEGER parameter is reported here instead.
void TFirebirdSession::CheckParams(QSqlQuery& Query, const QVector<QVariant>& Params)
{
    // Most values fit any whole-number parameter: the parameters are described only when needed.
    if (std::none_of(Params.begin(), Params.end(), BeyondSmallint))
        return;
    const QVariant h = Query.result()->handle();
    isc_stmt_handle stmt = h.isValid() ? *static_cast<const isc_stmt_handle*>(h.constData()) : 0;
    const int count = int(Params.size());
    std::vector<char> buffer(XSQLDA_LENGTH(count));
    auto* sqlda = reinterpret_cast<XSQLDA*>(buffer.data());
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = short(count);
    ISC_STATUS_ARRAY status = {};
    if (isc_dsql_describe_bind(status, &stmt, SQLDA_VERSION1, sqlda) != 0)
        throw EUniError(QStringLiteral("Cannot describe the parameters of: %1").arg(Query.lastQuery()));
    // Stops at whichever is smaller, the number of values given or the number of parameters the
    // statement has.
    for (int i = 0; i < qMin(count, int(sqlda->sqld)); ++i) {
        const XSQLVAR& v = sqlda->sqlvar[i];
        // Scaled parameters are skipped, as are values that fit a SMALLINT.
        if (v.sqlscale != 0 || !BeyondSmallint(Params[i]))
            continue;
        const int type = v.sqltype & ~1;
        const qlonglong value = Params[i].toLongLong();
        // The value is already known to be beyond a SMALLINT, so a SMALLINT parameter always
        // overflows, while an INTEGER one overflows only outside 32 bits. For example, 70000
        // passes for an INTEGER but throws for a SMALLINT; BIGINT and other types always pass.
        const bool outside =
            type == SQL_SHORT
            || (type == SQL_LONG
                && (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()));
        if (outside)
            throw EUniError(QStringLiteral("arithmetic exception, numeric overflow, or string truncation - "
                                           "numeric value is out of range"));
    }
}
