#include "TInsertBatch.h"

#include "TDBSystem.h"
#include "uSQLUpdIns_Unidac.h"

#include <QRegularExpression>

namespace {

// Whether Default, as a table's definition writes it, is a constant that written in place of a
// left-out value stores what the default stores: a number, a text, a binary, NULL, TRUE, FALSE.
bool IsConstantDefault(const QString& Default)
{
    static const QRegularExpression constant(
        QStringLiteral(
            R"(^(NULL|TRUE|FALSE|[-+]?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?|'([^']|'')*'|[xX]'[0-9A-Fa-f]*')$)"),
        QRegularExpression::CaseInsensitiveOption);
    return constant.match(Default).hasMatch();
}

} // namespace

TInsertBatch::TInsertBatch(TDBProviderType Type, const QString& Table, const QStringList& Columns,
                           const QHash<QString, QString>& Defaults, qint64 MaxBytes)
    : TBatchRows(DBSystem(Type).MaxRowsPerInsert), FType(Type), FTable(Table), FColumns(Columns), FMaxBytes(MaxBytes)
{
    const QString keyword = DBSystem(Type).DefaultValueKeyword;
    for (const QString& column : Columns) {
        const QString name = column.toUpper();
        if (!keyword.isEmpty()) {
            FAbsent << keyword;
        } else if (!Defaults.contains(name)) {
            FAbsent << QStringLiteral("NULL");
        } else if (IsConstantDefault(Defaults[name])) {
            FAbsent << Defaults[name];
        } else {
            FAbsent << QStringLiteral("NULL");
            FKeptApart.insert(name);
        }
    }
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
    if (FKeptApart.isEmpty())
        return true;
    const TRow& first = FRows.first();
    for (const QString& column : FKeptApart) {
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

QString TInsertBatch::MultiRowInsert(const QString& Table, const QStringList& Columns, const QStringList& Absent,
                                     const QList<TRow>& Rows, int First, int Last)
{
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
            if (next < row.Columns.size() && row.Columns[next] == Columns[c])
                sql += row.Values[next++];
            else
                sql += Absent[c];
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
    WriteFirst(Writer, Count());
}

QString TInsertBatch::SingleInsert(const TRow& Row) const
{
    return Row.Statement.isEmpty() ? TSQLUpdIns::InsertStatementOf(FTable, Row.Columns, Row.Values) : Row.Statement;
}

void TInsertBatch::WriteAlone(const TWriter& Writer, int Index)
{
    const std::optional<QString> error = Writer.Execute(SingleInsert(FRows[Index]));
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
    SettleRange(Writer, First, Last, Writer.Execute(MultiRowInsert(FTable, FColumns, FAbsent, FRows, First, Last)));
}

QString TInsertBatch::WholeStatement() const
{
    return MultiRowInsert(FTable, FColumns, FAbsent, FRows, 0, Count() - 1);
}

void TInsertBatch::WriteFirst(const TWriter& Writer, int Rows)
{
    Rows = qMin(Rows, Count());
    WriteRange(Writer, 0, Rows - 1);
    for (int r = 0; r < Rows; ++r)
        FBytes -= BytesOf(FRows[r]);
    FRows.remove(0, Rows);
}

void TInsertBatch::WriteAfter(const TWriter& Writer, const std::optional<QString>& WholeResult)
{
    if (!FRows.isEmpty())
        SettleRange(Writer, 0, Count() - 1, WholeResult);
    FRows.clear();
    FBytes = 0;
}

void TInsertBatch::SettleRange(const TWriter& Writer, int First, int Last, const std::optional<QString>& Error)
{
    if (!Error) {
        for (int r = First; r <= Last; ++r)
            Writer.Done(r, std::nullopt);
        return;
    }
    Writer.AfterFailure(*Error, Last - First + 1);
    if (const int failed = FailedRowOfMessage(*Error); FType == dbpMySQL && failed > 0 && First + failed - 1 <= Last) {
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
