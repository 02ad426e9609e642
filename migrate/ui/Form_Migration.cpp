/*
 * The migration window, a fixed-size form with three tabs. The first takes the two database
 * configuration files and the transaction buffer and shows the buttons, progress and executed
 * commands. The second narrows the pupils by status, school year and class, and stays hidden until
 * the run shows it. The third runs one SQL statement against the destination and is shown only
 * under a debugger. The window offers the same front methods as the run without a window
 * (progress, messages, command lines, busy cursor, error list) and the selection methods, and
 * hands itself to the TMigrationRun it owns. Its buttons call into that run. When both
 * configuration files are given, the first activation starts the run unattended, and afterwards
 * only a close button remains.
 */
#include "Form_Migration.h"

#include "Exception.h"
#include "Form_MessageList.h"
#include "Platform.h"
#include "TDialogs.h"
#include "TFilenameEdit.h"
#include "TMigrationRun.h"
#include "TNumericEdit.h"
#include "uHelp.h"
#include "uHelpContexts.h"
#include "uSourceSelection.h"
#include "uSQLUpdIns_Unidac.h"
#include "utils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>

namespace {

// The filter is written as pairs of "text|pattern", the same form the message list's save dialog
// uses.
const QString ConfigFileFilter = QStringLiteral("Kladde-Datenbank-Konfigurationsdateien (*.kdbcfg)|*.kdbcfg");

// The fixed client size that the constructor passes to setFixedSize and that the tab widget fills.
constexpr int ClientWidth = 509;
constexpr int ClientHeight = 439;

// Distances inside the tab pages.
constexpr int Margin = 8;
constexpr int LabelHeight = 14;
constexpr int EditHeight = 22;
constexpr int ButtonHeight = 25;
constexpr int CheckBoxHeight = 17;

// The tab "Datenbanken", from the top.
constexpr int SrcTop = 8;
constexpr int DstTop = 54;
constexpr int BufferTop = 100;
constexpr int BufferWidth = 80;
constexpr int ButtonsTop = 150;
constexpr int ProgressTop = 186;
constexpr int ProgressHeight = 17;
constexpr int MessagesTop = 210;
constexpr int MemoTop = 232;

// The tab "Optionen": the panel below the check box, in it the states and the school years on
// the left and the classes on the right.
constexpr int PanelTop = 32;
constexpr int LeftColumnWidth = 160;
constexpr int ListRowHeight = 18;
// Seven rows of 18 pixels plus 4: 7 * 18 + 4 = 130 pixels, enough to show seven status items
// without scrolling.
constexpr int StatusListHeight = 7 * ListRowHeight + 4;
// 8 + 160 + 12 = 180, the left edge of the classes column, 12 pixels right of the left column.
constexpr int ClassesLeft = Margin + LeftColumnWidth + 12;
constexpr int OptionButtonWidth = 75;

template <typename T>
T* Named(T* Widget, const char* Name)
{
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

QLabel* Label(QWidget* Parent, const char* Name, const QString& Text)
{
    auto* label = Named(new QLabel(Text, Parent), Name);
    // The width comes from the text's size hint, and the height is fixed at 14 so that fields
    // placed 16 pixels below a label's top never overlap it.
    label->resize(label->sizeHint().width(), LabelHeight);
    return label;
}

QPushButton* Button(QWidget* Parent, const char* Name, const QString& Text)
{
    auto* button = Named(new QPushButton(Text, Parent), Name);
    // Enter in a field must not press a button, as in the system's own dialogs without default.
    button->setAutoDefault(false);
    return button;
}

// A check list: every item has a box the user ticks with a click or the space bar.
QListWidget* CheckList(QWidget* Parent, const char* Name)
{
    auto* list = Named(new QListWidget(Parent), Name);
    // Single selection limits only the highlighted item; any number of items can be checked.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    return list;
}

void AddCheckItem(QListWidget* List, const QString& Text)
{
    auto* item = new QListWidgetItem(Text, List);
    // The items can be checked and selected but not edited, and each starts unchecked.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

// An empty box (index -1) means no bound on that side and gives nullopt. Otherwise the result is
// the year number that FormCreate stored as item data, not the item's text.
std::optional<int> YearKey(const QComboBox* Box)
{
    if (Box->currentIndex() < 0)
        return std::nullopt;
    return Box->currentData().toInt();
}

} // namespace

TFrm_Migration::TFrm_Migration(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("Frm_Migration"));
    // A fixed dialog border: no maximising, no resizing; the window stays on the task bar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    setFixedSize(ClientWidth, ClientHeight);

    // The run is created before the controls and is given the window itself. The constructor then
    // calls FormCreate, which configures the run through Run(), so this order must stay.
    FRun = std::make_unique<TMigrationRun>(*this);
    CreateComponents();
    FormCreate();
}

TFrm_Migration::~TFrm_Migration()
{
    FormDestroy();
}

void TFrm_Migration::CreateComponents()
{
    // The tab widget covers the whole client area. The pages have no layouts; eventFilter places
    // their controls on each resize, which is why every page installs this window as its event
    // filter.
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    PageControl1->setGeometry(0, 0, ClientWidth, ClientHeight);
    CreateDatabasesTab();
    CreateOptionsTab();
    CreateSQLTestTab();
    SetHelpContext(this, hcProgram);
    InstallHelpKey(this);
}

void TFrm_Migration::CreateDatabasesTab()
{
    tsDatenbanken = Named(new QWidget, "tsDatenbanken");
    SetHelpContext(tsDatenbanken, hcDatabases);
    PageControl1->addTab(tsDatenbanken, QStringLiteral("Datenbanken"));
    tsDatenbanken->installEventFilter(this);

    Label1 = Label(tsDatenbanken, "Label1", QStringLiteral("Konfigurationsdatei der Quelldatenbank"));
    edSrc = Named(new TFilenameEdit(tsDatenbanken), "edSrc");
    edSrc->SetFilter(ConfigFileFilter);
    Label2 = Label(tsDatenbanken, "Label2", QStringLiteral("Konfigurationsdatei der Zieldatenbank"));
    edDst = Named(new TFilenameEdit(tsDatenbanken), "edDst");
    edDst->SetFilter(ConfigFileFilter);
    Label5 = Label(tsDatenbanken, "Label5", QStringLiteral("Größe des Transaktionspuffers"));
    edTransactionBuffer = Named(new TNumericEdit(tsDatenbanken), "edTransactionBuffer");
    // The range is 1 to 100000, starting at 100; FormActivate sets 1000 for the unattended run.
    edTransactionBuffer->SetMinValue(1);
    edTransactionBuffer->SetMaxValue(100000);
    edTransactionBuffer->setText(QStringLiteral("100"));
    SetHelpContext(edTransactionBuffer, hcTransactionBuffer);

    btnConnTest = Button(tsDatenbanken, "btnConnTest", QStringLiteral("Verbindung testen"));
    btnStart = Button(tsDatenbanken, "btnStart", QStringLiteral("Migration starten"));
    // Start and Abbrechen start disabled; SetStartEnabled and SetRunning enable them later.
    btnStart->setEnabled(false);
    btnCancel = Button(tsDatenbanken, "btnCancel", QStringLiteral("Abbrechen"));
    btnCancel->setEnabled(false);
    btnHilfe = Button(tsDatenbanken, "btnHilfe", QStringLiteral("Hilfe"));
    btnClose = Button(tsDatenbanken, "btnClose", QStringLiteral("Fenster Schließen"));
    // Hidden until ShowCloseButton, which the unattended run reaches whatever its outcome.
    btnClose->hide();

    Progress = Named(new QProgressBar(tsDatenbanken), "Progress");
    Progress->setTextVisible(false);
    Progress->setRange(0, FProgressMax);
    Progress->setValue(0);
    lblMsg = Named(new QLabel(tsDatenbanken), "lblMsg");
    lblErr = Named(new QLabel(tsDatenbanken), "lblErr");
    lblErr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mmoCmd = Named(new QPlainTextEdit(tsDatenbanken), "mmoCmd");
    mmoCmd->setReadOnly(true);
    mmoCmd->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoCmd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoCmd->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    connect(btnConnTest, &QPushButton::clicked, this, &TFrm_Migration::btnConnTestClick);
    connect(btnStart, &QPushButton::clicked, this, &TFrm_Migration::btnStartClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrm_Migration::btnCancelClick);
    connect(btnHilfe, &QPushButton::clicked, this, &TFrm_Migration::btnHilfeClick);
    // The close button closes the window directly, without asking for confirmation.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

void TFrm_Migration::CreateOptionsTab()
{
    tsOptionen = Named(new QWidget, "tsOptionen");
    SetHelpContext(tsOptionen, hcOptions);
    PageControl1->addTab(tsOptionen, QStringLiteral("Optionen"));
    tsOptionen->installEventFilter(this);

    chbxAlle = Named(new QCheckBox(QStringLiteral("Alle Schüler berücksichtigen"), tsOptionen), "chbxAlle");
    // Ticked by default: every pupil is taken, and the selection panel stays hidden until the user
    // unticks the box.
    chbxAlle->setChecked(true);
    pnlSelektion = Named(new QFrame(tsOptionen), "pnlSelektion");
    pnlSelektion->setFrameShape(QFrame::NoFrame);
    pnlSelektion->hide();

    Label3 = Label(pnlSelektion, "Label3", QStringLiteral("Status"));
    clbxStatusAusw = CheckList(pnlSelektion, "clbxStatusAusw");
    // Each item's row matches the state's position in SelectionStates(), and CheckedStatusItems
    // returns those rows.
    for (const TSelectionState& state : SelectionStates())
        AddCheckItem(clbxStatusAusw, state.Text);
    Label6 = Label(pnlSelektion, "Label6", QStringLiteral("Von Schuljahr"));
    lcbxSjVon = Named(new QComboBox(pnlSelektion), "lcbxSjVon");
    Label7 = Label(pnlSelektion, "Label7", QStringLiteral("Bis Schuljahr"));
    lcbxSjBis = Named(new QComboBox(pnlSelektion), "lcbxSjBis");
    for (QComboBox* box : {lcbxSjVon, lcbxSjBis}) {
        box->setEditable(false);
        // The event filter receives the boxes' key presses, so Delete and Backspace can empty
        // them.
        box->installEventFilter(this);
    }

    Label4 = Label(pnlSelektion, "Label4", QStringLiteral("Klasse"));
    chlbxKlassen = CheckList(pnlSelektion, "chlbxKlassen");
    // Two columns side by side, filled top to bottom; more classes scroll sideways.
    chlbxKlassen->setFlow(QListView::TopToBottom);
    // With top-to-bottom flow and wrapping, the items fill one column and then start the next. The
    // grid width set in AlignOptionsTab lets exactly two columns fit side by side.
    chlbxKlassen->setWrapping(true);
    chlbxKlassen->setResizeMode(QListView::Adjust);
    chlbxKlassen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chlbxKlassen->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    btnAlleEin = Button(pnlSelektion, "btnAlleEin", QStringLiteral("Alle ein"));
    btnAlleAus = Button(pnlSelektion, "btnAlleAus", QStringLiteral("Alle aus"));

    connect(chbxAlle, &QCheckBox::clicked, this, &TFrm_Migration::chbxAlleClick);
    connect(btnAlleEin, &QPushButton::clicked, this, &TFrm_Migration::btnAlleEinClick);
    connect(btnAlleAus, &QPushButton::clicked, this, &TFrm_Migration::btnAlleAusClick);
}

void TFrm_Migration::CreateSQLTestTab()
{
    tsSQLTest = Named(new QWidget, "tsSQLTest");
    SetHelpContext(tsSQLTest, hcSQLTest);
    PageControl1->addTab(tsSQLTest, QStringLiteral("SQL-Test"));
    tsSQLTest->installEventFilter(this);

    edSQL = Named(new QLineEdit(tsSQLTest), "edSQL");
    Button5 = Button(tsSQLTest, "Button5", QStringLiteral("Ausführen"));
    connect(Button5, &QPushButton::clicked, this, &TFrm_Migration::Button5Click);
}

void TFrm_Migration::AlignDatabasesTab()
{
    const int width = tsDatenbanken->width();
    const int height = tsDatenbanken->height();
    // The width between the left and the right margin; edits, progress and text span it.
    const int inner = width - 2 * Margin;

    Label1->move(Margin, SrcTop);
    edSrc->setGeometry(Margin, SrcTop + LabelHeight + 2, inner, EditHeight);
    Label2->move(Margin, DstTop);
    edDst->setGeometry(Margin, DstTop + LabelHeight + 2, inner, EditHeight);
    Label5->move(Margin, BufferTop);
    edTransactionBuffer->setGeometry(Margin, BufferTop + LabelHeight + 2, BufferWidth, EditHeight);

    btnConnTest->setGeometry(Margin, ButtonsTop, 115, ButtonHeight);
    btnStart->setGeometry(Margin + 120, ButtonsTop, 115, ButtonHeight);
    btnCancel->setGeometry(Margin + 240, ButtonsTop, 90, ButtonHeight);
    // "Hilfe" is right-aligned and 75 pixels wide. The 115-pixel close button shares its right
    // edge.
    btnHilfe->setGeometry(width - Margin - 75, ButtonsTop, 75, ButtonHeight);
    // In the place of "Hilfe", which the unattended run hides.
    btnClose->setGeometry(width - Margin - 115, ButtonsTop, 115, ButtonHeight);

    Progress->setGeometry(Margin, ProgressTop, inner, ProgressHeight);
    // The message row is split in two: activity on the left, error count right-aligned on the
    // right. With an odd inner width the right half gets the extra pixel: 485 gives 242 and 243.
    lblMsg->setGeometry(Margin, MessagesTop, inner / 2, LabelHeight + 2);
    lblErr->setGeometry(Margin + inner / 2, MessagesTop, inner - inner / 2, LabelHeight + 2);
    // The command text reaches down to the bottom margin, and its height is never negative.
    mmoCmd->setGeometry(Margin, MemoTop, inner, std::max(0, height - MemoTop - Margin));
}

void TFrm_Migration::AlignOptionsTab()
{
    const int width = tsOptionen->width();
    const int height = tsOptionen->height();

    chbxAlle->setGeometry(Margin, Margin, width - 2 * Margin, CheckBoxHeight);
    // The panel starts 32 pixels down, below the check box, and takes the rest of the page.
    const int panelHeight = std::max(0, height - PanelTop);
    pnlSelektion->setGeometry(0, PanelTop, width, panelHeight);

    // Positions from here on are relative to the panel, so y 0 lies 32 pixels below the page's
    // top.
    Label3->move(Margin, 0);
    clbxStatusAusw->setGeometry(Margin, LabelHeight + 2, LeftColumnWidth, StatusListHeight);
    // The grid is as wide as the list's inside, so each status takes one full row of 18 pixels.
    clbxStatusAusw->setGridSize(QSize(LeftColumnWidth - 2 * clbxStatusAusw->frameWidth(), ListRowHeight));
    // Below the status list: 14 + 2 + 130 + 12 = 158.
    const int vonTop = LabelHeight + 2 + StatusListHeight + 12;
    Label6->move(Margin, vonTop);
    lcbxSjVon->setGeometry(Margin, vonTop + LabelHeight + 2, LeftColumnWidth, EditHeight);
    // Below the first box: 158 + 16 + 22 + 10 = 206.
    const int bisTop = vonTop + LabelHeight + 2 + EditHeight + 10;
    Label7->move(Margin, bisTop);
    lcbxSjBis->setGeometry(Margin, bisTop + LabelHeight + 2, LeftColumnWidth, EditHeight);

    // The page's width minus the 180 pixels on the left and the 8-pixel right margin.
    const int classesWidth = width - Margin - ClassesLeft;
    // The buttons sit at the panel's bottom, 8 pixels above its edge; in a panel too low for them
    // their top is 0.
    const int buttonsTop = std::max(0, panelHeight - Margin - ButtonHeight);
    const int listTop = LabelHeight + 2;
    Label4->move(ClassesLeft, 0);
    // The list runs from below its label down to 6 pixels above the buttons.
    chlbxKlassen->setGeometry(ClassesLeft, listTop, classesWidth, std::max(0, buttonsTop - 6 - listTop));
    // Each column gets half the inside width, and at least 1. With 320 pixels and a 1-pixel frame:
    // (320 - 2) / 2 = 159.
    chlbxKlassen->setGridSize(QSize(std::max(1, (classesWidth - 2 * chlbxKlassen->frameWidth()) / 2), ListRowHeight));
    btnAlleEin->setGeometry(ClassesLeft, buttonsTop, OptionButtonWidth, ButtonHeight);
    btnAlleAus->setGeometry(ClassesLeft + OptionButtonWidth + 5, buttonsTop, OptionButtonWidth, ButtonHeight);
}

void TFrm_Migration::AlignSQLTestTab()
{
    const int width = tsSQLTest->width();
    Button5->setGeometry(width - Margin - 80, Margin, 80, ButtonHeight);
    // The edit is centred against the taller button, (25 - 22) / 2 = 1 pixel lower. It ends 6
    // pixels left of the 80-pixel button.
    edSQL->setGeometry(Margin, Margin + (ButtonHeight - EditHeight) / 2, width - 2 * Margin - 80 - 6, EditHeight);
}

bool TFrm_Migration::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::Resize && Watched == tsDatenbanken) {
        AlignDatabasesTab();
        // The pages lie on top of each other; the hidden ones are sized when they are first shown
        // (and hear of it only then), so they are given their size and their controls' places now.
        tsOptionen->resize(tsDatenbanken->size());
        AlignOptionsTab();
        tsSQLTest->resize(tsDatenbanken->size());
        AlignSQLTestTab();
    } else if (Event->type() == QEvent::Resize && Watched == tsOptionen) {
        AlignOptionsTab();
    } else if (Event->type() == QEvent::Resize && Watched == tsSQLTest) {
        AlignSQLTestTab();
    } else if (Event->type() == QEvent::KeyPress && (Watched == lcbxSjVon || Watched == lcbxSjBis)) {
        // Delete or Backspace empty a school-year box again: no bound on that side.
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            // Index -1 empties the box, so YearKey gives nullopt. Returning true consumes the key
            // before the box handles it.
            static_cast<QComboBox*>(Watched)->setCurrentIndex(-1);
            return true;
        }
    }
    // Every other event and watched object goes on to the base class.
    return QWidget::eventFilter(Watched, Event);
}

