#pragma once

#include "Form_Migration.h"
#include "TDialogs.h"
#include "TProgramObjects.h"

#include <gtest/gtest.h>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The main window of the migration program as the program makes it: the process-wide objects
// first, then the window, then the data module. The run works in a folder of the test's own, so
// that test programs running at the same time do not share the files the run deletes and writes.
// Controls are found by their object names; a missing one fails the test.
struct TSampleDatabases;

class TMigrationWindow
{
public:
    // Folder becomes the run's folder.
    explicit TMigrationWindow(const QString& Folder);
    ~TMigrationWindow();

    TFrm_Migration& Form() { return *FForm; }
    TMigrationRun& Run() { return FForm->Run(); }

    template <typename T>
    T* Find(const QString& Name) const
    {
        T* widget = FForm->findChild<T*>(Name);
        if (widget == nullptr)
            ADD_FAILURE() << "no control " << Name.toStdString();
        return widget;
    }

    // Shows the window and waits until it is the active window.
    void Show();
    // Empties the file-name field or edit Name and types Text into it.
    void Type(const QString& Name, const QString& Text);
    void Click(const QString& ButtonName);
    // Clicks the tab whose page is PageName.
    void ShowTab(const QString& PageName);
    // Whether the tab of page PageName is offered.
    bool TabShown(const QString& PageName) const;
    // Clicks the check box Name unless it already shows Checked.
    void SetChecked(const QString& Name, bool Checked);
    // Ticks or unticks the item Text of the check list ListName with the space bar.
    void Toggle(const QString& ListName, const QString& Text);
    // The items of a check list, and those ticked.
    QStringList Items(const QString& ListName) const;
    QStringList Ticked(const QString& ListName) const;
    // Picks Text in the open list of the combo box BoxName with the mouse.
    void Choose(const QString& BoxName, const QString& Text);
    // Visible on the screen (with all its parents).
    bool Shown(const QString& Name) const;
    // Types both configuration files and presses "Verbindung testen".
    void TestConnection(const QString& SourceCfg, const QString& DestinationCfg);
    // TestConnection, answering its success message; fails the test unless "Migration starten"
    // can be pressed then.
    void Connect(const QString& SourceCfg, const QString& DestinationCfg);
    void Connect(const TSampleDatabases& Databases);

private:
    TProgramObjects FObjects;
    std::unique_ptr<TFrm_Migration> FForm;
    TProgramDataModule FDataModule;
};

// Runs every test with the dialog seam in test mode and debug mode off, and fails a test that
// left a dialog without scripted answer or an answer unused.
class MigrationWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The message boxes shown so far, as "type: text".
    static QStringList Messages();
};

// "error: ", "warning: ", "information: ", "confirmation: " followed by Text: a message box as
// Messages() lists it.
QString Box(TMsgDlgType Type, const QString& Text);

// A folder for the run: copies of the built table list and updater database when WithTableList,
// else empty. Returns the folder.
QString RunFolder(const QString& Folder, bool WithTableList = true);
// A copy of the sample school (30 pupils, seed 1, SQLite) at FileName; generated once per test
// program by kladde-sample.
void CopySampleSchool(const QString& FileName);
// An empty file, which SQLite opens as an empty database.
void CreateEmptyFile(const QString& FileName);
// A configuration file for the SQLite database DatabaseFile.
void WriteSQLiteConfig(const QString& FileName, const QString& DatabaseFile);

// In Folder: a source with the sample school, an empty destination, and their configuration files.
struct TSampleDatabases
{
    explicit TSampleDatabases(const QString& Folder);

    QString Source;
    QString Destination;
    QString SourceCfg;
    QString DestinationCfg;
};

// Executes Statements on the SQLite database DatabaseFile.
void ExecSQLite(const QString& DatabaseFile, const QStringList& Statements);
// The first column of every row of Statement on the SQLite database DatabaseFile, as text.
QStringList QuerySQLite(const QString& DatabaseFile, const QString& Statement);
qint64 CountRows(const QString& DatabaseFile, const QString& Table);
// The table names of the table list of Folder, in list order.
QStringList ListedTables(const QString& Folder);
