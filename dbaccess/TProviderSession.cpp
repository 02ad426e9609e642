/*
 * Chooses the session class for a provider name and supplies the defaults that sessions share: a
 * Prepare that reopens the statement at each run, and a liveness check through a trivial query.
 * Both defaults go through the subclass's Open.
 */
#include "TProviderSession.h"

#include "EUniError.h"
#include "Exception.h"
#include "TAccessFileSession.h"
#include "TFirebirdSession.h"
#include "TMySqlSession.h"
#include "TOdbcSession.h"
#include "TSQLiteSession.h"

namespace {

// Opens the statement at every run.
class TReopenedStatement : public TPreparedStatement
{
public:
    TReopenedStatement(TProviderSession& Session, const QString& Sql) : FSession(Session), FSql(Sql) {}

    // Only the first row is read, and the cursor is then destroyed with the rest of its result.
    // Row is cleared when Fetch reports the end, so a statement without rows yields an empty
    // vector.
    QVector<QVariant> Run(const QVector<QVariant>& Params) override
    {
        std::unique_ptr<TProviderCursor> cursor = FSession.Open(FSql, Params);
        QVector<QVariant> row;
        if (!cursor->Fetch(row))
            row.clear();
        return row;
    }

private:
    // Held by reference, so the statement must not outlive the session it was prepared on.
    TProviderSession& FSession;
    QString FSql;
};

} // namespace

std::unique_ptr<TPreparedStatement> TProviderSession::Prepare(const QString& Sql)
{
    return std::make_unique<TReopenedStatement>(*this, Sql);
}

bool TProviderSession::Answers()
{
    return AnswersTo(QStringLiteral("select 1"));
}

bool TProviderSession::AnswersTo(const QString& Sql)
{
    try {
        QVector<QVariant> row;
        // Any Exception from opening or fetching means no answer; the row itself is ignored.
        Open(Sql, {})->Fetch(row);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

std::unique_ptr<TProviderSession> CreateProviderSession(const TConnectionSettings& Settings)
{
    const QString name = Settings.ProviderName.trimmed();
    switch (ProviderTypeOfProviderName(name)) {
    case dbpSQLite: return std::make_unique<TSQLiteSession>(Settings);
    case dbpMySQL: return std::make_unique<TMySqlSession>(Settings);
    case dbpFirebird: return std::make_unique<TFirebirdSession>(Settings);
    case dbpMSSQL: return std::make_unique<TOdbcSession>(TOdbcSession::okSqlServer, Settings);
    // Access goes through the ODBC driver on Windows and through TAccessFileSession elsewhere.
    case dbpAccess:
#ifdef Q_OS_WIN
        return std::make_unique<TOdbcSession>(TOdbcSession::okAccess, Settings);
#else
        return std::make_unique<TAccessFileSession>(Settings);
#endif
    case dbpOracle:
    case dbpNexusDB:
    case dbpPostgreSQL:
    // These systems have no session here and fall through to the name checks below.
    case dbpUndefined: break;
    }
    // A connection string of its own, for any database an ODBC driver reaches.
    if (name.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TOdbcSession>(TOdbcSession::okGeneric, Settings);
    if (name.isEmpty())
        throw EUniError(QStringLiteral("No database provider is set for the connection"));
    throw EUniError(QStringLiteral("The database provider \"%1\" is not available").arg(name));
}