void TFrm_Migration::FormCreate()
{
    // The run starts as a Kladde migration, not automatic and not aborted. FormShow decides later
    // whether it runs automatically.
    Run().SetMigType(mtKladde);
    setWindowTitle(QStringLiteral("Migrationsprogramm für Kladde (Vers. %1)").arg(GetAppVersionText()));
    // Both boxes get the same school years, derived from the current calendar year, with the year
    // number as item data. Both start empty, meaning no bound.
    for (QComboBox* box : {lcbxSjVon, lcbxSjBis}) {
        box->clear();
        for (const TSchoolYear& year : SchoolYears(CurrentCalendarYear()))
            box->addItem(year.SchuljahrText, year.SchuljahrNum);
        box->setCurrentIndex(-1);
    }
    Run().SetAuto(false);
    lblMsg->clear();
    lblErr->clear();
    Run().SetAborted(false);
    mmoCmd->clear();
    // The statement builder gets the window's hidden RichEdit; FormDestroy takes it back only if
    // it is still this one.
    SQLUpdIns()->SetRichEdit(&RichEdit);
    // The options tab stays hidden until the run calls SetOptionsVisible. The SQL test tab is
    // visible only under a debugger.
    PageControl1->setTabVisible(PageControl1->indexOf(tsOptionen), false);
    PageControl1->setTabVisible(PageControl1->indexOf(tsSQLTest), RunsUnderDebugger());
    PageControl1->setCurrentIndex(0);
}

