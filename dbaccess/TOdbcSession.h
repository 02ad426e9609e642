#pragma once

#include "TQtSqlSession.h"

// Databases reached through ODBC with Qt's ODBC driver: "SQL Server" (the connection's server,
// port, database and login make the ODBC connect string: FreeTDS on Linux, the SQL Server ODBC
// driver on Windows), "ODBC" (the connection's Database holds a complete ODBC connect string)
// and, on Windows, "Access" files through the Access ODBC driver.
class TOdbcSession : public TQtSqlSession
{
public:
    enum TKind { okSqlServer, okGeneric, okAccess };
    TOdbcSession(TKind Kind, const TConnectionSettings& Settings);
    // Every database reached through ODBC here quotes as SQL Server and Access do.
    QString QuoteIdentifier(const QString& Name) const override { return ::QuoteIdentifier(dbpMSSQL, Name); }

    bool TransactionEndedByServer() override;

protected:
    QVector<TColumnInfo> Describe(QSqlQuery& Query) override;

private:
    TKind FKind;
};
