#pragma once

#include "TDataSet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Rows of dataset mode written together into Firebird. One EXECUTE BLOCK, prepared once per
// column list and number of rows, inserts the rows in order, each INSERT guarded by a handler of
// its own, and gives back the number of the first row that failed (0 when every row was
// written). The rows before that one stay; a handled error takes back only its own INSERT. The
// failed row is then written alone, as the dataset posts it, for the database's own message, and
// the next block starts after it. The parameters are declared with the types of the table's
// columns, so the server converts every value exactly as it converts the value of the row's own
// post. A block the server refuses as a whole (a value that does not fit its parameter fails
// before the block runs) keeps none of its rows; it is tried again in halves, down to single rows.
// GUI thread only.
class TBlockBatch
{
public:
    using TRow = TDataSet::TInsertRow;

    // What writing the batch asks of its user.
    struct TWriter
    {
        // Runs a block with its parameters; the number it yields, nullopt when it yields none.
        // Raises Exception when the server refuses the block.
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

    // Table as the INSERTs name it; RowBytes, the most bytes the parameters of one row take.
    TBlockBatch(const QString& Table, qint64 RowBytes);

    // Whether Row can join the rows waiting now: one block lists one set of columns.
    bool Accepts(const TRow& Row) const;
    void Add(TRow Row);
    int Count() const { return int(FRows.size()); }
    // The most rows one block takes.
    int MaxRows() const { return FMaxRows; }

    // Writes the waiting rows and empties the batch.
    void Write(const TWriter& Writer);

    // The block inserting Rows rows of the quoted Columns into Table, with the parameters of row
    // r, column c at position r * Columns.size() + c.
    static QString BlockStatement(const QString& Table, const QStringList& Columns, int Rows);

private:
    void WriteAlone(const TWriter& Writer, int Index);

    QString FTable;
    int FMaxRows;
    QList<TRow> FRows;
};
