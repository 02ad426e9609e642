#pragma once

#include "TBlockBatch.h"
#include "TInsertBatch.h"
#include "TTableStats.h"
#include "uTableList.h"

#include <QHash>
#include <QString>

#include <future>
#include <memory>
#include <optional>
#include <vector>

class TMigrationFront;
class TMigrationRun;
class TPreparedStatement;

// The copy of one table line: opens the source statement (restricted by the pupil selection) and
// the destination table, then writes every source row to the destination, either as an INSERT
// through the program's statement builder inside transactions of the buffer's size (statement
// mode) or by appending it to the destination dataset, which commits each row (dataset mode).
// Failed rows go to the run's error list; Stats tells what became of every row read.
//
// Unless the run writes row by row, rows wait in a batch and are written together where the
// destination allows it (TInsertBatch in statement mode, TBlockBatch for Firebird, whose batches
// run in transactions of the buffer's size). A batch ends before it would pass a commit point,
// so every row ends as it would have ended written alone, with the same commits.
// GUI thread only.
class TTableCopy
{
public:
    TTableCopy(TMigrationRun& Run, TMigrationFront& Front, const QString& Line);

    void Execute();
    const TTableStats& Stats() const { return FStats; }

private:
    // The pupil a row belongs to, for its entry in the error list: the values of the row's columns
    // Schueler_ID and Abschnitt_ID, where it has them.
    struct TPupilKeys
    {
        std::optional<int> SchuelerID;
        std::optional<int> AbschnittID;
    };

    bool OpenTables();
    qint64 CountSourceRows();
    void SwitchIdentityInsert(bool On);
    void SelectCopiedFields();
    // One source row; false when the row loop ends after it.
    bool CopyRow();
    void PrepareAppend();
    void FillRecord();
    void MapReference(int Index);
    // Writes the filled row alone; the database's message when that failed.
    std::optional<QString> WriteRow();
    // Counts, commits and lists the result of a written row, in source order.
    void CompleteRow(const std::optional<QString>& Error, const TPupilKeys& Pupil);
    void CountWritten();
    // Keep a row written in the open transaction, for RestoreTransaction.
    void RememberInsert(const TInsertBatch::TRow& Row);
    void RememberPost(const TDataSet::TInsertRow& Row);
    // Sets up the batch for the table when its rows may be written together.
    void PrepareBatch();
    // Puts the filled row into the batch; false when it has to be written alone.
    bool QueueRow();
    // The most rows the batch may take before it is written: it ends at the next commit point.
    int BatchCapacity() const;
    // Writes the rows waiting in the batch, and before them those in flight.
    void FlushBatch();
    // Settles the rows in flight and starts the statement of the waiting ones on a thread of its
    // own, so that the next rows are read while the destination writes these.
    void SendBatch();
    // Waits for the statement in flight and settles its rows.
    void SettleFlight();
    // Rows in flight that failed put the commit point later than the waiting batch assumed: the
    // waiting rows up to it are written first, in a statement of their own.
    void KeepBatchWithinCommitPoint();
    TInsertBatch::TWriter StatementWriter();
    TBlockBatch::TWriter BlockWriter();
    // Sets up the Firebird block batch: the parameter of each destination column declared as the
    // server describes the column's parameter of a post.
    void PrepareBlockBatch();
    // After a failed write: when the database has rolled the open transaction back, lists its rows
    // as lost and opens the next one.
    void CheckTransactionLost(const QString& Message);
    // After a failed write that the database answered by rolling back the open transaction, where
    // writing row by row would have lost nothing more (a statement of many rows; a post, which
    // row by row commits on its own): opens the next transaction and writes the rows of the lost
    // one again. When that fails too, the rows are listed as lost.
    void RestoreTransaction(const QString& Message);
    void CommitBuffer(bool StartNext);
    // Lists the source's columns that the destination lacks.
    void NameLeftOutColumns();
    // Counts the destination's rows, lists a difference to the rows written, and tells the front
    // that the table is done.
    void FinishTable();
    // The rows of the open transaction, which the database did not keep: one entry with Message
    // for them all; they count as failed.
    void LoseTransaction(const QString& Message);
    void RecordFailure(const QString& Error, const TPupilKeys& Pupil);
    TPupilKeys CurrentPupil() const;
    QString PupilLine(const TPupilKeys& Pupil);
    // Advances the progress bar by the row counter: in steps of 10, 50 or 100 rows on large tables.
    void StepProgress();

    TMigrationRun& FRun;
    TMigrationFront& FFront;
    TTableLine FLine;
    TTableStats FStats;
    QString FTable;
    QString FExclusion;
    bool FDatasetMode = false;
    bool FShowErr = false;
    bool FIdentity = false;
    bool FPassedOverBySelection = false;
    // Statement mode: per source field, whether it goes into the INSERT.
    std::vector<bool> FCopiedFields;
    // Statement mode into MySQL: per source field, the size in characters of the destination's
    // text column, 0 for no limit. The server cuts blanks beyond a column's size off without an
    // error; the run refuses such a text like any other too long for its column.
    std::vector<qsizetype> FTextLimits;
    // Statement mode: why the filled row is not written, when a value does not fit.
    std::optional<QString> FRefusal;
    // Rows since the progress bar last moved.
    int FRowCounter = 0;
    // Successful writes since the last commit (or reopening, in dataset mode).
    int FBufferCount = 0;
    // Rows written in the open transaction, not yet committed.
    qint64 FPending = 0;
    // While rows are written in batches: those rows, as they are written again.
    QList<TInsertBatch::TRow> FPendingInserts;
    QList<TDataSet::TInsertRow> FPendingPosts;
    // Dataset mode writes in transactions of the buffer's size (while rows are written in batches).
    bool FDatasetTransactions = false;
    // The source's columns that tell a row's pupil, where it has them.
    const TField* FSchuelerIDField = nullptr;
    const TField* FAbschnittIDField = nullptr;
    // Commit the first row written on its own (MySQL, statement mode).
    bool FCommitFirstRow = false;
    // A row failed and the destination answered nothing after it: its server has gone.
    bool FDestinationGone = false;
    // The transaction buffer's size, read when the table starts.
    int FBufferSize = 0;
    // The batch of the table, if any, and the pupils of the rows waiting in it.
    std::unique_ptr<TInsertBatch> FInsertBatch;
    std::unique_ptr<TBlockBatch> FBlockBatch;
    QList<TPupilKeys> FQueuedPupils;
    // Firebird blocks, prepared once each.
    QHash<QString, std::shared_ptr<TPreparedStatement>> FPreparedBlocks;
    // The rows whose statement runs while the batch fills, their pupils and the statement's
    // result. Nothing else uses the destination's connection while the statement runs.
    std::unique_ptr<TInsertBatch> FFlyingBatch;
    QList<TPupilKeys> FFlyingPupils;
    std::future<std::optional<QString>> FFlyingResult;
};
