/*
 * Runs statements through one QSqlDatabase per session, named uniquely from a shared counter, and
 * wraps the resulting queries in forward-only cursors and reusable prepared statements. Run is the
 * single path for ad hoc statements: Open describes the columns through the subclass and hands the
 * query to a TQtSqlCursor, while Execute counts the changed rows. Cursors and prepared statements
 * keep a raw pointer to the session and call back into its virtual hooks (BindValue, CheckParams,
 * ReadValue) and into Raise. Every transaction call bumps FTransactionGeneration, which prepared
 * statements compare to know when to prepare again.
 */
#include "TQtSqlSession.h"

#include "ConnectTimeout.h"
#include "EUniError.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlIndex>
#include <QSqlRecord>

namespace {

// An empty binary value that is not NULL. Qt's drivers bind a null QByteArray as NULL, and the
// drivers read a zero-length binary value as one: without this, an empty value would arrive as
// NULL.
QVariant NonNullBytes(const QVariant& Value)
{
    if (Value.typeId() == QMetaType::QByteArray && !Value.isNull() && Value.toByteArray().isNull())
        return QByteArray("", 0);
    return Value;
}

// Shared by all sessions and atomic, so connection names stay distinct across threads; the first
// name is kladde-1.
QAtomicInteger<quint64> NextConnectionNumber;
} // namespace

class TQtSqlCursor : public TProviderCursor
{
public:
    TQtSqlCursor(const TQtSqlSession* Session, QSqlQuery Query, QVector<TColumnInfo> Columns)
        : FSession(Session), FQuery(std::move(Query)), FColumns(std::move(Columns))
    {
    }

    const QVector<TColumnInfo>& Columns() const override { return FColumns; }

    bool Fetch(QVector<QVariant>& Row) override
    {
        // next() fails both at the end and on error; only a set error is raised, and otherwise the
        // result is released.
        if (!FQuery.next()) {
            if (FQuery.lastError().isValid())
                FSession->Raise(FQuery.lastError());
            FQuery.finish();
            return false;
        }
        // Each value passes through the session's ReadValue together with its column description.
        Row.resize(FColumns.size());
        for (int i = 0; i < FColumns.size(); ++i)
            Row[i] = FSession->ReadValue(FQuery.value(i), FColumns[i]);
        return true;
    }

private:
    const TQtSqlSession* FSession;
    QSqlQuery FQuery;
    QVector<TColumnInfo> FColumns;
};

class TQtSqlPrepared : public TPreparedStatement
{
public:
    TQtSqlPrepared(TQtSqlSession* Session, const QString& Sql) : FSession(Session), FSql(Sql), FQuery(Session->FDb)
    {
        FQuery.setForwardOnly(true);
        FQuery.setNumericalPrecisionPolicy(QSql::HighPrecision);
    }

    QVector<QVariant> Run(const QVector<QVariant>& Params) override
    {
        // Prepared at the first run and again after any transaction start or end: StartTransaction
        // moves the generation from 0 to 1, so a statement prepared before it is prepared anew.
        if (!FPrepared || FGeneration != FSession->FTransactionGeneration) {
            FPrepared = FQuery.prepare(FSql);
            if (!FPrepared)
                FSession->Raise(FQuery.lastError());
            FGeneration = FSession->FTransactionGeneration;
        }
        FSession->CheckParams(FQuery, Params);
        for (int i = 0; i < Params.size(); ++i)
            FQuery.bindValue(i, FSession->BindValue(NonNullBytes(Params[i])));
        if (!FQuery.exec())
            FSession->Raise(FQuery.lastError());
        QVector<QVariant> row;
        // Only the first row of a result is read; a statement without a result yields an empty
        // row.
        if (FQuery.isSelect()) {
            if (FQuery.next()) {
                for (int i = 0; i < FQuery.record().count(); ++i)
                    row << FQuery.value(i);
            } else if (FQuery.lastError().isValid()) {
                FSession->Raise(FQuery.lastError());
            }
        }
        FQuery.finish();
        return row;
    }

private:
    TQtSqlSession* FSession;
    QString FSql;
    QSqlQuery FQuery;
    bool FPrepared = false;
    quint64 FGeneration = 0;
};

