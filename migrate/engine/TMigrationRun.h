#pragma once

#include "TTableStats.h"
#include "TUniConnection.h"
#include "TUniQuery.h"
#include "TUniSQL.h"
#include "uKladdeConnector.h"
#include "uSourceSelection.h"
#include "uTableList.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <memory>

class TMigrationFront;
class TSourceRepairs;

// The migration: the table list, the connection test of the two configuration files and the run
// that empties the destination tables and copies every listed table from the source, around it
// the schema update, the source repairs and the two script files. It owns the two connections,
// their connectors, its queries and lists; it shows everything through its front. It relies on
// the program's transaction handler, statement builder, identifier map and data module being
// installed. GUI thread only.
class TMigrationRun
{
public:
    explicit TMigrationRun(TMigrationFront& Front);
    // Unbinds the program's objects that still point at the destination connection.
    ~TMigrationRun();
    TMigrationRun(const TMigrationRun&) = delete;
    TMigrationRun& operator=(const TMigrationRun&) = delete;

    // The components the run works with. conDst does not commit by itself at first.
    TUniConnection conSrc;
    TUniConnection conDst;
    // The source rows of the current table, fetched 100 at a time.
    TUniQuery qrySrc;
    // The destination table: its columns, and in dataset mode the rows appended to it.
    TUniQuery qryDst;
    TUniQuery qryCntSrc;
    TUniQuery qrySchueler;
    TUniQuery qryAbschnitt;
    // The DELETE statements.
    TUniSQL dstSQL;

    TKladdeConnector& SrcConnector() { return *FSrcConnector; }
    TKladdeConnector& DstConnector() { return *FDstConnector; }

    // The folder where the run looks for its files (the table list, the updater database, the
    // script files) and writes the error log; the program's folder unless set otherwise.
    QString AppFolder() const { return FAppFolder; }
    void SetAppFolder(const QString& Value) { FAppFolder = Value; }
    // Whether rows are written in batches (the default) or each on its own, the reference the
    // batches are measured and tested against.
    bool BatchWrites() const { return FBatchWrites; }
    void SetBatchWrites(bool Value) { FBatchWrites = Value; }
    // The program's first command-line argument; "-ek632" asks before the copy.
    void SetFirstArgument(const QString& Value) { FFirstArgument = Value; }

    // Loads "Migration_Tabellen.txt" from AppFolder into TblList and sets MigType from it, when
    // the file exists; otherwise the list stays as it is. Raises Exception when it cannot be read.
    void LoadTableList();
    const QStringList& TblList() const { return fTblList; }
    void SetTblList(const QStringList& Lines) { fTblList = Lines; }
    TMigType MigType() const { return FMigType; }
    void SetMigType(TMigType Value) { FMigType = Value; }

    // The unattended mode: no questions, the error list saved to "Migrationsfehler.log", and the
    // window stays open at the end.
    bool Auto() const { return FAuto; }
    void SetAuto(bool Value) { FAuto = Value; }

    // Configures both connectors from the two files and connects them. True when both connections
    // are open; otherwise the reason was shown and the start stays disabled.
    bool TestConnections(const QString& SrcFile, const QString& DstFile);
    // The migration. REQUIRES: a successful TestConnections.
    void RunMigration();

    // Set by cancelling; the row loop stops after the current row.
    bool Aborted() const { return fAborted; }
    void SetAborted(bool Value) { fAborted = Value; }

    // The error list of the last run; the number of row errors counted by all runs.
    const QStringList& ErrorList() const { return slMsg; }
    int ErrCnt() const { return fErrCnt; }
    // What the last run did, table line by table line.
    const TRunStats& Stats() const { return FStats; }
    const TSourceSelection& Selection() const { return FSelection; }
    TSourceRepairs& Repairs() { return *FRepairs; }

    // The destination's format key ("MYSQL", "MSACCESS", ...), as the run compares it.
    QString DstFormat() const { return FDstConnector->DBFormat(); }
    // Whether a table name is one of the catalogues whose identifiers an Access destination
    // assigns itself, or one of the tables referring to them: the position in the list, or -1.
    int AutoIncKatalogIndex(const QString& Table) const;
    int AutoIncVerweisIndex(const QString& Table) const;
    const QStringList& AutoIncKataloge() const { return FAutoIncKataloge; }
    const QStringList& AutoIncVerweiseFelder() const { return FAutoIncVerweiseFelder; }

    // Adds Text to the error list, cut into lines of at most 256 characters.
    void AddMessage(const QString& Text);
    // Counts one more row error and shows the count.
    void CountRowError();
    // The rows the table lines copied so far wrote into Table (any letter case).
    qint64 RowsWrittenBefore(const QString& Table) const;
    // The accounting of the run as it ends, for the error list: an empty line, then its lines.
    QStringList AccountingLines() const;

    // The files the run uses, in AppFolder.
    QString UpdaterDatabasePath() const;
    QString ErrorLogPath() const;
    QString SourceScriptPath() const;
    QString DestinationScriptPath() const;
    QString TableListPath() const;

private:
    // The steps of the run; each false when the run ends there.
    bool StartRun();
    // Lets waiting events through (a cancel among them) and tells whether the run is cancelled:
    // asked between the steps that come before the copy, which do not look for a cancel inside.
    bool CancelledMeanwhile();
    bool DeleteTables();
    bool DeleteTable(const QString& Table);
    void PrepareCopy();
    void CopyTables();
    // The end of a run: the error list, the destination script (only after a copy, Copied), the
    // outcome and the last message.
    void EndRun(bool Copied);
    void SetMySqlChecks(bool On);
    void SaveErrorLog();
    void Finish(TRunOutcome Outcome);

    TMigrationFront& FFront;
    std::unique_ptr<TKladdeConnector> FSrcConnector;
    std::unique_ptr<TKladdeConnector> FDstConnector;
    std::unique_ptr<TSourceRepairs> FRepairs;
    QString FAppFolder;
    QString FFirstArgument;
    QStringList fTblList;
    TMigType FMigType = mtKladde;
    bool FAuto = false;
    bool FBatchWrites = true;
    bool fAborted = false;
    int fErrCnt = 0;
    QStringList slMsg;
    TSourceSelection FSelection;
    QStringList FAutoIncKataloge;
    QStringList FAutoIncVerweiseTabellen;
    QStringList FAutoIncVerweiseFelder;
    TRunStats FStats;
    QElapsedTimer FTimer;
};
