/*
 * Runs MySQL and MariaDB statements as text, binding parameters as escaped literals, and reads
 * their results through TMySqlStream on the Qt driver's connection handle. A connection serves
 * only one unfinished result at a time, so the session tracks its open streams in FPending. When a
 * new query finds one still pending, it runs on a second connection (FReader) if no transaction is
 * open. Inside a transaction, the pending results are buffered first so the main connection is
 * free again. StartTransaction, Commit and Rollback keep FInTransaction, which decides between
 * these two paths.
 */
#include "TMySqlSession.h"

#include "ConnectTimeout.h"
#include "EUniError.h"
#include "TDBSystem.h"
#include "TMySqlField.h"
#include "TMySqlStream.h"
#include "TParams.h"

#include <mysql.h>
#include <QDate>
#include <QDateTime>

namespace {

class TMySqlCursor : public TProviderCursor
{
public:
    TMySqlCursor(TMySqlSession* Session, std::unique_ptr<TMySqlStream> Stream)
        : FSession(Session), FStream(std::move(Stream))
    {
    }
    // Cursors on the reader connection have no session, so only tracked streams are removed from
    // FPending.
    ~TMySqlCursor() override
    {
        if (FSession)
            FSession->Forget(FStream.get());
    }
    const QVector<TColumnInfo>& Columns() const override { return FStream->Columns(); }
    bool Fetch(QVector<QVariant>& Row) override
    {
        const bool more = FStream->Fetch(Row);
        // A stream that has delivered its last row stops counting as pending even while its cursor
        // lives on.
        if (!more && FSession)
            FSession->Forget(FStream.get());
        return more;
    }

private:
    TMySqlSession* FSession;
    std::unique_ptr<TMySqlStream> FStream;
};

QString HostName(const TConnectionSettings& Settings)
{
    // An empty server name means the local host.
    return Settings.Server.isEmpty() ? QStringLiteral("localhost") : Settings.Server;
}

int PortNumber(const TConnectionSettings& Settings)
{
    return Settings.Port > 0 ? Settings.Port : DBSystem(dbpMySQL).DefaultPort;
}

void Configure(QSqlDatabase& Db, const TConnectionSettings& Settings)
{
    Db.setHostName(HostName(Settings));
    if (Settings.Port > 0)
        Db.setPort(Settings.Port);
    Db.setDatabaseName(Settings.Database);
    Db.setUserName(Settings.Username);
    Db.setPassword(Settings.Password);
    // The client library counts the timeout for the connection and for the server's greeting.
    Db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(ConnectTimeoutSeconds));
}

void UseUtf8mb4(const QSqlDatabase& Db)
{
    MYSQL* handle = TMySqlStream::HandleOf(Db);
    if (handle && mysql_set_character_set(handle, "utf8mb4") != 0)
        throw EUniError(QString::fromUtf8(mysql_error(handle)), int(mysql_errno(handle)));
}

} // namespace

TMySqlSession::TMySqlSession(const TConnectionSettings& Settings)
    : TQtSqlSession(QStringLiteral("QMYSQL")), FSettings(Settings)
{
    Configure(Database(), Settings);
    OpenServerDatabase(HostName(Settings), PortNumber(Settings));
    // The character set is switched after opening so that results and mysql_real_escape_string
    // both use utf8mb4.
    UseUtf8mb4(Database());
}

TMySqlSession::~TMySqlSession()
{
    FPending.clear();
    if (FReader.isValid()) {
        FReader.close();
        // The member copy is released before removeDatabase, because Qt removes a connection
        // cleanly only once no QSqlDatabase still refers to it.
        FReader = QSqlDatabase();
        QSqlDatabase::removeDatabase(FReaderName);
    }
}

QByteArray TMySqlSession::Bind(MYSQL* Handle, const QString& Sql, const QVector<QVariant>& Params) const
{
    if (Params.isEmpty())
        return Sql.toUtf8();
    QStringList literals;
    for (const QVariant& value : Params) {
        if (value.isNull()) {
            literals << QStringLiteral("NULL");
            continue;
        }
        switch (value.typeId()) {
        // Booleans become 1 or 0, and whole numbers are written as they are.
        case QMetaType::Bool: literals << (value.toBool() ? QStringLiteral("1") : QStringLiteral("0")); break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: literals << value.toString(); break;
        case QMetaType::Double:
            // The shortest text that reads back to the same double.
            literals << QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
            break;
        case QMetaType::QDate:
            literals << QLatin1Char('\'') + value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
            break;
        case QMetaType::QTime:
            literals << QLatin1Char('\'') + value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char('\'');
            break;
        case QMetaType::QDateTime:
            literals << QLatin1Char('\'') + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                            + QLatin1Char('\'');
            break;
        case QMetaType::QByteArray:
            // Bytes are sent as a hexadecimal literal, which needs no escaping.
            literals << QStringLiteral("X'") + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('\'');
            break;
        default: {
            const QByteArray text = value.toString().toUtf8();
            // The escape function may double each byte and adds a terminator, so the buffer holds
            // 2n+1 bytes; the result is then cut to the length it returns.
            QByteArray escaped(text.size() * 2 + 1, '\0');
            const unsigned long length =
                mysql_real_escape_string(Handle, escaped.data(), text.constData(), text.size());
            escaped.truncate(int(length));
            literals << QLatin1Char('\'') + TextOfUtf8(escaped) + QLatin1Char('\'');
            break;
        }
        }
    }
    return ReplacePlaceholders(Sql, literals, true).toUtf8();
}