TQtSqlSession::TQtSqlSession(const QString& DriverName)
    : FConnectionName(QStringLiteral("kladde-%1").arg(++NextConnectionNumber))
{
    // Checked first, so a missing driver raises EUniError before a connection name is registered.
    if (!QSqlDatabase::isDriverAvailable(DriverName))
        throw EUniError(QStringLiteral("The database driver %1 is not installed").arg(DriverName));
    FDb = QSqlDatabase::addDatabase(DriverName, FConnectionName);
}

TQtSqlSession::~TQtSqlSession()
{
    // Open work is rolled back before closing, where the driver supports transactions.
    if (FDb.isOpen()) {
        if (FDb.driver()->hasFeature(QSqlDriver::Transactions))
            FDb.rollback();
        FDb.close();
    }
    // The handle is dropped before removeDatabase, which wants no QSqlDatabase left using the
    // connection.
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FConnectionName);
}

QString TQtSqlSession::ErrorText(const QSqlError& Error)
{
    const QString text = Error.databaseText().trimmed();
    return text.isEmpty() ? Error.driverText() : text;
}

void TQtSqlSession::Raise(const QSqlError& Error) const
{
    // A native code that is not a number becomes 0.
    throw EUniError(ErrorMessage(Error), Error.nativeErrorCode().toInt());
}

void TQtSqlSession::OpenDatabase()
{
    if (!FDb.open())
        Raise(FDb.lastError());
}

void TQtSqlSession::OpenServerDatabase(const QString& Server, int Port)
{
    QElapsedTimer Timer;
    Timer.start();
    if (FDb.open())
        return;
    // An open that failed after the connect timeout is reported as no answer from Server and Port,
    // rather than with the driver's text alone.
    if (RanIntoConnectTimeout(Timer.elapsed()))
        throw EUniError(NoAnswerMessage(Server, Port, ErrorText(FDb.lastError())),
                        FDb.lastError().nativeErrorCode().toInt());
    Raise(FDb.lastError());
}

QSqlQuery TQtSqlSession::Run(const QString& Sql, const QVector<QVariant>& Params)
{
    QSqlQuery query(FDb);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    // Without parameters the text runs directly; with them it is prepared, checked and bound by
    // position.
    if (Params.isEmpty()) {
        ok = query.exec(Sql);
    } else {
        ok = query.prepare(Sql);
        if (ok) {
            CheckParams(query, Params);
            for (const QVariant& p : Params)
                query.addBindValue(BindValue(NonNullBytes(p)));
            ok = query.exec();
        }
    }
    if (!ok)
        Raise(query.lastError());
    return query;
}

std::unique_ptr<TProviderCursor> TQtSqlSession::Open(const QString& Sql, const QVector<QVariant>& Params)
{
    QSqlQuery query = Run(Sql, Params);
    QVector<TColumnInfo> columns = Describe(query);
    return std::make_unique<TQtSqlCursor>(this, std::move(query), std::move(columns));
}

qint64 TQtSqlSession::Execute(const QString& Sql, const QVector<QVariant>& Params)
{
    QSqlQuery query = Run(Sql, Params);
    const qint64 rows = CountsRows(Sql) ? query.numRowsAffected() : -1;
    query.finish();
    return rows;
}

std::unique_ptr<TPreparedStatement> TQtSqlSession::Prepare(const QString& Sql)
{
    return std::make_unique<TQtSqlPrepared>(this, Sql);
}

void TQtSqlSession::StartTransaction()
{
    // The generation moves even when the driver call fails, so prepared statements prepare again
    // either way.
    ++FTransactionGeneration;
    if (!FDb.transaction())
        Raise(FDb.lastError());
    // Set only once the driver has started the transaction.
    FInTransaction = true;
}

void TQtSqlSession::Commit()
{
    ++FTransactionGeneration;
    // Whatever the outcome, the driver lets the transaction go.
    FInTransaction = false;
    if (!FDb.commit())
        Raise(FDb.lastError());
}

void TQtSqlSession::Rollback()
{
    ++FTransactionGeneration;
    FInTransaction = false;
    if (!FDb.rollback())
        Raise(FDb.lastError());
}

QStringList TQtSqlSession::TableNames()
{
    return FDb.tables(QSql::Tables);
}

QStringList TQtSqlSession::PrimaryKey(const QString& Table)
{
    const QSqlIndex index = FDb.primaryIndex(Table);
    QStringList names;
    for (int i = 0; i < index.count(); ++i)
        names << index.fieldName(i);
    return names;
}
