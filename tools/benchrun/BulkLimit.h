#pragma once

#include "TDBProviderType.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TUniConnection;

// The rows of one table, held in memory for the bulk limit.
struct TTableRows
{
    QString Table;
    QStringList Columns;
    QList<QVector<QVariant>> Rows;
};

// Reads every row of every table of Tables from Source into memory.
QList<TTableRows> ReadAllRows(TUniConnection& Source, const QStringList& Tables);

// Loads Tables into the empty tables of the destination the way the system loads fastest, and
// returns the seconds the loading took: MySQL "LOAD DATA LOCAL INFILE" of one file per table
// (written before the clock starts), SQLite one prepared INSERT per row inside one transaction,
// Firebird one prepared INSERT per row inside one transaction. Raises Exception on a failure.
double LoadBulk(TDBProviderType Type, TUniConnection& Destination, const QList<TTableRows>& Tables,
                const QString& TempFolder);
