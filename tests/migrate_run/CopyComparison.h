#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

class TUniConnection;

// Compares a table of the shipped Kladde schema after a run with its source, row by row and value
// by value, allowing only what the run changes by design.

// How the run wrote the table.
enum TCopyMode {
    // One INSERT per row: blank texts are not written (the destination holds NULL), RTF texts
    // become plain text, dates are held within 1 January 1900 and the day Today + 3650.
    cmStatement,
    // Rows appended to the destination dataset: texts are trimmed of blanks and control
    // characters (empty gives NULL) and cut to the column's size, memos pass through
    // Windows-1252, dates outside 1 January 1920 to Today + 3650 stay NULL.
    cmDataset,
};

struct TTableComparison
{
    // Keys of source rows that the destination lacks.
    QStringList Missing;
    // Everything else that differs, one readable line each ("key column: source -> destination");
    // rows of the destination that the source lacks included.
    QStringList Differences;
};

// REQUIRES: Table is a table of the schema documentation; both connections are open.
TTableComparison CompareTable(TUniConnection& Source, TUniConnection& Destination, const QString& Table,
                              TCopyMode Mode, const QDate& Today = QDate::currentDate());
