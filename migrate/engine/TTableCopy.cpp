/*
 * Copies the rows of one table line from the run's source query to the destination and keeps the
 * table's counts in FStats. Statement mode builds INSERTs with SQLUpdIns; dataset mode uses Append
 * and Post on qryDst. Rows can wait in a multi-row insert batch or, on Firebird, in a block batch,
 * and one full insert batch may run on another thread while reading continues. FlushBatch and
 * SettleFlight settle those rows, and every settled row reaches CompleteRow. Rows written inside a
 * transaction stay in FPending until CommitBuffer moves them to Written; a lost transaction moves
 * them to FailedListed unless RestoreTransaction can replay them.
 */
#include "TTableCopy.h"

#include "Exception.h"
#include "Platform.h"
#include "TDBSystem.h"
#include "TMigrationFront.h"
#include "TMigrationRun.h"
#include "TProviderSession.h"
#include "TSourceRepairs.h"
#include "TUniConnection.h"
#include "TUniQuery.h"
#include "uBatchFacts.h"
#include "uDBUtils_Unidac.h"
#include "uGetDBFormat_Unidac.h"
#include "uIDMapper.h"
#include "uSQLUpdIns_Unidac.h"
#include "utils.h"
#include "uTransactionHandler_UniDAC.h"

#include <QScopeGuard>
#include <QSet>

namespace {

// The run tells the destination's system by the text of its format key, exactly.
QLatin1String FormatKey(TDBProviderType Type)
{
    return DBSystem(Type).FormatKey;
}

// The progress maximum assumed when the source rows cannot be counted.
constexpr qint64 UncountedRows = 1000;

// Whether the field's text is empty once blanks and control characters are trimmed off; numbers,
// truth values and dates have a text only while they hold a value, so theirs is not made. A
// binary value is no text: only an empty one counts as blank, whatever bytes it holds.
bool IsBlank(const TField& Field)
{
    // NULL is blank for every data type, so it is never sent and the destination's default
    // applies.
    if (Field.IsNull())
        return true;
    switch (Field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftByte:
    case ftLargeint:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftBoolean: return false;
    // A date or time counts as blank when its value does not convert to a valid QDate, QTime or
    // QDateTime.
    case ftDate: return !Field.Value().toDate().isValid();
    case ftTime: return !Field.Value().toTime().isValid();
    case ftDateTime: return !Field.Value().toDateTime().isValid();
    case ftBytes:
    case ftVarBytes:
    case ftBlob: return Field.AsBytes().isEmpty();
    // Texts and every type not listed above count as blank when TrimControl leaves nothing of
    // their string.
    default: return TrimControl(Field.AsString()).isEmpty();
    }
}

} // namespace

// The name is stored in FStats at once, so a table that is passed over is still named in the
// report.
TTableCopy::TTableCopy(TMigrationRun& Run, TMigrationFront& Front, const QString& Line)
    : FRun(Run), FFront(Front), FLine(TTableLine::Parse(Line)), FTable(FLine.TableName)
{
    FStats.TableName = FTable;
}

