#pragma once

#include "TBatchRows.h"
#include "TDBProviderType.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One row of statement mode: its columns and SQL values as the statement builder collected them;
// Statement, the row's own INSERT where it is not the plain INSERT of these.
struct TInsertBatchRow
{
    QStringList Columns;
    QStringList Values;
    QString Statement;
};

// Rows of statement mode written together: one INSERT lists the literal values of many rows, the
// same values each row's own INSERT holds. A statement of many rows only proves that all of them
// succeed. When it fails none of its rows stays (the database takes the statement back as a
// whole), and its rows are written again in source order in smaller statements: MySQL names the
// row it stopped at, so the rows before it go as one statement, that row alone and the rest after
// it; otherwise the rows are halved. A row written alone runs its own INSERT unchanged, and its
// result is the row's result. So every row ends as it would have ended written alone after the
// rows before it. Where the database rolls back the whole transaction after a failed statement,
// its user restores the transaction before the rows go on. One thread at a time uses a batch.
class TInsertBatch : public TBatchRows<TInsertBatchRow>
{
public:
    using TRow = TInsertBatchRow;

    // What writing the batch asks of its user.
    struct TWriter
    {
        // Executes one statement; the database's message when it fails, nullopt when it succeeded.
        std::function<std::optional<QString>(const QString& Statement)> Execute;
        // After a failed statement of Rows rows, with its message: the user checks whether the
        // database has rolled back the open transaction by itself. After a statement of many rows
        // the user then restores the transaction as it was before the statement; after a single
        // row's, the user lists the rows written in it as lost and opens the next one, as when
        // writing row by row.
        std::function<void(const QString& Message, int Rows)> AfterFailure;
        // The result of the row at Index (counted from 0 in the order of Add), in that order:
        // nullopt when it was written, else the database's message for its own INSERT.
        std::function<void(int Index, const std::optional<QString>& Error)> Done;
    };

    // Table as the INSERTs name it; Columns, every column a row may have, in the order rows list
    // them; Defaults, for systems without a keyword that gives a column its default, the defaults
    // of those of Columns that have one (by name in upper case, as the table's definition writes
    // them); MaxBytes, the most bytes a statement of many rows may take (one row alone always
    // goes). A row that leaves out a column gets the keyword, else the column's default where it
    // is a constant, else NULL.
    TInsertBatch(TDBProviderType Type, const QString& Table, const QStringList& Columns,
                 const QHash<QString, QString>& Defaults, qint64 MaxBytes);

    // Whether Row can join the rows waiting now: the rows of one statement leave out the same of
    // the columns whose default is no constant, and the statement stays within MaxBytes.
    bool Accepts(const TRow& Row) const;
    void Add(TRow Row);

    // Writes the waiting rows and empties the batch.
    void Write(const TWriter& Writer);
    // The statement of all waiting rows together (at least two). Reads the rows only, so it may
    // run on another thread while nothing changes the batch.
    QString WholeStatement() const;
    // Write, where WholeStatement has run already with WholeResult.
    void WriteAfter(const TWriter& Writer, const std::optional<QString>& WholeResult);
    // Writes the first Rows waiting rows (counted from 0 in Done) and keeps the others waiting.
    void WriteFirst(const TWriter& Writer, int Rows);
    // The row's own INSERT, the statement that writes it alone.
    QString SingleInsert(const TRow& Row) const;

    // The INSERT of the rows First..Last (inclusive) of Rows: every column of Columns, a column
    // a row leaves out as the text of Absent at its position.
    static QString MultiRowInsert(const QString& Table, const QStringList& Columns, const QStringList& Absent,
                                  const QList<TRow>& Rows, int First, int Last);
    // The row (counted from 1) a MySQL message names ("... at row 3"), 0 when it names none.
    static int FailedRowOfMessage(const QString& Message);

private:
    // The most bytes the values of Row take in the statement.
    qint64 BytesOf(const TRow& Row) const;
    void WriteRange(const TWriter& Writer, int First, int Last);
    // The rows First..Last after their statement together gave Error.
    void SettleRange(const TWriter& Writer, int First, int Last, const std::optional<QString>& Error);
    void WriteAlone(const TWriter& Writer, int Index);

    TDBProviderType FType;
    QString FTable;
    QStringList FColumns;
    // Per column of FColumns, what a row that leaves it out gives it.
    QStringList FAbsent;
    // The columns (upper case) whose default no text in a statement can give.
    QSet<QString> FKeptApart;
    qint64 FMaxBytes;
    qint64 FBytes = 0;
};
