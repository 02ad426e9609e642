#pragma once

#include "TMsgDlgType.h"

#include <QString>
#include <QStringList>

class TSelectionControls;
struct TTableStats;

// What the migration run needs from the window it runs in: the progress bar, the two labels, the
// command memo, message boxes, the buttons, the options tab and a way to let events through. The
// main window is one front, the run without a window another; both are driven by TMigrationRun.
// GUI thread only.
class TMigrationFront
{
public:
    virtual ~TMigrationFront() = default;

    // The progress bar: its maximum and its position (0..maximum).
    virtual int ProgressMax() const = 0;
    virtual void SetProgressMax(int Value) = 0;
    virtual int ProgressPosition() const = 0;
    virtual void SetProgressPosition(int Value) = 0;

    // The label of the current activity ("lblMsg").
    virtual void ShowActivity(const QString& Text) = 0;
    // The label of the number of row errors ("lblErr").
    virtual void ShowErrorCount(const QString& Text) = 0;
    // Paints the window now, before a step that lets no events through for a while.
    virtual void Repaint() = 0;
    // Appends one executed script line to the command memo ("mmoCmd").
    virtual void AddCommandLine(const QString& Line) = 0;

    // Shows Text in a message box of the given kind with the given buttons; the button pressed.
    virtual TModalResult MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) = 0;
    // Lets pending events be processed: painting, the cancel button, the help button.
    virtual void ProcessMessages() = 0;

    // The transaction buffer size; read anew for every row.
    virtual int TransactionBufferSize() = 0;
    // The choices of the options tab.
    virtual TSelectionControls& SelectionControls() = 0;

    // The buttons while a run is going on (true: start and connection test disabled, cancel
    // enabled) and after it (false: the reverse).
    virtual void SetRunning(bool Running) = 0;
    // "Migration starten".
    virtual void SetStartEnabled(bool Enabled) = 0;
    // The tab "Optionen".
    virtual void SetOptionsVisible(bool Visible) = 0;
    // The hourglass cursor while connections are made.
    virtual void SetBusy(bool Busy) = 0;

    // Shows the run's error list modally (an attended run that collected errors).
    virtual void ShowErrorList(const QStringList& Lines) = 0;
    // The end of an unattended run: the close button becomes visible, the window stays.
    virtual void ShowCloseButton() = 0;
    // The end of an attended run: the window closes, which ends the program.
    virtual void CloseWindow() = 0;

    // The copy of a table line begins; Stats is updated in place until TableFinished.
    virtual void TableStarted(const TTableStats& Stats) {}
    // The copy of a table line has ended (also when it was passed over).
    virtual void TableFinished(const TTableStats& Stats) {}
};