void TFrm_Migration::FormDestroy()
{
    // The statement builder outlives the window and must not keep its hidden control.
    if (TSQLUpdIns* builder = SQLUpdIns(); builder && builder->RichEdit() == &RichEdit)
        builder->SetRichEdit(nullptr);
}

void TFrm_Migration::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Restoring a minimised window shows it again by the system; that is no new start.
    if (Event->spontaneous())
        return;
    // The window is centred only on its first show, so a window the user moved keeps its place
    // when shown again.
    if (!FShown) {
        FShown = true;
        // The window's own screen is used, or the primary screen when it has none yet. The frame
        // is centred in the available area, which leaves out bars the system reserves.
        if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // FormShow runs on every show that is not spontaneous, not only on the first.
    FormShow();
}

void TFrm_Migration::FormShow()
{
    // The table list is loaded before the check at the end of this method reads it.
    Run().LoadTableList();
    if (!FSrcCfg.isEmpty())
        edSrc->SetFilename(FSrcCfg);
    if (!FDstCfg.isEmpty())
        edDst->SetFilename(FDstCfg);
    // Automatic only when both files were set before the window was shown, as main does for the
    // command line.
    Run().SetAuto(!FSrcCfg.isEmpty() && !FDstCfg.isEmpty());

    // Unattended, the dialogs open in the source file's folder; otherwise in KDBCFG below the
    // application group folder. Only a folder that exists is used. The destination takes whatever
    // initial folder the source field ends up with.
    const QString folder = Run().Auto() ? QDir::toNativeSeparators(QFileInfo(FSrcCfg).absolutePath())
                                        : AppGroupDir() + PathDelim + QStringLiteral("KDBCFG");
    if (QDir(folder).exists())
        edSrc->SetInitialDir(folder);
    edDst->SetInitialDir(edSrc->InitialDir());

    // Without a table list the file fields are disabled and the automatic run is switched off, so
    // FormActivate does nothing.
    if (Run().TblList().isEmpty()) {
        edSrc->setEnabled(false);
        edDst->setEnabled(false);
        MessageDlg(QStringLiteral("Die Datei \"Migration_Tabellen.txt\" wurde nicht gefunden"), mtError, mbOK);
        Run().SetAuto(false);
    }
}

