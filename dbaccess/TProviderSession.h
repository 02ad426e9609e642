#pragma once

#include "TColumnInfo.h"
#include "TDBSystem.h"
#include "TProviderOptions.h"

#include <memory>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// What a connection hands its provider when it opens.
struct TConnectionSettings
{
    QString ProviderName;
    QString Server;
    int Port = 0;
    QString Database;
    QString Username;
    QString Password;
    TProviderOptions Options;
};

// A forward stream of the rows of one result. Rows are fetched one at a time; nothing of the
// result is held beyond the current row (except where a provider says otherwise).
class TProviderCursor
{
public:
    virtual ~TProviderCursor() = default;
    virtual const QVector<TColumnInfo>& Columns() const = 0;
    // The next row into Row, one value per column. False at the end. Raises EUniError.
    virtual bool Fetch(QVector<QVariant>& Row) = 0;
};

// A statement prepared once and run many times with other parameter values. It must not outlive
// its session.
class TPreparedStatement
{
public:
    virtual ~TPreparedStatement() = default;
    // Runs the statement with Params (the values of its "?" markers in order) and gives back the
    // values of its first result row, empty when it yields none. Raises EUniError.
    virtual QVector<QVariant> Run(const QVector<QVariant>& Params) = 0;
};

// One open connection to a database, in the dialect of its database system. Every operation
// raises EUniError with the database's own message on failure. Transactions are explicit:
// outside StartTransaction..Commit/Rollback every statement commits by itself.
class TProviderSession
{
public:
    virtual ~TProviderSession() = default;

    // Runs a statement that yields rows. Params are the values of the "?" markers in order.
    virtual std::unique_ptr<TProviderCursor> Open(const QString& Sql, const QVector<QVariant>& Params) = 0;
    // Runs a statement without result; returns the number of rows it changed (-1 when unknown).
    virtual qint64 Execute(const QString& Sql, const QVector<QVariant>& Params) = 0;

    // Sql prepared for many runs. This default prepares it anew at every run.
    virtual std::unique_ptr<TPreparedStatement> Prepare(const QString& Sql);

    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;

    virtual QStringList TableNames() = 0;
    // The primary key columns of Table, in key order; empty when it has none.
    virtual QStringList PrimaryKey(const QString& Table) = 0;

    // Whether the database has ended the transaction opened by StartTransaction by itself, as some
    // systems do after certain errors (SQLite after a conflict resolved by ROLLBACK or a full disk,
    // MySQL after a deadlock, SQL Server after a severe error): everything written in it is gone.
    // REQUIRES: a transaction was started and not yet committed or rolled back. Raises EUniError
    // when the database cannot be asked.
    virtual bool TransactionEndedByServer() { return false; }

    // Whether the database still answers on this session: false when the server has gone (killed,
    // restarted, the network cut), so that every further statement would fail the same way. This
    // default runs a statement that reads nothing.
    virtual bool Answers();

    // Whether the session refuses every change (a read-only SQLite file, an Access file on Linux).
    virtual bool ReadOnly() const { return false; }

    // A column name as the dialect quotes it, for the statements the layer writes itself.
    // Standard SQL quotes it in double quotes; systems that quote otherwise override it.
    virtual QString QuoteIdentifier(const QString& Name) const { return ::QuoteIdentifier(dbpUndefined, Name); }

protected:
    // Whether Sql, a statement that reads one row of nothing, runs on this session.
    bool AnswersTo(const QString& Sql);
};

// Creates the session for Settings.ProviderName. Raises EUniError when the provider is not
// available here or the database cannot be reached.
std::unique_ptr<TProviderSession> CreateProviderSession(const TConnectionSettings& Settings);
