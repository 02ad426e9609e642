#pragma once

#include "TTableStats.h"
#include "uTableList.h"

#include <QString>
#include <vector>

class TMigrationFront;
class TMigrationRun;

// The copy of one table line: opens the source statement (restricted by the pupil selection) and
// the destination table, then writes every source row to the destination, either as an INSERT
// through the program's statement builder inside transactions of the buffer's size (statement
// mode) or by appending it to the destination dataset, which commits each row (dataset mode).
// Failed rows go to the run's error list; Stats tells what became of every row read.
// GUI thread only.
class TTableCopy
{
public:
    TTableCopy(TMigrationRun& Run, TMigrationFront& Front, const QString& Line);

    void Execute();
    const TTableStats& Stats() const { return FStats; }

private:
    bool OpenTables();
    qint64 CountSourceRows();
    void SwitchIdentityInsert(bool On);
    void SelectCopiedFields();
    // One source row; false when the row loop ends after it.
    bool CopyRow();
    void PrepareAppend();
    void FillRecord();
    void MapReference(int Index);
    // Writes the filled row; false with the database's message in Error.
    bool WriteRow(QString& Error);
    void CountWritten();
    void CommitBuffer(bool StartNext);
    // The rows of the open transaction, which the database did not keep: one entry with Message
    // for them all; they count as failed.
    void LoseTransaction(const QString& Message);
    void RecordFailure(const QString& Error);
    QString PupilLine();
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
    // Rows since the progress bar last moved.
    int FRowCounter = 0;
    // Successful writes since the last commit (or reopening, in dataset mode).
    int FBufferCount = 0;
    // Rows written in the open transaction, not yet committed.
    qint64 FPending = 0;
    // Commit the first row written on its own (MySQL, statement mode).
    bool FCommitFirstRow = false;
};