void TFrm_Migration::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    // Once the activation has been delivered, not in its midst: the unattended run takes a while
    // and lets events through.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(this, &TFrm_Migration::FormActivate, Qt::QueuedConnection);
}

void TFrm_Migration::FormActivate()
{
    // The window is activated again after every message box and every switch between windows;
    // only the first activation starts the unattended run, so that it never runs twice.
    if (!Run().Auto() || FAutoStarted)
        return;
    // Set before anything that can open a message box, since a box reactivates the window and
    // queues FormActivate again.
    FAutoStarted = true;
    // Whatever happens, the user is left a way to close the window: the other buttons are gone.
    const auto closeButton = qScopeGuard([this] { ShowCloseButton(); });

    edSrc->setEnabled(false);
    edDst->setEnabled(false);
    // The unattended buffer, the same 1000 rows the run without a window uses.
    edTransactionBuffer->setText(QStringLiteral("1000"));
    btnConnTest->hide();
    btnStart->hide();
    btnCancel->hide();
    btnHilfe->hide();
    // The migration starts only after both connections pass. The scope guard shows the close
    // button either way, also when an exception leaves this method.
    if (Run().TestConnections(edSrc->Filename(), edDst->Filename()))
        Run().RunMigration();
}

void TFrm_Migration::btnConnTestClick()
{
    // Only tests the connections; the returned result is not used here.
    Run().TestConnections(edSrc->Filename(), edDst->Filename());
}