// The order of steps matters. The zero-key repair runs before OpenTables, so the source SELECT
// already sees the NULLs. SelectCopiedFields needs the final exclusion list. PrepareBatch needs
// FCopiedFields. FCommitFirstRow needs FDatasetTransactions, which PrepareBatch sets.
void TTableCopy::Execute()
{
    const QString dst = FRun.DstFormat();
    const bool debug = RunsUnderDebugger();
    FExclusion = FLine.ExclusionList();
    if (debug && FTable.compare(QLatin1String("SchuelerDatenschutz"), Qt::CaseInsensitive) == 0)
        FFront.MessageDlg(FTable, mtInformation, mbOK);
    FShowErr = FLine.ShowErrors() || debug;
    // Dataset mode is used for blob lines, for Firebird destinations, and for Access destinations
    // whose table is in either auto-increment list. In that last case MapReference writes into
    // qryDst's fields, which only dataset mode posts.
    FDatasetMode = FLine.BlobMode() || dst == FormatKey(dbpFirebird)
                   || (dst == FormatKey(dbpAccess)
                       && (FRun.AutoIncKatalogIndex(FTable) >= 0 || FRun.AutoIncVerweisIndex(FTable) >= 0));
    FRun.Repairs().FixZeroKeys(FTable);
    FIdentity = FLine.IdentityFlag();
    FFront.TableStarted(FStats);

    const bool opened = OpenTables();
    if (opened)
        NameLeftOutColumns();
    // A table that could not be opened, or that has no statement for its filter kind, is still
    // finished, so the destination's own count appears in the report.
    if (!opened || FPassedOverBySelection) {
        FStats.PassedOver = true;
        FinishTable();
        return;
    }
    // On Firebird every matching column is copied, whatever the line excludes.
    if (dst == FormatKey(dbpFirebird))
        FExclusion.clear();
    SQLUpdIns()->SetTableName(FTable);
    FFront.ShowActivity(FTable);
    FFront.SetProgressPosition(0);
    const qint64 rows = CountSourceRows();
    FStats.Expected = rows;
    // An empty table is finished without starting a transaction. A table that could not be counted
    // continues with the assumed 1000 rows.
    if (rows == 0) {
        FinishTable();
        return;
    }
    FRun.conDst.SetAutoCommit(FDatasetMode || dst == FormatKey(dbpAccess));
    // With the identity flag, the flag is stripped from the exclusion list. MySQL then copies
    // every column. MSSQL copies every column only if IDENTITY_INSERT could be switched on.
    if (FIdentity) {
        FExclusion = WithoutIdentityFlag(FExclusion);
        if (dst == FormatKey(dbpMySQL))
            FExclusion.clear();
        else if (dst == FormatKey(dbpMSSQL))
            SwitchIdentityInsert(true);
    }
    // Clamped because the progress bar takes an int. A count above INT_MAX would otherwise wrap.
    FFront.SetProgressMax(int(qMin<qint64>(rows, INT_MAX)));
    FFront.Repaint();
    FRowCounter = 0;
    FBufferCount = 0;
    FExclusion = WithoutPlaceholder(FExclusion);
    SelectCopiedFields();
    FBufferSize = FFront.TransactionBufferSize();
    PrepareBatch();
    FCommitFirstRow = (!FDatasetMode || FDatasetTransactions) && dst == FormatKey(dbpMySQL);
    // The fields are looked up once for CurrentPupil. Either one is null when the source table has
    // no such column.
    FSchuelerIDField = FRun.qrySrc.FindField(QStringLiteral("Schueler_ID"));
    FAbschnittIDField = FRun.qrySrc.FindField(QStringLiteral("Abschnitt_ID"));

    // Statement mode writes in transactions of the buffer's size, and so does dataset mode while
    // the rows are written in batches.
    if ((!FDatasetMode || FDatasetTransactions) && !FRun.qrySrc.Eof() && !FRun.conDst.InTransaction())
        FRun.conDst.StartTransaction();
    // CopyRow returns false when the user aborts, when the destination no longer answers, or when
    // the source cannot be stepped on.
    while (!FRun.qrySrc.Eof() && !FRun.Aborted())
        if (!CopyRow())
            break;
    FlushBatch();
    // Cancelled is set only when the abort left unread rows. An abort on the last row still counts
    // as a complete table.
    if (FRun.Aborted() && !FRun.qrySrc.Eof())
        FStats.Cancelled = true;

    // The last commit does not start a new transaction, so nothing stays open between tables.
    if (FRun.conDst.InTransaction())
        CommitBuffer(false);
    FFront.SetProgressPosition(100);
    FRun.qrySrc.Close();
    FRun.qryDst.Close();
    FPreparedBlocks.clear();
    if (FIdentity && dst == FormatKey(dbpMSSQL))
        SwitchIdentityInsert(false);
    FinishTable();
}

// A source column counts as left out when qryDst has no field of that name. This is called only
// after both queries opened.
void TTableCopy::NameLeftOutColumns()
{
    const TUniQuery& src = FRun.qrySrc;
    for (int i = 0; i < src.FieldCount(); ++i)
        if (const QString& name = src.Fields(i)->FieldName(); !FRun.qryDst.FindField(name))
            FStats.LeftOutColumns << name;
}

void TTableCopy::FinishTable()
{
    // The destination's own count shows whether every row the run counts as written is there:
    // a row taken back without a word, or rows the deletion left, make it differ.
    FStats.DestinationExpected = FRun.RowsWrittenBefore(FTable) + FStats.Written;
    try {
        TUniQuery count(&FRun.conDst);
        count.SetSQL(QStringLiteral("select count(*) as Anzahl from ") + FTable);
        count.Open();
        FStats.DestinationRows = count.FieldByName(QStringLiteral("Anzahl")).AsLargeInt();
    } catch (const Exception&) {
        // A table the destination lacks was passed over and said so already.
        FStats.DestinationRows = -1;
    }
    if (FStats.CountDiffers())
        FRun.AddMessage(QStringLiteral("%1: Die Zieldatenbank enthält %2 Zeilen, geschrieben wurden %3")
                            .arg(FTable)
                            .arg(FStats.DestinationRows)
                            .arg(FStats.DestinationExpected));
    FFront.TableFinished(FStats);
}

// Both queries are closed first, so nothing from the previous table remains. Any exception makes
// the table passed over, and its message goes to a dialog under a debugger or to the run's
// messages otherwise.
bool TTableCopy::OpenTables()
{
    TUniQuery& src = FRun.qrySrc;
    TUniQuery& dst = FRun.qryDst;
    src.Close();
    dst.Close();
    try {
        // Without a statement for the filter kind the source stays closed: the table is not copied.
        if (const std::optional<QString> statement = FRun.Selection().SourceStatement(FLine.FilterKind, FTable)) {
            src.SetSQL(*statement);
            src.Open();
        } else {
            FPassedOverBySelection = true;
        }
        const QString key = FLine.KeyColumnOrHash();
        // With a key column, the destination is opened on the rows whose key equals -1. With "#"
        // the whole table is opened.
        dst.SetSQL(key != QLatin1String("#") ? QStringLiteral("select * from %1 where %2=-1").arg(FTable, key)
                                             : QStringLiteral("select * from ") + FTable);
        dst.Open();
    } catch (const Exception& E) {
        if (RunsUnderDebugger())
            FFront.MessageDlg(QStringLiteral("%1: %2").arg(FTable, E.Message()), mtError, mbOK);
        else
            FRun.AddMessage(E.Message());
        return false;
    }
    return true;
}

