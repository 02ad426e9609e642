#pragma once

#include "TDBProviderType.h"

#include <QHash>
#include <QSet>
#include <QString>

class TUniConnection;

// What the run asks of a destination before it writes the rows of a table together.

// The most bytes one statement of many rows may take on Connection: a quarter of MySQL's
// max_allowed_packet (a larger statement drops the connection and its open transaction),
// 4 MB elsewhere.
qint64 MaxBatchStatementBytes(TUniConnection* Connection, TDBProviderType Type);

// Whether rows of Table may be written together: not into a MySQL table that keeps no
// transactions (a failed statement of many rows keeps the rows before the error there), nor into
// an SQLite or SQL Server table with a foreign key to itself (there a row may refer to a later row
// of the same statement, which written alone it could not). Schema is SQL Server's schema.
bool RowsMayGoTogether(TUniConnection* Connection, TDBProviderType Type, const QString& Table, const QString& Schema);

// The defaults of the columns of an SQLite table that have one, as the table's definition
// writes them, by column name in upper case: SQLite gives the default only to a column an INSERT
// leaves out.
QHash<QString, QString> SQLiteColumnDefaults(TUniConnection* Connection, const QString& Table);

// The character set a Firebird connection speaks ("UTF8"); raises Exception.
QString FirebirdConnectionCharset(TUniConnection* Connection);

// The columns of a Firebird table, as the server names them, for which an INSERT naming NULL gives
// what an INSERT leaving them out gives: NULL allowed, no default of their own or of their domain,
// neither computed nor an identity. Table as an INSERT names it; raises Exception.
QSet<QString> FirebirdNullableColumns(TUniConnection* Connection, const QString& Table);