void TFrm_Migration::btnStartClick()
{
    Run().RunMigration();
}

void TFrm_Migration::btnCancelClick()
{
    // After a Yes the run's aborted flag is set; No leaves the run going.
    if (MessageDlg(QStringLiteral("Wirklich abbrechen?"), mtConfirmation, mbYes | mbNo) == mrYes)
        Run().SetAborted(true);
}

void TFrm_Migration::btnHilfeClick()
{
    ShowContextHelp(this);
}

void TFrm_Migration::chbxAlleClick()
{
    pnlSelektion->setVisible(!chbxAlle->isChecked());
}

void TFrm_Migration::SetAllClassesChecked(bool Checked)
{
    // Applies to every class in the list, whether checked or not.
    for (int i = 0; i < chlbxKlassen->count(); ++i)
        chlbxKlassen->item(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

void TFrm_Migration::btnAlleEinClick()
{
    SetAllClassesChecked(true);
}

void TFrm_Migration::btnAlleAusClick()
{
    SetAllClassesChecked(false);
}

// Executes the text as one statement on the destination connection, inside its own transaction. On
// an error the message is shown first, then any open transaction is rolled back.
void TFrm_Migration::Button5Click()
{
    TUniConnection& destination = Run().conDst;
    try {
        destination.StartTransaction();
        destination.ExecSQL(edSQL->text());
        destination.Commit();
    } catch (const Exception& E) {
        MessageDlg(E.Message(), mtError, mbOK);
        try {
            if (destination.InTransaction())
                destination.Rollback();
        } catch (const Exception&) {
            // A connection that cannot roll back has nothing left to undo.
        }
    }
}

int TFrm_Migration::ProgressMax() const
{
    return FProgressMax;
}

void TFrm_Migration::SetProgressMax(int Value)
{
    // A negative maximum is stored as 0.
    FProgressMax = std::max(0, Value);
    // The position is clamped before the range changes; a position of 80 with a new maximum of 50
    // becomes 50.
    const int position = std::min(ProgressPosition(), FProgressMax);
    // A bar whose maximum equals its minimum would show a busy animation instead of staying empty.
    Progress->setRange(0, std::max(1, FProgressMax));
    Progress->setValue(position);
}

int TFrm_Migration::ProgressPosition() const
{
    // The bar reports minimum - 1 after a reset.
    return std::max(Progress->value(), 0);
}

void TFrm_Migration::SetProgressPosition(int Value)
{
    // The value is clamped to 0 through FProgressMax; 120 with a maximum of 100 shows a full bar.
    Progress->setValue(std::clamp(Value, 0, FProgressMax));
}

void TFrm_Migration::ShowActivity(const QString& Text)
{
    lblMsg->setText(Text);
}

void TFrm_Migration::ShowErrorCount(const QString& Text)
{
    lblErr->setText(Text);
}

void TFrm_Migration::Repaint()
{
    // Paints at once rather than queueing an update, so the state shows even while the run keeps
    // the event loop waiting.
    repaint();
}

void TFrm_Migration::AddCommandLine(const QString& Line)
{
    // Each call appends one line as a new paragraph.
    mmoCmd->appendPlainText(Line);
}

TModalResult TFrm_Migration::MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons)
{
    return TDialogs::MessageDlg(Text, Type, Buttons, this);
}

void TFrm_Migration::ProcessMessages()
{
    // The run asks after every row; a few milliseconds between two passes keep the window
    // responsive without letting the event queue cost more than the rows themselves.
    constexpr qint64 EventIntervalMs = 5;
    // FLastEvents is invalid before the first pass, so the first call always processes events.
    // Later calls within 5 ms return at once.
    if (FLastEvents.isValid() && FLastEvents.elapsed() < EventIntervalMs)
        return;
    QCoreApplication::processEvents();
    FLastEvents.start();
}

int TFrm_Migration::TransactionBufferSize()
{
    // The edit's value, whose bounds were set to 1 and 100000 when the tab was built.
    return int(edTransactionBuffer->Value());
}

void TFrm_Migration::SetRunning(bool Running)
{
    // Start and the connection test are enabled exactly when Abbrechen is not.
    btnStart->setEnabled(!Running);
    btnCancel->setEnabled(Running);
    btnConnTest->setEnabled(!Running);
}

void TFrm_Migration::SetStartEnabled(bool Enabled)
{
    btnStart->setEnabled(Enabled);
}

void TFrm_Migration::SetOptionsVisible(bool Visible)
{
    PageControl1->setTabVisible(PageControl1->indexOf(tsOptionen), Visible);
}

void TFrm_Migration::SetBusy(bool Busy)
{
    // A repeated state does nothing, so each busy phase pushes one override cursor and ending it
    // pops exactly that one.
    if (Busy == FBusy)
        return;
    FBusy = Busy;
    if (Busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFrm_Migration::ShowErrorList(const QStringList& Lines)
{
    // Modal through ShowLines; this blocks until the list is closed.
    TFrm_MessageList::ShowLines(Lines, QStringLiteral("Migrations-Fehler"));
}

void TFrm_Migration::ShowCloseButton()
{
    btnClose->show();
}

void TFrm_Migration::CloseWindow()
{
    close();
}

QList<int> TFrm_Migration::CheckedStatusItems() const
{
    QList<int> checked;
    // The rows of the checked status items, in the order of SelectionStates().
    for (int i = 0; i < clbxStatusAusw->count(); ++i)
        if (clbxStatusAusw->item(i)->checkState() == Qt::Checked)
            checked << i;
    return checked;
}

QStringList TFrm_Migration::CheckedClasses() const
{
    QStringList checked;
    for (int i = 0; i < chlbxKlassen->count(); ++i)
        if (chlbxKlassen->item(i)->checkState() == Qt::Checked)
            checked << chlbxKlassen->item(i)->text();
    return checked;
}

int TFrm_Migration::ClassCount() const
{
    return chlbxKlassen->count();
}

void TFrm_Migration::ClearClasses()
{
    chlbxKlassen->clear();
}

void TFrm_Migration::AddClass(const QString& Name)
{
    // Each added class starts unchecked.
    AddCheckItem(chlbxKlassen, Name);
}

std::optional<int> TFrm_Migration::StartYearKey() const
{
    // nullopt while the "Von Schuljahr" box is empty.
    return YearKey(lcbxSjVon);
}

std::optional<int> TFrm_Migration::EndYearKey() const
{
    return YearKey(lcbxSjBis);
}