qint64 TTableCopy::CountSourceRows()
{
    const QString statement = FRun.qrySrc.SQL();
    try {
        // The whole table is counted as it always was; a statement of the selection is counted as
        // it stands, so that the progress bar knows the rows it will really see.
        if (statement == QStringLiteral("select * from ") + FTable) {
            FRun.qryCntSrc.Close();
            FRun.qryCntSrc.SetSQL(
                QString(statement).replace(statement.indexOf(u'*'), 1, QStringLiteral("Count(*) as Anzahl")));
            FRun.qryCntSrc.Open();
            const qint64 rows = FRun.qryCntSrc.FieldByName(QStringLiteral("Anzahl")).AsLargeInt();
            FRun.qryCntSrc.Close();
            return rows;
        }
        return CountStatementRows(&FRun.conSrc, statement);
    } catch (const Exception&) {
        FRun.qryCntSrc.Close();
        return UncountedRows;
    }
}

void TTableCopy::SwitchIdentityInsert(bool On)
{
    // For example, schema dbo and table Kurse give "SET IDENTITY_INSERT [dbo].[Kurse] ON".
    const QString statement = QStringLiteral("SET IDENTITY_INSERT [") + FRun.DstConnector().Schema()
                              + QStringLiteral("].[") + FTable
                              + (On ? QStringLiteral("] ON") : QStringLiteral("] OFF"));
    // Switched on, the identity columns are copied; otherwise the destination assigns them.
    if (FRun.Repairs().ExecDstSQL(statement) && On)
        FExclusion.clear();
}

// A column is copied when the destination has a field of that name and its upper-cased name is not
// in the ';'-separated exclusion list. For example, "id;Bemerkung" excludes "ID" and "BEMERKUNG".
// Text limits are recorded only for copied MySQL text columns with a positive size; every other
// column keeps 0, which means no check.
void TTableCopy::SelectCopiedFields()
{
    const TUniQuery& src = FRun.qrySrc;
    QSet<QString> excluded;
    for (const QString& name : FExclusion.split(u';'))
        excluded.insert(name.toUpper());
    FCopiedFields.assign(size_t(src.FieldCount()), false);
    FTextLimits.assign(size_t(src.FieldCount()), 0);
    const bool mysql = FRun.DstFormat() == FormatKey(dbpMySQL);
    for (int i = 0; i < src.FieldCount(); ++i) {
        const QString& name = src.Fields(i)->FieldName();
        const TField* dest = FRun.qryDst.FindField(name);
        FCopiedFields[size_t(i)] = dest && !excluded.contains(name.toUpper());
        if (FCopiedFields[size_t(i)] && mysql && dest->Size() > 0) {
            switch (dest->DataType()) {
            case ftString:
            case ftFixedChar:
            case ftWideString:
            case ftFixedWideChar: FTextLimits[size_t(i)] = dest->Size(); break;
            default: break;
            }
        }
    }
}

// The row is counted as read and the bar steps before any write. An Append failure is shown in a
// dialog, and the row still goes on to FillRecord and the write.
bool TTableCopy::CopyRow()
{
    TUniQuery& src = FRun.qrySrc;
    ++FStats.Read;
    ++FRowCounter;
    StepProgress();
    if (FDatasetMode) {
        try {
            PrepareAppend();
            FRun.qryDst.Append();
        } catch (const Exception& E) {
            FFront.MessageDlg(FTable + QStringLiteral(": ") + E.Message(), mtError, mbOK);
        }
    }
    FillRecord();
    const bool access = FRun.DstFormat() == FormatKey(dbpAccess);
    if (access)
        if (const int k = FRun.AutoIncVerweisIndex(FTable); k >= 0)
            MapReference(k);

    // When QueueRow refuses the row, it is written at once. The queued rows are flushed first so
    // that rows reach the destination in source order.
    if (!QueueRow()) {
        // The rows waiting before this one are settled first.
        FlushBatch();
        const std::optional<QString> error = WriteRow();
        // Only a row that was stored received an identifier: the largest one is the Access
        // file's number for it.
        if (!error && access && FRun.AutoIncKatalogIndex(FTable) >= 0)
            IDMapper()->Add(FTable, src.FieldByName(QStringLiteral("ID")).AsInteger(),
                            int(GetMaxID(FRun.DstConnector().Connection(), FTable, QStringLiteral("ID"))));
        // Pupil keys are looked up only for a failed row, because they are used only in error
        // lines.
        CompleteRow(error, error ? CurrentPupil() : TPupilKeys());
    }

    FFront.ProcessMessages();
    if (FRun.Aborted()) {
        FlushBatch();
        return false;
    }
    if (FDestinationGone) {
        // The rows read so far are settled; the rest of the table is not read.
        FlushBatch();
        FRun.AddMessage(FTable
                        + QStringLiteral(": Die Zieldatenbank antwortet nicht mehr; die übrigen Zeilen der "
                                         "Tabelle werden nicht gelesen"));
        FStats.ReadIncomplete = true;
        return false;
    }
    // An exception from Next ends only this table. The rows already queued are settled first, so
    // their counts still hold.
    try {
        src.Next();
    } catch (const Exception& E) {
        // The rest of the table cannot be read: say so, whatever the table's error flag.
        FlushBatch();
        FRun.AddMessage(FTable + QStringLiteral(": ") + E.Message());
        FStats.ReadIncomplete = true;
        return false;
    }
    return true;
}

