#pragma once

#include "TMigrationFront.h"
#include "TSelectionControls.h"

#include <QElapsedTimer>

class TMigrationRun;

// The options tab of the run without a window: nothing chosen, so every pupil is copied.
class TNoSelection : public TSelectionControls
{
public:
    QList<int> CheckedStatusItems() const override { return {}; }
    QStringList CheckedClasses() const override { return {}; }
    int ClassCount() const override { return int(FClasses.size()); }
    void ClearClasses() override { FClasses.clear(); }
    void AddClass(const QString& Name) override { FClasses << Name; }
    std::optional<int> StartYearKey() const override { return std::nullopt; }
    std::optional<int> EndYearKey() const override { return std::nullopt; }

private:
    QStringList FClasses;
};

// The front of the run without a window. Messages go to standard error with their kind
// ("Fehler: ...", "Warnung: ...", "Hinweis: "); a question is asked on the terminal, and answered
// No when standard input is no terminal. Progress goes to standard error as a line per phase and
// per table; on a terminal a live line shows the rows of the current table, the rows per second
// and the expected end. A cancel request (Ctrl+C) cancels the run like "Abbrechen".
// GUI thread only.
class THeadlessFront : public TMigrationFront
{
public:
    THeadlessFront();

    // The run whose cancel flag a Ctrl+C sets. Not owned.
    void SetRun(TMigrationRun* Run) { FRun = Run; }
    // Whether the live line is drawn; on when standard error is a terminal.
    void SetLiveProgress(bool Value) { FLive = Value; }

    int ProgressMax() const override { return FProgressMax; }
    void SetProgressMax(int Value) override { FProgressMax = Value; }
    int ProgressPosition() const override { return FProgressPosition; }
    void SetProgressPosition(int Value) override { FProgressPosition = Value; }
    void ShowActivity(const QString& Text) override;
    void ShowErrorCount(const QString& Text) override {}
    void Repaint() override {}
    void AddCommandLine(const QString& Line) override;
    TModalResult MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) override;
    void ProcessMessages() override;
    // The unattended run's buffer.
    int TransactionBufferSize() override { return 1000; }
    TSelectionControls& SelectionControls() override { return FSelection; }
    void SetRunning(bool Running) override {}
    void SetStartEnabled(bool Enabled) override {}
    void SetOptionsVisible(bool Visible) override {}
    void SetBusy(bool Busy) override {}
    void ShowErrorList(const QStringList& Lines) override;
    void ShowCloseButton() override {}
    void CloseWindow() override {}
    void TableStarted(const TTableStats& Stats) override;
    void TableFinished(const TTableStats& Stats) override;

    // "Fehler: ", "Warnung: ", "Hinweis: " or "Frage: " for a kind of message.
    static QString KindPrefix(TMsgDlgType Type);
    // The line that reports a finished table.
    static QString TableLine(const TTableStats& Stats);

private:
    // Writes a line to standard error, clearing the live line first.
    void WriteLine(const QString& Text);
    void DrawLiveLine();
    void ClearLiveLine();

    TMigrationRun* FRun = nullptr;
    TNoSelection FSelection;
    bool FLive = false;
    bool FLiveShown = false;
    int FProgressMax = 0;
    int FProgressPosition = 0;
    // The table being copied and its statistics, updated by the run.
    const TTableStats* FTable = nullptr;
    QElapsedTimer FTableTimer;
    QElapsedTimer FLiveTimer;
    QString FActivity;
};
