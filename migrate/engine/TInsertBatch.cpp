#include "TInsertBatch.h"

#include "TDBSystem.h"

#include <QRegularExpression>

TInsertBatch::TInsertBatch(TDBProviderType Type, const QString& Table, const QStringList& Columns,
                           const QSet<QString>& ColumnsWithDefault, qint64 MaxBytes)
    : FType(Type), FTable(Table), FColumns(Columns), FMaxRows(DBSystem(Type).MaxRowsPerInsert), FMaxBytes(MaxBytes)
{
    // With a keyword for the default every row fits; without one only the columns having a
    // default have to agree.
    if (DBSystem(Type).DefaultValueKeyword.isEmpty())
        for (const QString& column : Columns)
            if (ColumnsWithDefault.contains(column.toUpper()))
                FColumnsWithDefault.insert(column.toUpper());
}

qint64 TInsertBatch::BytesOf(const TRow& Row) const
{
    // A character takes up to three bytes on the wire; a column the row leaves out is given its
    // default or NULL.
    qint64 bytes = 8 * (FColumns.size() - Row.Values.size());
    for (const QString& value : Row.Values)
        bytes += 3 * qint64(value.size()) + 1;
    return bytes + 3;
}

bool TInsertBatch::Accepts(const TRow& Row) const
{
    if (FRows.isEmpty())
        return true;
    if (FBytes + BytesOf(Row) > FMaxBytes)
        return false;
    if (FColumnsWithDefault.isEmpty())
        return true;
    const TRow& first = FRows.first();
    for (const QString& column : FColumnsWithDefault) {
        auto has = [&](const TRow& R) {
            for (const QString& c : R.Columns)
                if (c.compare(column, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        if (has(first) != has(Row))
            return false;
    }
    return true;
}

void TInsertBatch::Add(TRow Row)
{
    if (FRows.isEmpty())
        FBytes = 3 * (FTable.size() + FColumns.join(u',').size()) + 30;
    FBytes += BytesOf(Row);
    FRows.append(std::move(Row));
}

QString TInsertBatch::MultiRowInsert(TDBProviderType Type, const QString& Table, const QStringList& Columns,
                                     const QList<TRow>& Rows, int First, int Last)
{
    const QString keyword = DBSystem(Type).DefaultValueKeyword;
    const QString absent = keyword.isEmpty() ? QStringLiteral("NULL") : keyword;
    QString sql = QStringLiteral("insert into ") + Table + QStringLiteral(" (") + Columns.join(u',')
                  + QStringLiteral(") values ");
    for (int r = First; r <= Last; ++r) {
        const TRow& row = Rows[r];
        sql += r == First ? QStringLiteral("(") : QStringLiteral(",(");
        // The row's columns follow the order of Columns, some of them left out.
        int next = 0;
        for (int c = 0; c < Columns.size(); ++c) {
            if (c > 0)
                sql += u',';
            if (next < row.Columns.size() && row.Columns[next].compare(Columns[c], Qt::CaseInsensitive) == 0)
                sql += row.Values[next++];
            else
                sql += absent;
        }
        sql += u')';
    }
    return sql;
}

int TInsertBatch::FailedRowOfMessage(const QString& Message)
{
    static const QRegularExpression atRow(QStringLiteral(R"(\bat row (\d+)$)"));
    const QRegularExpressionMatch match = atRow.match(Message);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

void TInsertBatch::Write(const TWriter& Writer)
{
    if (!FRows.isEmpty())
        WriteRange(Writer, 0, int(FRows.size()) - 1);
    FRows.clear();
    FBytes = 0;
}

void TInsertBatch::WriteAlone(const TWriter& Writer, int Index)
{
    const std::optional<QString> error = Writer.Execute(FRows[Index].Statement);
    if (error)
        Writer.AfterFailure(*error, 1);
    Writer.Done(Index, error);
}

void TInsertBatch::WriteRange(const TWriter& Writer, int First, int Last)
{
    if (First > Last)
        return;
    if (First == Last) {
        WriteAlone(Writer, First);
        return;
    }
    const std::optional<QString> error = Writer.Execute(MultiRowInsert(FType, FTable, FColumns, FRows, First, Last));
    if (!error) {
        for (int r = First; r <= Last; ++r)
            Writer.Done(r, std::nullopt);
        return;
    }
    Writer.AfterFailure(*error, Last - First + 1);
    if (const int failed = FailedRowOfMessage(*error); FType == dbpMySQL && failed > 0 && First + failed - 1 <= Last) {
        // MySQL went through the rows in order up to this one.
        const int row = First + failed - 1;
        WriteRange(Writer, First, row - 1);
        WriteAlone(Writer, row);
        WriteRange(Writer, row + 1, Last);
        return;
    }
    const int middle = First + (Last - First) / 2;
    WriteRange(Writer, First, middle);
    WriteRange(Writer, middle + 1, Last);
}
