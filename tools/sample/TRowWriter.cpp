/*
 * Writes generated rows table by table, committing every RowsPerTransaction rows. The provider
 * type fixes the mode: SQLite and MySQL gather rows into one multi-row insert, Firebird gathers
 * single-row inserts into an execute block, and the rest run a parameterised command per row.
 * Calls go BeginTable, then AddRow for each row, then EndTable. Pending text is sent by Flush when
 * a row or size limit is reached and at EndTable. On any failure the open transaction is rolled
 * back and the exception rethrown.
 */
#include "TRowWriter.h"

#include "TDBSystem.h"
#include "TUniConnection.h"
#include "TUniQuery.h"
#include "TUniSQL.h"
#include "uDBUtils_Unidac.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace {

const int RowsPerTransaction = 20000;
// With 200 rows per statement, 100 statements fill one transaction.
const int RowsPerStatement = 200;
const int CharsPerStatement = 512 * 1024; // far below MySQL's smallest max_allowed_packet
const int CharsPerBlock = 60 * 1024;      // Firebird before version 3 took 64 KB of statement text

} // namespace

TRowWriter::TRowWriter(TUniConnection& Connection, TDBProviderType Type)
    : FConn(Connection), FType(Type), FMode(Type == dbpSQLite || Type == dbpMySQL ? mMultiRowInsert
                                            : Type == dbpFirebird                 ? mExecuteBlock
                                                                                  : mParameters),
      FBackslashEscapes(ServerBackslashEscapes(&Connection, Type))
{
}

TRowWriter::~TRowWriter()
{
    // Work since the last commit is discarded if the writer dies without reaching EndTable.
    if (FConn.InTransaction())
        FConn.Rollback();
}

QString TRowWriter::Literal(const QVariant& Value) const
{
    if (Value.isNull())
        return QStringLiteral("NULL");
    switch (Value.typeId()) {
    case QMetaType::Bool: return BooleanToSQLLiteral(FType, Value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong: return QString::number(Value.toLongLong());
    // The shortest text that reads back as the same double, e.g. 0.25 gives "0.25".
    case QMetaType::Double: return QString::number(Value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // Dates keep their time of day and ISO form whatever the regional settings say; Firebird
        // takes them as typed literals.
        const bool date = Value.typeId() == QMetaType::QDate;
        const QString text = date ? Value.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                  : Value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (FType != dbpFirebird)
            return QuotedStr(text);
        // Firebird receives DATE '...' or TIMESTAMP '...'.
        return (date ? QStringLiteral("DATE ") : QStringLiteral("TIMESTAMP ")) + QuotedStr(text);
    }
    case QMetaType::QByteArray: return BinaryToSQLLiteral(FType, Value.toByteArray());
    default: return TextToSQLLiteral(FType, Value.toString(), FBackslashEscapes);
    }
}

void TRowWriter::BeginTable(const QString& Table, const QStringList& Columns)
{
    FTable = Table;
    FColumns = Columns;
    FCounts.append({Table, 0});
    // Table and column names go into the statement unquoted.
    FInsertHead = QStringLiteral("insert into %1 (%2) values ").arg(Table, Columns.join(QLatin1String(", ")));
    if (FMode == mParameters) {
        QStringList params;
        for (int i = 0; i < Columns.size(); ++i)
            params << QStringLiteral(":p%1").arg(i);
        FCommand = std::make_unique<TUniSQL>(&FConn);
        // Three columns give "(:p0, :p1, :p2)", set by position in AddRow.
        FCommand->SetSQL(FInsertHead + u'(' + params.join(QLatin1String(", ")) + u')');
    }
    // EndTable commits without restarting, so each table begins its own transaction here.
    if (!FConn.InTransaction())
        FConn.StartTransaction();
}

void TRowWriter::AddRow(const QVector<QVariant>& Values)
{
    // Values must match the column count; this is checked only in debug builds.
    Q_ASSERT(Values.size() == FColumns.size());
    try {
        if (FMode != mParameters) {
            QString row = QStringLiteral("(");
            for (int i = 0; i < Values.size(); ++i) {
                if (i > 0)
                    row += u',';
                row += Literal(Values[i]);
            }
            row += u')';
            if (FMode == mExecuteBlock) {
                // Flushes before a row would push the block past CharsPerBlock, with a margin of
                // 16; because FPendingRows must be above 0, a single oversized row is still sent
                // on its own.
                if (FPendingRows > 0 && FPending.size() + FInsertHead.size() + row.size() + 16 > CharsPerBlock)
                    Flush();
                FPending += FInsertHead + row + QStringLiteral(";\n");
            } else {
                // The insert head is prepended at Flush, so only the row tuples, separated by
                // commas, are gathered here.
                FPending += FPendingRows == 0 ? row : QStringLiteral(",\n") + row;
            }
            if (++FPendingRows >= RowsPerStatement || FPending.size() >= CharsPerStatement)
                Flush();
        } else {
            for (int i = 0; i < Values.size(); ++i)
                FCommand->Params().Items(i).SetValue(Values[i]);
            FCommand->Execute();
            // In the buffered modes rows are counted toward the transaction only when Flush sends
            // them.
            ++FRowsInTransaction;
        }
        ++FCounts.last().second;
        // Commits therefore fall only at statement boundaries, never in the middle of a gathered
        // statement.
        CommitIfDue();
    } catch (...) {
        // The rollback drops every uncommitted row of the transaction, but FCounts keeps its
        // totals.
        if (FConn.InTransaction())
            FConn.Rollback();
        throw;
    }
}

void TRowWriter::Flush()
{
    if (FPendingRows == 0)
        return;
    FConn.ExecSQL(FMode == mExecuteBlock ? QStringLiteral("execute block as begin\n") + FPending + QStringLiteral("end")
                                         : FInsertHead + FPending);
    FRowsInTransaction += FPendingRows;
    FPending.clear();
    FPendingRows = 0;
}

void TRowWriter::CommitIfDue()
{
    // The count is compared after each row; at 20000 the work is committed and a new transaction
    // begins.
    if (FRowsInTransaction < RowsPerTransaction)
        return;
    FConn.Commit();
    FConn.StartTransaction();
    FRowsInTransaction = 0;
}

void TRowWriter::EndTable()
{
    try {
        Flush();
    } catch (...) {
        if (FConn.InTransaction())
            FConn.Rollback();
        throw;
    }
    // The command is released here, and BeginTable creates a new one for the next table in
    // parameter mode.
    FCommand.reset();
    FConn.Commit();
    FRowsInTransaction = 0;
}
