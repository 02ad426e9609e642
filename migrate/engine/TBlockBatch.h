#pragma once

#include "TBatchRows.h"
#include "TDataSet.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Rows of dataset mode written together into Firebird. One EXECUTE BLOCK, prepared once per
// column list and number of rows, inserts the rows in order, each INSERT guarded by a handler of
// its own, and gives back the number of the first row that failed (0 when every row was
// written). The rows before that one stay; a handled error takes back only its own INSERT. The
// failed row is then written alone, as the dataset posts it, for the database's own message, and
// the next block starts after it. Each parameter is declared as the server describes the
// parameter of the row's own post for that column (the column's type; texts in the connection's
// character set), so the server converts every value exactly as it converts it there. A block
// the server refuses as a whole (a value that does not fit its parameter fails before the block
// runs) keeps none of its rows; its rows are tried again in halves, down to single rows. GUI
// thread only.
class TBlockBatch : public TBatchRows<TDataSet::TInsertRow>
{
public:
    using TRow = TDataSet::TInsertRow;

    // What writing the batch asks of its user.
    struct TWriter
    {
        // Runs a block with its parameters; the number it yields, nullopt when the server refuses
        // the block or it yields nothing.
        std::function<std::optional<int>(const QString& Sql, const QVector<QVariant>& Params)> RunBlock;
        // Writes one row alone; the database's message when that fails.
        std::function<std::optional<QString>(const TRow& Row)> WriteAlone;
        // The result of the row at Index (counted from 0 in the order of Add), in that order.
        std::function<void(int Index, const std::optional<QString>& Error)> Done;
    };

    // The most rows one block inserts: every INSERT is a context of the statement, and a
    // statement has at most 256.
    static constexpr int MostRowsPerBlock = 255;
    // The room for the parameters of one block: the server takes at most 64 KB of them.
    static constexpr qint64 ParameterBytes = 60000;

    // Table as the INSERTs name it; ParameterTypes, the declared type of a parameter per quoted
    // column name; RowBytes, the most bytes the parameters of one row take.
    TBlockBatch(const QString& Table, const QHash<QString, QString>& ParameterTypes, qint64 RowBytes);

    // Columns, the quoted columns of the table in the dataset's order; Nullable, those of them for
    // which NULL gives what leaving them out gives (no default, NULL allowed). Padded then names
    // these in every row.
    void SetNullableColumns(const QStringList& Columns, const QSet<QString>& Nullable);
    // Row with NULL for each nullable column it leaves out, so that the rows of a table share one
    // column list and so one block; Row as it is when its columns are not in the table's order.
    TRow Padded(TRow Row) const;

    // Whether Row can join the rows waiting now: one block lists one set of columns, each with a
    // declared type.
    bool Accepts(const TRow& Row) const;
    void Add(TRow Row);

    // Writes the waiting rows and empties the batch.
    void Write(const TWriter& Writer);

    // The block inserting Rows rows of the quoted Columns into Table, the parameters declared as
    // Types (one per column), those of row r, column c at position r * Columns.size() + c.
    static QString BlockStatement(const QString& Table, const QStringList& Columns, const QStringList& Types, int Rows);

private:
    void WriteAlone(const TWriter& Writer, int Index);

    QString FTable;
    QHash<QString, QString> FParameterTypes;
    QStringList FColumns;
    QSet<QString> FNullable;
};
