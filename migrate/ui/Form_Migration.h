#pragma once

#include "TMigrationFront.h"
#include "TRichEdit.h"
#include "TSelectionControls.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TFilenameEdit;
class TMigrationRun;
class TNumericEdit;

// The main window of the migration program: the user picks the configuration files of the source
// and the destination, tests both connections, may restrict the pupils on the tab "Optionen" and
// starts the migration, which runs inside this window (TMigrationRun, owned by it) and shows its
// progress here. Every control carries its name as object name. Message boxes go through TDialogs.
//
// With both SrcCfg and DstCfg set before the window is shown, the migration runs unattended on the
// first activation of the window: no questions, the error list saved to "Migrationsfehler.log",
// and at the end "Fenster Schließen" instead of closing the window.
//
// REQUIRES: the program's process-wide objects (TProgramObjects) exist while the window lives, and
// the data module is installed before a migration starts. GUI thread only.
class TFrm_Migration : public QWidget, public TMigrationFront, public TSelectionControls
{
    Q_OBJECT

public:
    explicit TFrm_Migration(QWidget* Parent = nullptr);
    ~TFrm_Migration() override;

    TMigrationRun& Run() { return *FRun; }

    // The configuration files of an unattended run; empty at first. Read when the window is shown.
    QString SrcCfg() const { return FSrcCfg; }
    void SetSrcCfg(const QString& Value) { FSrcCfg = Value; }
    QString DstCfg() const { return FDstCfg; }
    void SetDstCfg(const QString& Value) { FDstCfg = Value; }

    // The front of the run.
    int ProgressMax() const override;
    void SetProgressMax(int Value) override;
    int ProgressPosition() const override;
    // Positions outside 0..ProgressMax are taken as the nearer bound.
    void SetProgressPosition(int Value) override;
    void ShowActivity(const QString& Text) override;
    void ShowErrorCount(const QString& Text) override;
    void Repaint() override;
    void AddCommandLine(const QString& Line) override;
    TModalResult MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) override;
    void ProcessMessages() override;
    int TransactionBufferSize() override;
    TSelectionControls& SelectionControls() override { return *this; }
    void SetRunning(bool Running) override;
    void SetStartEnabled(bool Enabled) override;
    void SetOptionsVisible(bool Visible) override;
    void SetBusy(bool Busy) override;
    void ShowErrorList(const QStringList& Lines) override;
    void ShowCloseButton() override;
    void CloseWindow() override;

    // The choices of the tab "Optionen".
    QList<int> CheckedStatusItems() const override;
    QStringList CheckedClasses() const override;
    int ClassCount() const override;
    void ClearClasses() override;
    void AddClass(const QString& Name) override;
    std::optional<int> StartYearKey() const override;
    std::optional<int> EndYearKey() const override;

public Q_SLOTS:
    void FormCreate();
    // Loads the table list, takes over SrcCfg and DstCfg, and refuses the file fields without a
    // table list.
    void FormShow();
    // Starts the unattended run, once.
    void FormActivate();
    void btnConnTestClick();
    void btnStartClick();
    void btnCancelClick();
    void btnHilfeClick();
    void chbxAlleClick();
    void btnAlleEinClick();
    void btnAlleAusClick();
    // Executes the text of edSQL on the destination in a transaction of its own; an error is
    // shown with the database's message and the transaction rolled back.
    void Button5Click();

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateComponents();
    void CreateDatabasesTab();
    void CreateOptionsTab();
    void CreateSQLTestTab();
    // Places the controls of a tab page in its current size.
    void AlignDatabasesTab();
    void AlignOptionsTab();
    void AlignSQLTestTab();
    void FormDestroy();
    void SetAllClassesChecked(bool Checked);

    std::unique_ptr<TMigrationRun> FRun;
    QString FSrcCfg;
    QString FDstCfg;
    int FProgressMax = 100;
    bool FBusy = false;
    bool FShown = false;
    bool FAutoStarted = false;
    // When the event queue was last let through during a run.
    QElapsedTimer FLastEvents;

    QTabWidget* PageControl1;
    QWidget* tsDatenbanken;
    QLabel* Label1;
    TFilenameEdit* edSrc;
    QLabel* Label2;
    TFilenameEdit* edDst;
    QLabel* Label5;
    TNumericEdit* edTransactionBuffer;
    QPushButton* btnConnTest;
    QPushButton* btnStart;
    QPushButton* btnCancel;
    QPushButton* btnHilfe;
    QPushButton* btnClose;
    QProgressBar* Progress;
    QLabel* lblMsg;
    QLabel* lblErr;
    QPlainTextEdit* mmoCmd;

    QWidget* tsOptionen;
    QCheckBox* chbxAlle;
    QFrame* pnlSelektion;
    QLabel* Label3;
    QListWidget* clbxStatusAusw;
    QLabel* Label4;
    QListWidget* chlbxKlassen;
    QPushButton* btnAlleEin;
    QPushButton* btnAlleAus;
    QLabel* Label6;
    QComboBox* lcbxSjVon;
    QLabel* Label7;
    QComboBox* lcbxSjBis;

    QWidget* tsSQLTest;
    QLineEdit* edSQL;
    QPushButton* Button5;

    // Hidden: turns RTF values into plain text for the statement builder.
    TRichEdit RichEdit;
};