// Each successful row counts toward both the commit buffer and Written or Pending. Failed rows do
// not advance FBufferCount, so a commit comes after FBufferSize+1 successful rows. For example,
// with a buffer size of 100, the commit comes at the 101st stored row.
void TTableCopy::CompleteRow(const std::optional<QString>& Error, const TPupilKeys& Pupil)
{
    if (!Error) {
        ++FBufferCount;
        CountWritten();
    }
    if (!Error && FCommitFirstRow) {
        // MariaDB writes further rows into an empty table, with the unique and foreign-key checks
        // switched off, as one bulk insert that an error takes back as a whole, silently and with
        // the transaction still open. Once a first row is committed the table is not empty, and a
        // failing row takes only itself back.
        FCommitFirstRow = false;
        CommitBuffer(true);
        FBufferCount = 0;
    }
    if (FBufferCount > FBufferSize) {
        if (FRun.conDst.InTransaction())
            CommitBuffer(true);
        // In dataset mode, qryDst is reopened after each commit point.
        if (FDatasetMode) {
            FRun.qryDst.Close();
            FRun.qryDst.Open();
        }
        FBufferCount = 0;
    }
    if (Error) {
        RecordFailure(*Error, Pupil);
        // A server that has gone would refuse every further row with the same message.
        if (!FDestinationGone && !FRun.conDst.Answers())
            FDestinationGone = true;
    }
}

// Batching is used only when the run allows it, and any exception here falls back to writing row
// by row. Statement mode needs a system with a positive rows-per-insert limit and a table whose
// rows may be combined. Two batches of the same shape are made: one fills while the other may be
// in flight.
void TTableCopy::PrepareBatch()
{
    if (!FRun.BatchWrites())
        return;
    TUniConnection* dst = &FRun.conDst;
    const TDBProviderType type = GetDBProviderType(dst);
    try {
        if (FDatasetMode) {
            // Access files take every row on its own.
            FDatasetTransactions = type != dbpAccess;
            if (type == dbpFirebird)
                PrepareBlockBatch();
            return;
        }
        // A MaxRowsPerInsert of 0 marks a system that never combines rows.
        if (DBSystem(type).MaxRowsPerInsert == 0 || !RowsMayGoTogether(dst, type, FTable, FRun.DstConnector().Schema()))
            return;
        QStringList columns;
        for (int i = 0; i < FRun.qrySrc.FieldCount(); ++i)
            if (FCopiedFields[size_t(i)])
                columns << FRun.qrySrc.Fields(i)->FieldName();
        const QHash<QString, QString> defaults =
            type == dbpSQLite ? SQLiteColumnDefaults(dst, FTable) : QHash<QString, QString>();
        if (type == dbpMSSQL)
            // A failed statement then takes back only itself, not the open transaction.
            dst->ExecSQL(QStringLiteral("SET XACT_ABORT OFF"));
        const qint64 maxBytes = MaxBatchStatementBytes(dst, type);
        FInsertBatch = std::make_unique<TInsertBatch>(type, FTable, columns, defaults, maxBytes);
        FFlyingBatch = std::make_unique<TInsertBatch>(type, FTable, columns, defaults, maxBytes);
    } catch (const Exception&) {
        // Row by row, as always.
        FInsertBatch.reset();
        FFlyingBatch.reset();
        FBlockBatch.reset();
    }
}

