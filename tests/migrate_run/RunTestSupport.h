#pragma once

#include "DatabaseTestSupport.h"
#include "DataTestDatabases.h"
#include "QtPrinters.h"
#include "TMigrationFront.h"
#include "TMigrationRun.h"
#include "TProgramObjects.h"
#include "TRichEdit.h"
#include "TSelectionControls.h"
#include "TTableStats.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What the tests of the migration run use: a front that records what the run shows and answers
// its questions from a script, a fixture with the program's objects and a folder of the run's
// own, and databases made for a run.

// One message box the run showed.
struct TShownMessage
{
    QString Text;
    TMsgDlgType Type = mtInformation;
    TMsgDlgButtons Buttons;
};

// The choices of the options tab, set by the test.
class TTestSelection : public TSelectionControls
{
public:
    QList<int> CheckedStatusItems() const override { return StatusItems; }
    QStringList CheckedClasses() const override { return Ticked; }
    int ClassCount() const override { return int(Classes.size()); }
    void ClearClasses() override { Classes.clear(); }
    void AddClass(const QString& Name) override { Classes << Name; }
    std::optional<int> StartYearKey() const override { return StartYear; }
    std::optional<int> EndYearKey() const override { return EndYear; }

    QList<int> StatusItems;
    QStringList Classes;
    QStringList Ticked;
    std::optional<int> StartYear;
    std::optional<int> EndYear;
};

// Records what the run shows. A message box takes the next scripted answer; without one it is
// answered with its first button of OK, Yes (the kind the run expects to go on with).
class TRecordingFront : public TMigrationFront
{
public:
    int ProgressMax() const override { return FMax; }
    void SetProgressMax(int Value) override { FMax = Value; }
    int ProgressPosition() const override { return FPosition; }
    void SetProgressPosition(int Value) override { FPosition = Value; }
    void ShowActivity(const QString& Text) override { Activities << Text; }
    void ShowErrorCount(const QString& Text) override { ErrorCount = Text; }
    void Repaint() override {}
    void AddCommandLine(const QString& Line) override { Commands << Line; }
    TModalResult MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) override;
    void ProcessMessages() override;
    int TransactionBufferSize() override { return BufferSize; }
    TSelectionControls& SelectionControls() override { return Selection; }
    void SetRunning(bool Value) override { Running = Value; }
    void SetStartEnabled(bool Value) override { StartEnabled = Value; }
    void SetOptionsVisible(bool Value) override { OptionsVisible = Value; }
    void SetBusy(bool) override {}
    void ShowErrorList(const QStringList& Lines) override { ShownErrorLists << Lines; }
    void ShowCloseButton() override { CloseButtonShown = true; }
    void CloseWindow() override { WindowClosed = true; }
    void TableStarted(const TTableStats& Stats) override { CurrentTable = Stats.TableName; }
    void TableFinished(const TTableStats&) override { CurrentTable.clear(); }

    // The texts of the message boxes shown, in order.
    QStringList MessageTexts() const;

    QList<TModalResult> Answers;
    QList<TShownMessage> Messages;
    QStringList Activities;
    QString ErrorCount;
    QStringList Commands;
    QList<QStringList> ShownErrorLists;
    int BufferSize = 100;
    TTestSelection Selection;
    bool Running = false;
    bool StartEnabled = false;
    bool OptionsVisible = false;
    bool CloseButtonShown = false;
    bool WindowClosed = false;
    // The table being copied, empty between tables.
    QString CurrentTable;
    // Called whenever the run lets events through.
    std::function<void()> OnProcessMessages;

private:
    int FMax = 0;
    int FPosition = 0;
};

// A database made for a test, with its configuration file.
struct TTestDatabase
{
    TDataTestDB Kind = tdbSQLite;
    QString ConfigFile;
    // Settings for connections of the test's own.
    std::shared_ptr<TUniConnection> Settings;
    // A new connection to the database, connected.
    std::unique_ptr<TUniConnection> Open() const;
};

// The program's objects, a run with a recording front, and a folder of the run's own holding the
// shipped table list and updater database.
class TRunTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh, empty database of Kind (no tables), with its configuration file in the scratch folder.
    // Fails or skips the test when the database system is not available.
    TTestDatabase EmptyDatabase(TDataTestDB Kind);
    // A fresh, empty Firebird database whose default character set is Charset.
    TTestDatabase FirebirdDatabase(const QString& Charset);
    // A fresh database of Kind in which Statements were executed.
    TTestDatabase DatabaseWith(TDataTestDB Kind, const QStringList& Statements);
    // A fresh database of Kind brought to the current schema and filled with a sample school.
    TTestDatabase SampleDatabase(TDataTestDB Kind, int Pupils, int Seed = 1);
    // Brings Database to the current schema with the shipped updater database.
    void UpdateSchema(const TTestDatabase& Database);
    // Writes a table list into the run's folder and loads it.
    void UseTableList(const QStringList& Lines);
    // Writes Lines (CR LF) to Name in the run's folder.
    void WriteAppFile(const QString& Name, const QStringList& Lines);
    // TestConnections with the two databases' files; true when both connected.
    bool Connect(const TTestDatabase& Source, const TTestDatabase& Destination);
    // Connects and runs the migration.
    void Migrate(const TTestDatabase& Source, const TTestDatabase& Destination);

    // Stats of one table line of the last run.
    const TTableStats* TableStats(const QString& Table) const;

    QString FAppFolder;
    std::unique_ptr<TProgramObjects> FObjects;
    std::unique_ptr<TRecordingFront> FFront;
    std::unique_ptr<TMigrationRun> FRun;
    std::unique_ptr<TProgramDataModule> FDataModule;
    // The rich-text control a front hands to the statement builder.
    TRichEdit FRichEdit;
};

// Stops the test when the database is not there; use after EmptyDatabase / SampleDatabase.
#define KLADDE_ASSERT_DATABASE(Database)                                                                               \
    do {                                                                                                               \
        if (HasFatalFailure() || IsSkipped() || (Database).ConfigFile.isEmpty())                                       \
            return;                                                                                                    \
    } while (false)

// Every row of Table as the texts of its values (NULL as NullValue), ordered by its first KeyCount
// columns, with the key of each row as text.
struct TTableRows
{
    QList<QStringList> Rows;
    QStringList Keys;
};
TTableRows ReadRows(TUniConnection& Conn, const QString& Table, const QStringList& Columns, int KeyCount);
