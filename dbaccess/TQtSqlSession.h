#pragma once

#include "TProviderSession.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// The part of a session that Qt's SQL drivers serve: one QSqlDatabase under a connection name of
// its own, forward-only queries, transactions through the driver. Each database system derives
// from it and answers what differs: how to open, how to describe the columns of a result.
class TQtSqlSession : public TProviderSession
{
public:
    ~TQtSqlSession() override;

    std::unique_ptr<TProviderCursor> Open(const QString& Sql, const QVector<QVariant>& Params) override;
    qint64 Execute(const QString& Sql, const QVector<QVariant>& Params) override;
    // Prepared on the driver once per transaction: some drivers tie a prepared statement to the
    // transaction open when it was prepared.
    std::unique_ptr<TPreparedStatement> Prepare(const QString& Sql) override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    QStringList TableNames() override;
    QStringList PrimaryKey(const QString& Table) override;

    // The database's own message of a Qt error (its driver text when the database gave none).
    static QString ErrorText(const QSqlError& Error);
    // Raises EUniError with the session's message of Error and the database's error number.
    [[noreturn]] void Raise(const QSqlError& Error) const;

protected:
    // Adds a database of Qt driver DriverName under a fresh connection name.
    explicit TQtSqlSession(const QString& DriverName);
    QSqlDatabase& Database() { return FDb; }
    // Whether a transaction started by StartTransaction is open; otherwise the driver runs each
    // statement in a transaction of its own.
    bool InTransaction() const { return FInTransaction; }
    // Opens FDb after the subclass has set it up; raises with the database's message.
    void OpenDatabase();
    // The same for a database server at Server and Port, whose driver was given the connect
    // timeout: a server that did not answer in that time is reported by name and port.
    void OpenServerDatabase(const QString& Server, int Port);

    // Runs Sql with Params on a new forward-only query; raises on failure.
    QSqlQuery Run(const QString& Sql, const QVector<QVariant>& Params);
    // The columns of the executed query Query.
    virtual QVector<TColumnInfo> Describe(QSqlQuery& Query) = 0;
    // A parameter value in the form the driver stores as the database expects it.
    virtual QVariant BindValue(const QVariant& Value) const { return Value; }
    // Called with the prepared Query before Params are bound; raises for a value the driver would
    // not store as it is.
    virtual void CheckParams(QSqlQuery& Query, const QVector<QVariant>& Params) {}
    // A fetched value corrected where the driver delivers it in a lossy or odd form.
    virtual QVariant ReadValue(const QVariant& Value, const TColumnInfo& Column) const { return Value; }
    // Whether the driver can tell how many rows Sql changed (not for schema statements).
    virtual bool CountsRows(const QString& Sql) const { return true; }
    // The message of Error as the session raises it; a file database adds the file it concerns.
    virtual QString ErrorMessage(const QSqlError& Error) const { return ErrorText(Error); }

    friend class TQtSqlCursor;
    friend class TQtSqlPrepared;

private:
    QString FConnectionName;
    QSqlDatabase FDb;
    // Counts the transactions started and ended, so that a prepared statement sees when the
    // transaction it was prepared in is gone.
    quint64 FTransactionGeneration = 0;
    bool FInTransaction = false;
};