// Builds, for every destination field, the quoted column name, its declared type in the
// connection's character set, and whether it may be NULL. It also estimates the bytes per row,
// which limits how many rows fit one block. For example, varchar(20) adds 4*20+2+8 = 90 bytes,
// char(10) adds 48, and a memo adds 16.
void TTableCopy::PrepareBlockBatch()
{
    const TUniQuery& dst = FRun.qryDst;
    TUniConnection& connection = FRun.conDst;
    const QString charset = FirebirdConnectionCharset(&connection);
    const QString table = dst.InsertTable();
    const QSet<QString> nullableNames = FirebirdNullableColumns(&connection, table);
    QHash<QString, QString> types;
    QStringList columns;
    QSet<QString> nullable;
    qint64 rowBytes = 0;
    for (int i = 0; i < dst.FieldCount(); ++i) {
        const TField& field = *dst.Fields(i);
        const QString column = connection.Session().QuoteIdentifier(field.FieldName());
        columns << column;
        // The nullable set from the catalog holds unquoted names, while the batch is keyed by
        // quoted names, so the lookup uses the plain field name and the insert uses the quoted
        // one.
        if (nullableNames.contains(field.FieldName()))
            nullable.insert(column);
        // Texts travel in the connection's character set, up to four bytes a letter.
        switch (field.DataType()) {
        case ftString:
        case ftWideString:
            types[column] = QStringLiteral("varchar(%1) character set %2").arg(field.Size()).arg(charset);
            rowBytes += 4 * qint64(field.Size()) + 2;
            break;
        case ftFixedChar:
        case ftFixedWideChar:
            types[column] = QStringLiteral("char(%1) character set %2").arg(field.Size()).arg(charset);
            rowBytes += 4 * qint64(field.Size());
            break;
        case ftMemo:
        case ftWideMemo:
            types[column] = QStringLiteral("blob sub_type text character set %1").arg(charset);
            rowBytes += 8;
            break;
        default:
            // Every other type is declared as that column's own type.
            types[column] = QStringLiteral("type of column %1.%2").arg(table, column);
            rowBytes += 8;
            break;
        }
        // Null indicator and alignment.
        rowBytes += 8;
    }
    FBlockBatch = std::make_unique<TBlockBatch>(table, types, rowBytes);
    FBlockBatch->SetNullableColumns(columns, nullable);
}

// A row refused for its length is never queued, so WriteRow can report the refusal. The insert
// batch takes only plain inserts. A row that does not fit sends the full batch first, and the row
// then goes into the emptied batch. The block batch takes only a pending dataset insert with every
// required field set; the dataset insert is cancelled because the row will now reach the
// destination through the block. FQueuedPupils grows alongside the batch, so index i in Done finds
// the pupil of row i.
bool TTableCopy::QueueRow()
{
    if (FRefusal)
        return false;
    if (FInsertBatch) {
        TSQLUpdIns* builder = SQLUpdIns();
        if (!builder->PlainInsertPending())
            return false;
        TInsertBatch::TRow row{builder->InsertColumns(), builder->InsertValues(), QString()};
        if (!FInsertBatch->Accepts(row))
            SendBatch();
        FInsertBatch->Add(std::move(row));
    } else if (FBlockBatch && FRun.qryDst.State() == dsInsert && !FRun.qryDst.MissingRequiredField()) {
        TBlockBatch::TRow row = FBlockBatch->Padded(FRun.qryDst.PendingInsert());
        FRun.qryDst.Cancel();
        if (!FBlockBatch->Accepts(row))
            FlushBatch();
        FBlockBatch->Add(std::move(row));
    } else {
        return false;
    }
    FQueuedPupils.append(CurrentPupil());
    if (FQueuedPupils.size() >= BatchCapacity())
        SendBatch();
    return true;
}

// Returns how many rows to collect before sending. For example, with a buffer size of 100, 30 rows
// written, nothing in flight and at most 25 rows per statement: room is 71, batches is 3, so the
// capacity is 24. Three batches of 24, 24 and 23 then end exactly at the commit point. While the
// first row still needs its own commit, the capacity is 1.
int TTableCopy::BatchCapacity() const
{
    const int most = FInsertBatch ? FInsertBatch->MaxRows() : FBlockBatch ? FBlockBatch->MaxRows() : 1;
    if (FCommitFirstRow)
        return 1;
    // The rows up to the commit point, in batches of even size. The rows in flight count as
    // written; where they reach the commit point, the batch starts the next transaction.
    int written = FBufferCount + (FFlyingResult.valid() ? FFlyingBatch->Count() : 0);
    if (written > FBufferSize)
        written = 0;
    const int room = qMax(1, FBufferSize + 1 - written);
    const int batches = (room + most - 1) / most;
    return (room + batches - 1) / batches;
}

// First the flight is waited for, then the queued rows are trimmed to the commit point, then the
// rest is written on this thread. After this no row is queued or in flight.
void TTableCopy::FlushBatch()
{
    SettleFlight();
    KeepBatchWithinCommitPoint();
    if (FInsertBatch && FInsertBatch->Count() > 0)
        FInsertBatch->Write(StatementWriter());
    if (FBlockBatch && FBlockBatch->Count() > 0)
        FBlockBatch->Write(BlockWriter());
    FQueuedPupils.clear();
}

// A block batch, or an insert batch of fewer than two rows, is written on this thread. Otherwise
// the full batch is swapped into flight with its pupils and run on another thread, while the
// emptied batch takes the next rows. SettleFlight waits for the result before it touches the
// flying batch again.
void TTableCopy::SendBatch()
{
    SettleFlight();
    KeepBatchWithinCommitPoint();
    if (!FInsertBatch || FInsertBatch->Count() < 2) {
        FlushBatch();
        return;
    }
    std::swap(FInsertBatch, FFlyingBatch);
    std::swap(FQueuedPupils, FFlyingPupils);
    const TInsertBatch* batch = FFlyingBatch.get();
    FFlyingResult =
        std::async(std::launch::async, [batch] { return TSQLUpdIns::ExecuteThroughHandler(batch->WholeStatement()); });
}