bool TMySqlSession::MainBusy() const
{
    // True when any tracked stream still has results left unread on the main connection.
    for (TMySqlStream* stream : FPending)
        if (stream->Pending())
            return true;
    return false;
}

void TMySqlSession::BufferPending()
{
    for (TMySqlStream* stream : FPending)
        if (stream->Pending())
            stream->Buffer();
}

QSqlDatabase& TMySqlSession::Reader()
{
    if (!FReader.isValid()) {
        // The reader's connection name is derived from the main one, so each session gets its own
        // reader.
        FReaderName = QStringLiteral("%1-reader").arg(Database().connectionName());
        FReader = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), FReaderName);
        Configure(FReader, FSettings);
    }
    // The reader is reopened whenever it is closed, and the character set is set again after each
    // open.
    if (!FReader.isOpen()) {
        if (!FReader.open())
            Raise(FReader.lastError());
        UseUtf8mb4(FReader);
    }
    return FReader;
}

std::unique_ptr<TProviderCursor> TMySqlSession::Open(const QString& Sql, const QVector<QVariant>& Params)
{
    if (MainBusy()) {
        if (!FInTransaction) {
            // A second reader is not tracked: streams on it end with their cursor.
            MYSQL* reader = TMySqlStream::HandleOf(Reader());
            auto stream = std::make_unique<TMySqlStream>(reader, Bind(reader, Sql, Params));
            return std::make_unique<TMySqlCursor>(nullptr, std::move(stream));
        }
        // Inside a transaction the query must run on the main connection, so the pending results
        // are read into memory first.
        BufferPending();
    }
    MYSQL* handle = TMySqlStream::HandleOf(Database());
    auto stream = std::make_unique<TMySqlStream>(handle, Bind(handle, Sql, Params));
    // Only streams on the main connection are tracked.
    FPending.insert(stream.get());
    return std::make_unique<TMySqlCursor>(this, std::move(stream));
}

qint64 TMySqlSession::Execute(const QString& Sql, const QVector<QVariant>& Params)
{
    // Pending results are buffered so that the main connection is free for this statement.
    BufferPending();
    MYSQL* handle = TMySqlStream::HandleOf(Database());
    TMySqlStream stream(handle, Bind(handle, Sql, Params));
    return stream.AffectedRows();
}

void TMySqlSession::StartTransaction()
{
    Execute(QStringLiteral("START TRANSACTION"), {});
    FInTransaction = true;
}

void TMySqlSession::Commit()
{
    Execute(QStringLiteral("COMMIT"), {});
    FInTransaction = false;
}

void TMySqlSession::Rollback()
{
    // The flag is cleared before the statement runs, so it stays cleared even if ROLLBACK throws.
    FInTransaction = false;
    Execute(QStringLiteral("ROLLBACK"), {});
}

bool TMySqlSession::TransactionEndedByServer()
{
    // An error packet carries no server status, so the status of the last error would still say
    // "in transaction": a statement that touches nothing brings the current one.
    Execute(QStringLiteral("DO 0"), {});
    unsigned int status = 0;
    mariadb_get_infov(TMySqlStream::HandleOf(Database()), MARIADB_CONNECTION_SERVER_STATUS, &status);
    // A clear in-transaction bit after an open transaction means the server has ended it.
    return (status & SERVER_STATUS_IN_TRANS) == 0;
}

namespace {

QStringList FirstColumn(TProviderCursor& Cursor)
{
    QStringList values;
    QVector<QVariant> row;
    // Reads the first column of each row as text until the rows run out; the last Fetch also
    // untracks the stream.
    while (Cursor.Fetch(row))
        values << row.value(0).toString();
    return values;
}

} // namespace

QStringList TMySqlSession::TableNames()
{
    auto cursor =
        Open(QStringLiteral("select TABLE_NAME from information_schema.TABLES "
                            "where TABLE_SCHEMA = database() and TABLE_TYPE = 'BASE TABLE' order by TABLE_NAME"),
             {});
    return FirstColumn(*cursor);
}

QStringList TMySqlSession::PrimaryKey(const QString& Table)
{
    // The table name is bound to the '?' placeholder by Bind as an escaped string literal.
    auto cursor =
        Open(QStringLiteral("select COLUMN_NAME from information_schema.KEY_COLUMN_USAGE "
                            "where TABLE_SCHEMA = database() and TABLE_NAME = ? and CONSTRAINT_NAME = 'PRIMARY' "
                            "order by ORDINAL_POSITION"),
             {Table});
    return FirstColumn(*cursor);
}
