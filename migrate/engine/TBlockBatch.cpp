#include "TBlockBatch.h"

#include <algorithm>

TBlockBatch::TBlockBatch(const QString& Table, const QHash<QString, QString>& ParameterTypes, qint64 RowBytes)
    : TBatchRows(int(std::clamp<qint64>(ParameterBytes / qMax<qint64>(RowBytes, 1), 1, MostRowsPerBlock))),
      FTable(Table), FParameterTypes(ParameterTypes)
{
}

void TBlockBatch::SetNullableColumns(const QStringList& Columns, const QSet<QString>& Nullable)
{
    FColumns = Columns;
    FNullable = Nullable;
}

TBlockBatch::TRow TBlockBatch::Padded(TRow Row) const
{
    if (FNullable.isEmpty())
        return Row;
    TRow padded;
    int next = 0;
    for (const QString& column : FColumns) {
        if (next < Row.Columns.size() && Row.Columns[next] == column) {
            padded.Columns << column;
            padded.Values << Row.Values[next++];
        } else if (FNullable.contains(column)) {
            padded.Columns << column;
            padded.Values << QVariant();
        }
    }
    return next == Row.Columns.size() ? padded : Row;
}

bool TBlockBatch::Accepts(const TRow& Row) const
{
    if (!FRows.isEmpty())
        return FRows.first().Columns == Row.Columns;
    for (const QString& column : Row.Columns)
        if (!FParameterTypes.contains(column))
            return false;
    return true;
}

void TBlockBatch::Add(TRow Row)
{
    FRows.append(std::move(Row));
}

QString TBlockBatch::BlockStatement(const QString& Table, const QStringList& Columns, const QStringList& Types,
                                    int Rows)
{
    QString sql = QStringLiteral("execute block (");
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns.size(); ++c) {
            if (r > 0 || c > 0)
                sql += u',';
            sql += QStringLiteral("P%1_%2 %3 = ?").arg(r).arg(c).arg(Types[c]);
        }
    sql += QStringLiteral(") returns (FAILED integer) as begin FAILED = 0;");
    const QString insert = QStringLiteral(" begin insert into %1 (%2) values (").arg(Table, Columns.join(u','));
    for (int r = 0; r < Rows; ++r) {
        sql += insert;
        for (int c = 0; c < Columns.size(); ++c)
            sql += (c > 0 ? QStringLiteral(",:P%1_%2") : QStringLiteral(":P%1_%2")).arg(r).arg(c);
        sql += QStringLiteral("); when any do begin FAILED = %1; suspend; exit; end end").arg(r + 1);
    }
    sql += QStringLiteral(" suspend; end");
    return sql;
}

void TBlockBatch::WriteAlone(const TWriter& Writer, int Index)
{
    Writer.Done(Index, Writer.WriteAlone(FRows[Index]));
}

void TBlockBatch::Write(const TWriter& Writer)
{
    // After a refused block the next ones are smaller, growing back with every block that runs.
    int blockRows = FMaxRows;
    int next = 0;
    while (next < FRows.size()) {
        const int rows = qMin(blockRows, int(FRows.size()) - next);
        if (rows == 1) {
            WriteAlone(Writer, next++);
            continue;
        }
        const QStringList& columns = FRows[next].Columns;
        QStringList types;
        for (const QString& column : columns)
            types << FParameterTypes.value(column);
        QVector<QVariant> params;
        params.reserve(rows * columns.size());
        for (int r = next; r < next + rows; ++r)
            params += FRows[r].Values;
        const std::optional<int> failed = Writer.RunBlock(BlockStatement(FTable, columns, types, rows), params);
        if (!failed) {
            // Nothing of the block stays.
            blockRows = rows / 2;
            continue;
        }
        blockRows = qMin(FMaxRows, 2 * blockRows);
        const int written = *failed > 0 && *failed <= rows ? *failed - 1 : rows;
        for (int r = next; r < next + written; ++r)
            Writer.Done(r, std::nullopt);
        next += written;
        if (written < rows)
            WriteAlone(Writer, next++);
    }
    FRows.clear();
}