void TTableCopy::KeepBatchWithinCommitPoint()
{
    if (!FInsertBatch)
        return;
    // For example, with a buffer size of 100, 90 rows counted and 24 queued, room is 11. Those 11
    // rows are written, CompleteRow commits at the 101st, and the remaining 13 then fit.
    for (int room; FInsertBatch->Count() > (room = FBufferSize + 1 - FBufferCount);) {
        FInsertBatch->WriteFirst(StatementWriter(), room);
        FQueuedPupils.remove(0, room);
    }
}

// The rows in flight are swapped back into FInsertBatch and FQueuedPupils because the writer's
// Done callback reads those two. The guard swaps them back even if settling throws.
void TTableCopy::SettleFlight()
{
    if (!FFlyingResult.valid())
        return;
    const std::optional<QString> result = FFlyingResult.get();
    // The rows in flight are the batch's own while they are settled.
    std::swap(FInsertBatch, FFlyingBatch);
    std::swap(FQueuedPupils, FFlyingPupils);
    const auto back = qScopeGuard([this] {
        std::swap(FInsertBatch, FFlyingBatch);
        std::swap(FQueuedPupils, FFlyingPupils);
        FFlyingPupils.clear();
    });
    FInsertBatch->WriteAfter(StatementWriter(), result);
}

TInsertBatch::TWriter TTableCopy::StatementWriter()
{
    TInsertBatch::TWriter writer;
    writer.Execute = TSQLUpdIns::ExecuteThroughHandler;
    // After a failed multi-row statement the transaction may be gone with earlier rows, so it is
    // rebuilt. After a single row, only a lost transaction is handled.
    writer.AfterFailure = [this](const QString& Message, int Rows) {
        if (Rows > 1)
            RestoreTransaction(Message);
        else
            CheckTransactionLost(Message);
    };
    // Stored rows are remembered for replay before CompleteRow can commit and clear the remembered
    // rows.
    writer.Done = [this](int Index, const std::optional<QString>& Error) {
        if (!Error)
            RememberInsert(FInsertBatch->Row(Index));
        CompleteRow(Error, FQueuedPupils[Index]);
    };
    return writer;
}

TBlockBatch::TWriter TTableCopy::BlockWriter()
{
    TBlockBatch::TWriter writer;
    // Each block SQL text is prepared once per transaction and reused. The block's first result
    // value is returned as a count. An empty result or an error returns nullopt, after a lost
    // transaction has been rebuilt.
    writer.RunBlock = [this](const QString& Sql, const QVector<QVariant>& Params) -> std::optional<int> {
        try {
            std::shared_ptr<TPreparedStatement>& block = FPreparedBlocks[Sql];
            if (!block)
                block = FRun.conDst.Session().Prepare(Sql);
            FRun.conDst.PrepareChange();
            const QVector<QVariant> result = block->Run(Params);
            if (!result.isEmpty())
                return result.first().toInt();
        } catch (const Exception& E) {
            RestoreTransaction(E.Message());
        }
        return std::nullopt;
    };
    // A row written alone goes straight to the dataset. A failure first rebuilds any lost
    // transaction and then returns its message as the row's error.
    writer.WriteAlone = [this](const TBlockBatch::TRow& Row) -> std::optional<QString> {
        try {
            FRun.qryDst.WriteInsert(Row);
            return std::nullopt;
        } catch (const Exception& E) {
            RestoreTransaction(E.Message());
            return E.Message();
        }
    };
    writer.Done = [this](int Index, const std::optional<QString>& Error) {
        if (!Error)
            RememberPost(FBlockBatch->Row(Index));
        CompleteRow(Error, FQueuedPupils[Index]);
    };
    return writer;
}

// Nothing happens unless the connection reports the transaction lost. Otherwise the pending rows
// are counted as failed and a new transaction starts, so the next rows are written inside one
// again.
void TTableCopy::CheckTransactionLost(const QString& Message)
{
    if (!FRun.conDst.TransactionLost())
        return;
    LoseTransaction(Message);
    FRun.conDst.StartTransaction();
}

// Rows written with autocommit are already permanent, so only rows inside a transaction are kept
// for replay.
void TTableCopy::RememberInsert(const TInsertBatch::TRow& Row)
{
    if (FRun.conDst.InTransaction())
        FPendingInserts << Row;
}

void TTableCopy::RememberPost(const TDataSet::TInsertRow& Row)
{
    if (FRun.conDst.InTransaction())
        FPendingPosts << Row;
}

// Replays every remembered insert, then every remembered post, in a new transaction. On full
// success the pending count stands, because those rows are in the transaction again. If any replay
// fails, the new transaction is rolled back, the pending rows are counted as lost with Message,
// and yet another transaction starts.
void TTableCopy::RestoreTransaction(const QString& Message)
{
    if (!FRun.conDst.TransactionLost())
        return;
    FRun.conDst.StartTransaction();
    bool restored = true;
    for (const TInsertBatch::TRow& row : std::as_const(FPendingInserts))
        if (!(restored = SQLUpdIns()->ExecuteStatement(FInsertBatch->SingleInsert(row))))
            break;
    try {
        for (const TDataSet::TInsertRow& row : std::as_const(FPendingPosts))
            if (restored)
                FRun.qryDst.WriteInsert(row);
    } catch (const Exception&) {
        restored = false;
    }
    if (restored)
        return;
    try {
        FRun.conDst.Rollback();
    } catch (const Exception&) {
        // The transaction is gone either way.
    }
    LoseTransaction(Message);
    FRun.conDst.StartTransaction();
}

