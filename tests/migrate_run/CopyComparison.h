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
    // characters (empty gives NULL) and cut to the column's size in characters (a surrogate pair
    // is one), memos pass through Windows-1252, dates outside 1 January 1920 to Today + 3650 stay
    // NULL.
    cmDataset,
};

// What a column holds, as far as the run treats it differently.
// vkNumber compares by value ("675.0000" and "675" are the same amount); vkBinary is left out
// of an INSERT only when it is empty, whatever its bytes.
enum TValueKind { vkText, vkMemo, vkDate, vkNumber, vkBinary, vkOther };

struct TComparedColumn
{
    // As the statements name it (quoted where it needs to be).
    QString Name;
    TValueKind Kind = vkOther;
    // The destination's size of a text column.
    int Size = 0;
};

struct TTableComparison
{
    // Keys of source rows that the destination lacks.
    QStringList Missing;
    // Everything else that differs, one readable line each ("key column: source -> destination");
    // rows of the destination that the source lacks included.
    QStringList Differences;
};

// Compares the columns Columns of Table, whose first KeyCount columns are its key.
// REQUIRES: both connections are open.
TTableComparison CompareTable(TUniConnection& Source, TUniConnection& Destination, const QString& Table,
                              const QList<TComparedColumn>& Columns, int KeyCount, TCopyMode Mode,
                              const QDate& Today = QDate::currentDate());
// The same for a table of the schema documentation, with its documented columns.
TTableComparison CompareTable(TUniConnection& Source, TUniConnection& Destination, const QString& Table, TCopyMode Mode,
                              const QDate& Today = QDate::currentDate());