// Opens qryDst only when it is closed. Required flags are cleared so the dataset itself does not
// demand values, and the destination alone accepts or refuses the row.
void TTableCopy::PrepareAppend()
{
    TUniQuery& dst = FRun.qryDst;
    if (dst.Active())
        return;
    dst.Open();
    for (int i = 0; i < dst.FieldCount(); ++i)
        dst.Fields(i)->SetRequired(false);
}

// In statement mode the builder and the refusal are reset for every row. The refusal records only
// the first too-long column, and later fields are still added.
void TTableCopy::FillRecord()
{
    TUniQuery& src = FRun.qrySrc;
    if (FDatasetMode) {
        CopyRecordFields(src, FRun.qryDst, FExclusion, true);
        return;
    }
    TSQLUpdIns* builder = SQLUpdIns();
    builder->Reset();
    FRefusal.reset();
    for (int i = 0; i < src.FieldCount(); ++i) {
        if (!FCopiedFields[size_t(i)])
            continue;
        const TField& field = *src.Fields(i);
        // Blank texts and NULL are left out, so the destination's default applies.
        if (IsBlank(field))
            continue;
        if (const qsizetype limit = FTextLimits[size_t(i)]; limit > 0 && !FRefusal) {
            // In the server's words for a text too long for its column.
            const QString text = field.AsString();
            // For example, with a limit of 10, a 12-character text is refused. RTF texts are never
            // checked.
            if (!IsRtfText(text) && LeftCharacters(text, limit).size() < text.size())
                FRefusal = QStringLiteral("Data too long for column '%1' at row 1").arg(field.FieldName());
        }
        builder->AddInsField(field);
    }
}

// The reference column is looked up in the catalog at the same index. A mapped ID of 0 or below
// leaves the copied source value in place.
void TTableCopy::MapReference(int Index)
{
    const QString& column = FRun.AutoIncVerweiseFelder()[Index];
    const int source = FRun.qrySrc.FieldByName(column).AsInteger();
    const int mapped = IDMapper()->DstIDfromSrcID(FRun.AutoIncKataloge()[Index], source);
    if (mapped > 0)
        FRun.qryDst.FieldByName(column).SetAsInteger(mapped);
}

std::optional<QString> TTableCopy::WriteRow()
{
    if (FDatasetMode) {
        // The pending insert is captured before Post, because Post clears it and a later replay
        // needs the row.
        TDataSet::TInsertRow posted;
        if (FDatasetTransactions && FRun.qryDst.State() == dsInsert)
            posted = FRun.qryDst.PendingInsert();
        try {
            FRun.qryDst.Post();
        } catch (const Exception& E) {
            FRun.qryDst.Cancel();
            // Written on its own the row would have taken nothing else with it.
            if (FDatasetTransactions)
                RestoreTransaction(E.Message());
            return E.Message();
        }
        if (FDatasetTransactions)
            RememberPost(posted);
        return std::nullopt;
    }
    // A refused row is never sent. The builder is reset so the next row starts empty.
    if (FRefusal) {
        SQLUpdIns()->Reset();
        return FRefusal;
    }
    if (SQLUpdIns()->Execute()) {
        // Only when an insert batch exists is a row written alone remembered, by its SQL text, for
        // replay.
        if (FInsertBatch)
            RememberInsert({{}, {}, SQLUpdIns()->SQLText()});
        return std::nullopt;
    }
    const QString error = SQLUpdIns()->ErrorMessage();
    CheckTransactionLost(error);
    return error;
}

// Inside a transaction a row is only pending until the commit. With autocommit it counts as
// written at once.
void TTableCopy::CountWritten()
{
    if (FRun.conDst.InTransaction())
        ++FPending;
    else
        ++FStats.Written;
}

// On success the pending rows become written, and the remembered and prepared data are dropped. On
// failure a rollback is attempted and the pending rows are counted as lost.
void TTableCopy::CommitBuffer(bool StartNext)
{
    try {
        FRun.conDst.Commit();
        FStats.Written += FPending;
        FPending = 0;
        FPendingInserts.clear();
        FPendingPosts.clear();
        // Blocks are prepared anew in each transaction; those of the last one are of no more use.
        FPreparedBlocks.clear();
    } catch (const Exception& E) {
        try {
            FRun.conDst.Rollback();
        } catch (const Exception&) {
            // The transaction is gone either way.
        }
        LoseTransaction(E.Message());
    }
    if (StartNext)
        FRun.conDst.StartTransaction();
}

// The buffer count restarts so the next commit point is counted from the new transaction. For
// example, 5 pending rows give "Kurse: <message> (5 Zeilen wurden nicht gespeichert)", and 5 rows
// are added to FailedListed.
void TTableCopy::LoseTransaction(const QString& Message)
{
    FBufferCount = 0;
    FPendingInserts.clear();
    FPendingPosts.clear();
    if (FPending == 0)
        return;
    FRun.AddMessage(QStringLiteral("%1: %2 (%3 Zeilen wurden nicht gespeichert)").arg(FTable, Message).arg(FPending));
    FStats.FailedListed += FPending;
    FPending = 0;
}

// Without the table's error flag, a failure is only counted as unlisted. A Kladde migration lists
// every failure, even one with an empty message: the pupil line and a rule of 71 dashes when the
// pupil is known, then the table line and an empty line. Other migration types list only failures
// that have a message.
void TTableCopy::RecordFailure(const QString& Error, const TPupilKeys& Pupil)
{
    if (!FShowErr) {
        ++FStats.FailedUnlisted;
        return;
    }
    FRun.CountRowError();
    const QString tableLine = FTable + QStringLiteral(": ") + Error;
    if (FRun.MigType() == mtKladde) {
        const QString pupil = PupilLine(Pupil);
        if (!pupil.isEmpty()) {
            FRun.AddMessage(pupil);
            FRun.AddMessage(QString(71, u'-'));
        }
        FRun.AddMessage(tableLine);
        FRun.AddMessage(QString());
        ++FStats.FailedListed;
    } else if (!Error.isEmpty()) {
        FRun.AddMessage(tableLine);
        ++FStats.FailedListed;
    } else {
        ++FStats.FailedUnlisted;
    }
}

// Keys are read only when they will be listed. A missing field, or one that cannot be read as an
// integer, gives nullopt.
TTableCopy::TPupilKeys TTableCopy::CurrentPupil() const
{
    TPupilKeys pupil;
    if (!FShowErr || FRun.MigType() != mtKladde)
        return pupil;
    auto value = [&](const TField* Field) -> std::optional<int> {
        try {
            if (Field)
                return Field->AsInteger();
        } catch (const Exception&) {
        }
        return std::nullopt;
    };
    pupil.SchuelerID = value(FSchuelerIDField);
    pupil.AbschnittID = value(FAbschnittIDField);
    return pupil;
}

// The pupil's own record is tried first. The section's record is queried only when that gives no
// line and a section ID exists. Any std::exception leaves the line empty.
QString TTableCopy::PupilLine(const TPupilKeys& Pupil)
{
    QString line;
    if (Pupil.SchuelerID) {
        try {
            TUniQuery& query = FRun.qrySchueler;
            query.Close();
            query.ParamByName(QStringLiteral("ID")).SetAsInteger(*Pupil.SchuelerID);
            query.Open();
            line = QStringLiteral("Name: %1, %2, Klasse: %3")
                       .arg(query.FieldByName(QStringLiteral("Name")).AsString(),
                            query.FieldByName(QStringLiteral("Vorname")).AsString(),
                            query.FieldByName(QStringLiteral("Klasse")).AsString());
            query.Close();
        } catch (const std::exception&) {
            line.clear();
        }
    }
    if (!line.isEmpty() || !Pupil.AbschnittID)
        return line;
    try {
        TUniQuery& query = FRun.qryAbschnitt;
        query.Close();
        query.ParamByName(QStringLiteral("ID")).SetAsInteger(*Pupil.AbschnittID);
        query.Open();
        line = QStringLiteral("Name: %1, %2, Klasse: %3, Jahr: %4, Abschnitt: %5")
                   .arg(query.FieldByName(QStringLiteral("Name")).AsString(),
                        query.FieldByName(QStringLiteral("Vorname")).AsString(),
                        query.FieldByName(QStringLiteral("Klasse")).AsString(),
                        QString::number(query.FieldByName(QStringLiteral("Jahr")).AsInteger()),
                        QString::number(query.FieldByName(QStringLiteral("Abschnitt")).AsInteger()));
        query.Close();
    } catch (const std::exception&) {
        line.clear();
    }
    return line;
}

void TTableCopy::StepProgress()
{
    const int max = FFront.ProgressMax();
    auto advance = [&](int Step) {
        FFront.SetProgressPosition(FFront.ProgressPosition() + Step);
        FRowCounter = 0;
    };
    // The step grows with the table: 100 rows over 5000, 50 over 1000, 10 over 100, otherwise 1.
    // The bar moves once the counter has passed the step. For example, with a maximum of 3000 it
    // moves by 50 at the 51st row since the last move.
    if (max > 5000) {
        if (FRowCounter > 100)
            advance(100);
    } else if (max > 1000) {
        if (FRowCounter > 50)
            advance(50);
    } else if (max > 100) {
        if (FRowCounter > 10)
            advance(10);
    } else {
        FFront.SetProgressPosition(FFront.ProgressPosition() + 1);
    }
    // On reaching the maximum the bar starts again from 0 instead of staying full.
    if (FFront.ProgressPosition() >= max)
        FFront.SetProgressPosition(0);
}
