/*
 * A fixed-size dialog edits one database connection configuration. The user picks a format, fills
 * the file panel or the server panel, tests the connection, and opens or saves configuration
 * files. The constructor presets Connection, builds every control at absolute positions and sets
 * the tab order. It then runs FormCreate, which fills the format list with signals blocked and
 * loads the file named by the first argument. A change of format calls cbxDBFormatChange to show
 * the panel and options that format uses. Passwords are deciphered when loaded and enciphered when
 * saved.
 */
#include "Form_PWCrypt.h"

#include "Exception.h"
#include "Platform.h"
#include "TConnectionFile.h"
#include "TDBSystem.h"
#include "TFilenameEdit.h"
#include "TNumericEdit.h"
#include "uCrypt.h"
#include "uKladdePassword.h"
#include "utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

namespace {

// Each filter is pairs of description and pattern separated by '|', with several patterns of one
// entry joined by ';'.
const QString ConfigFileFilter = QStringLiteral("Kladde-Datenbank-Konfigurationsdateien (*.kdbcfg)|*.kdbcfg");
// The extension is given without its dot.
const QString ConfigFileExt = QStringLiteral("kdbcfg");
const QString AccessFilter = QStringLiteral("Access-Datenbanken (*.mdb, *.accdb)|*.mdb;*.accdb|Access 2007-Dateien "
                                            "(*.mdb)|*.mdb|Access 2010-Dateien (*.accdb)|*.accdb");
const QString SQLiteFilter = QStringLiteral("SQLite-Dateien (*.sqlite,*.sdb)|*.sqlite;*.sdb");
// The caption is shared by the server box and the SQLite box.
const QString DirectText = QStringLiteral("Direkten Zugriff verwenden (ohne Client-Installation)");

// The client size in pixels; the constructor fixes the form to it, and AlignControls lays out
// everything inside it.
constexpr int ClientWidth = 427;
constexpr int ClientHeight = 288;
// The format panel's height; the file and server panels begin below it.
constexpr int FormatPanelHeight = 45;
// The height of the button strip along the bottom of the form.
constexpr int ButtonPanelHeight = 27;
constexpr int EditHeight = 22;
constexpr int ButtonHeight = 25;
constexpr int CheckBoxHeight = 17;

// Returns the same pointer so that creating and naming a control fit in one expression.
template <typename T>
T* Named(T* Widget, const char* Name)
{
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

// A panel without border: only a container for its controls.
QFrame* Panel(QWidget* Parent, const char* Name)
{
    auto* panel = Named(new QFrame(Parent), Name);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

QLabel* Label(QWidget* Parent, const char* Name, const QString& Text, int X, int Y)
{
    auto* label = Named(new QLabel(Text, Parent), Name);
    label->move(X, Y);
    // The label is as wide as its text and one pixel taller than a line of its font.
    label->resize(label->sizeHint().width(), label->fontMetrics().height() + 1);
    return label;
}

// Any widget that takes a parent works here; all edits share EditHeight.
template <typename T>
T* Edit(QWidget* Parent, const char* Name, int X, int Y, int Width)
{
    auto* edit = Named(new T(Parent), Name);
    edit->setGeometry(X, Y, Width, EditHeight);
    return edit;
}

QPushButton* Button(QWidget* Parent, const char* Name, const QString& Text, int X, int Width)
{
    auto* button = Named(new QPushButton(Text, Parent), Name);
    // Every button sits one pixel below the top of the button panel; only x and width vary.
    button->setGeometry(X, 1, Width, ButtonHeight);
    // Enter in a field must not press a button, as in the system's own dialogs without default.
    button->setAutoDefault(false);
    return button;
}

// StrToIntDef(Text, 0): a hand-written "$" or "0x" port reads as the connector reads it.
int PortNumber(const QString& Text)
{
    // Text that is no number, or out of range, gives 0: "$50" is 80 and "abc" is 0.
    return ParseInteger(Text).value_or(0);
}

} // namespace

// FArgs is set before the body, because FormCreate reads it.
TForm1::TForm1(const QStringList& Args, QWidget* Parent) : QWidget(Parent, Qt::Dialog), FArgs(Args)
{
    setWindowTitle(QStringLiteral("Datenbankzugriff konfigurieren"));
    // CustomizeWindowHint limits the frame to the listed parts: title, system menu and close
    // button, with no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont font(QStringLiteral("Tahoma"), 9);
    // If Tahoma is missing, the style hint lets Qt choose some sans-serif font.
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    setFixedSize(ClientWidth, ClientHeight);

    // Design-time settings; every test sets all that its provider uses.
    Connection.SetProviderName(DBSystem(dbpFirebird).ProviderName);
    Connection.SpecificOptions().SetValue(QStringLiteral("InterBase.ClientLibrary"), QStringLiteral("fbclient.dll"));
    Connection.SetUsername(QStringLiteral("sysdba"));
    Connection.SetLoginPrompt(false);

    // FormCreate fills and reads the controls, so it must run after they exist.
    CreateComponents();
    SetTabOrder();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::CreateComponents()
{
    // Shows the path of the configuration file; it is hidden while there is none.
    lblCfgFile = Named(new QLabel(this), "lblCfgFile");
    lblCfgFile->setContentsMargins(2, 0, 2, 0);

    GroupBox1 = Named(new QGroupBox(QStringLiteral("Zugriffsparameter"), this), "GroupBox1");

    pnlDBFmt = Panel(GroupBox1, "pnlDBFmt");
    Label5 = Label(pnlDBFmt, "Label5", QStringLiteral("Datenbankformat"), 5, 3);
    cbxDBFormat = Named(new QComboBox(pnlDBFmt), "cbxDBFormat");
    cbxDBFormat->setEditable(false);
    cbxDBFormat->setGeometry(5, 19, 145, EditHeight);
    // FormCreate and LoadConfigFile block this signal while they set the index.
    connect(cbxDBFormat, &QComboBox::currentIndexChanged, this, &TForm1::cbxDBFormatChange);

    pnlAcc = Panel(GroupBox1, "pnlAcc");
    // Used for every file format; hidden until a format is chosen.
    pnlAcc->hide();
    Label4 = Label(pnlAcc, "Label4", QStringLiteral("Name der zugehörigen Datenbank-Datei"), 0, 2);
    edDBFile = Edit<TFilenameEdit>(pnlAcc, "edDBFile", 0, 19, 411);
    chbxDirectSQLite = Named(new QCheckBox(DirectText, pnlAcc), "chbxDirectSQLite");
    chbxDirectSQLite->setGeometry(0, 44, 411, CheckBoxHeight);

    pnlSQL = Panel(GroupBox1, "pnlSQL");
    // Also hidden, so with no format chosen neither panel shows.
    pnlSQL->hide();
    Label3 = Label(pnlSQL, "Label3", QStringLiteral("Server"), 5, 0);
    edServer = Edit<QLineEdit>(pnlSQL, "edServer", 5, 15, 311);
    Label6 = Label(pnlSQL, "Label6", QStringLiteral("Port"), 320, 0);
    edPort = Edit<TNumericEdit>(pnlSQL, "edPort", 320, 15, 91);
    // Starts at "0", which PortNumber reads as port 0.
    edPort->setText(QStringLiteral("0"));
    Label1 = Label(pnlSQL, "Label1", QStringLiteral("Benutzername"), 5, 40);
    edUser = Edit<QLineEdit>(pnlSQL, "edUser", 5, 55, 121);
    Label2 = Label(pnlSQL, "Label2", QStringLiteral("Kennwort"), 135, 40);
    edPW = Edit<QLineEdit>(pnlSQL, "edPW", 135, 55, 121);
    edPW->setEchoMode(QLineEdit::Password);
    Label7 = Label(pnlSQL, "Label7", QStringLiteral("Datenbank"), 5, 80);
    edDatabase = Edit<QLineEdit>(pnlSQL, "edDatabase", 5, 95, 311);
    lblSchema = Label(pnlSQL, "lblSchema", QStringLiteral("Schema"), 320, 80);
    // The schema field and its label show only for formats with UsesSchema.
    lblSchema->hide();
    edSchema = Edit<QLineEdit>(pnlSQL, "edSchema", 320, 95, 91);
    edSchema->hide();
    chbxDirect = Named(new QCheckBox(DirectText, pnlSQL), "chbxDirect");
    chbxDirect->setGeometry(5, 120, 406, CheckBoxHeight);

    Panel1 = Panel(this, "Panel1");
    btnConnect = Button(Panel1, "btnConnect", QStringLiteral("Verbindungstest"), 0, 101);
    btnOpen = Button(Panel1, "btnOpen", QStringLiteral("Datei öffnen"), 100, 81);
    Button1 = Button(Panel1, "Button1", QStringLiteral("Datei speichern"), 180, 96);
    btnClose = Button(Panel1, "btnClose", QStringLiteral("Schließen"), 345, 75);
    connect(btnConnect, &QPushButton::clicked, this, &TForm1::btnConnectClick);
    connect(btnOpen, &QPushButton::clicked, this, &TForm1::btnOpenClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(btnClose, &QPushButton::clicked, this, &TForm1::btnCloseClick);
}

void TForm1::SetTabOrder()
{
    // The group box before the buttons; in it the file panel, the server panel, the format panel.
    const QList<QWidget*> order = {edDBFile->Edit(), chbxDirectSQLite, edUser,     edPW,     edServer,
                                   edPort,           edDatabase,       chbxDirect, edSchema, cbxDBFormat,
                                   Button1,          btnConnect,       btnOpen,    btnClose};
    // Pairing each control with the one before chains the whole list in order.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TForm1::AlignControls()
{
    // isVisibleTo is used because FormCreate runs before the window is shown, when isVisible would
    // be false for every child.
    const int top = lblCfgFile->isVisibleTo(this) ? lblCfgFile->fontMetrics().height() + 2 : 0;
    if (top > 0)
        lblCfgFile->setGeometry(0, 0, width(), top);
    Panel1->setGeometry(0, height() - ButtonPanelHeight, width(), ButtonPanelHeight);
    // The group box fills the space between the file label and the button panel. With a client
    // height of 288 and a 16-pixel label it is 245 pixels high.
    GroupBox1->setGeometry(0, top, width(), height() - ButtonPanelHeight - top);

    // The group box's client area: inside its frame, with a little air, and below its caption.
    const int innerLeft = 4;
    // Three pixels beyond the caption's line height keep the panels clear of the caption.
    const int innerTop = GroupBox1->fontMetrics().height() + 3;
    const int innerWidth = GroupBox1->width() - 2 * innerLeft;
    const int innerHeight = GroupBox1->height() - innerTop - 2;
    pnlDBFmt->setGeometry(innerLeft, innerTop, innerWidth, FormatPanelHeight);
    // Both panels fill the rest and lie on top of each other; at most one is visible.
    const QRect below(innerLeft, innerTop + FormatPanelHeight, innerWidth, innerHeight - FormatPanelHeight);
    pnlAcc->setGeometry(below);
    pnlSQL->setGeometry(below);
}

void TForm1::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Realigns whenever the size changes, including the first resize to the fixed size.
    AlignControls();
}

void TForm1::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Centres only on the first show; later shows keep where the user moved the window.
    if (FCentred)
        return;
    FCentred = true;
    // screen() can be null before the window is placed, so the primary screen is used instead.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        // frameGeometry includes the title bar, so the whole window is centred, not only its
        // client area.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm1::FormCreate()
{
    {
        // Without the blocker, clearing and resetting the list would run cbxDBFormatChange with no
        // format chosen.
        const QSignalBlocker blocker(cbxDBFormat);
        cbxDBFormat->clear();
        // The MySQL type appears twice, as alias and as key; ShownProviderType maps both to the
        // same type.
        cbxDBFormat->addItems({DBSystem(dbpAccess).FormatKey, DBSystem(dbpMSSQL).FormatKey,
                               DBSystem(dbpMySQL).FormatAlias, DBSystem(dbpMySQL).FormatKey,
                               DBSystem(dbpFirebird).FormatKey, DBSystem(dbpSQLite).FormatKey});
        // No entry is chosen at first, so both panels stay hidden until the user picks a format or
        // a file loads.
        cbxDBFormat->setCurrentIndex(-1);
    }

    OpenDialog.Filter = ConfigFileFilter;
    OpenDialog.DefaultExt = ConfigFileExt;
    SaveDialog.Filter = ConfigFileFilter;
    SaveDialog.DefaultExt = ConfigFileExt;
    SaveDialog.OverwritePrompt = true;

    // value(0) gives the empty text when there are no arguments.
    FConfigFile = FArgs.value(0);
    if (!FConfigFile.isEmpty()) {
        // The label shows the name even when LoadConfigFile finds no known format and changes
        // nothing.
        LoadConfigFile(FConfigFile);
        lblCfgFile->setText(FConfigFile);
        lblCfgFile->setToolTip(FConfigFile);
        lblCfgFile->setVisible(true);
    } else {
        lblCfgFile->setVisible(false);
    }
    // The label's visibility moves the group box, so the layout is redone.
    AlignControls();
}

QString TForm1::ShownFormat() const
{
    // The text as shown, which may be the alias rather than the format key.
    return cbxDBFormat->currentText();
}

TDBProviderType TForm1::ShownProviderType() const
{
    return ProviderTypeOfFormatOrAlias(ShownFormat());
}

void TForm1::cbxDBFormatChange()
{
    const TDBProviderType type = ShownProviderType();
    // FileDatabase decides which of the two overlapping panels is visible.
    const bool fileFormat = DBSystem(type).FileDatabase;
    pnlAcc->setVisible(fileFormat);
    pnlSQL->setVisible(!fileFormat);

    // Only ORACLE connects directly among the server formats, and the list does not offer it;
    // a hidden box must not save a "1" nobody can see.
    chbxDirect->setVisible(type == dbpOracle);
    if (!chbxDirect->isVisibleTo(pnlSQL))
        chbxDirect->setChecked(false);

    // The SQLite box shows only for SQLite, inside the file panel.
    chbxDirectSQLite->setVisible(type == dbpSQLite);
    const bool schema = DBSystem(type).UsesSchema;
    lblSchema->setVisible(schema);
    edSchema->setVisible(schema);

    if (fileFormat)
        edDBFile->SetFilter(type == dbpAccess ? AccessFilter : SQLiteFilter);
}

bool TForm1::CheckInput()
{
    // dbpFirebird may leave the server empty and dbpOracle the database. Only the first problem
    // found is reported.
    const TDBProviderType type = ShownProviderType();
    QString message;
    if (DBSystem(type).FileDatabase) {
        if (edDBFile->Filename().isEmpty())
            message = QStringLiteral("Keine Datenbankdatei angegeben");
    } else if (type != dbpFirebird && edServer->text().isEmpty()) {
        message = QStringLiteral("Kein Datenbankserver angegeben");
    } else if (type != dbpOracle && edDatabase->text().isEmpty()) {
        message = QStringLiteral("Keine Datenbank angegeben");
    }
    if (message.isEmpty())
        return true;
    TDialogs::MessageDlg(message, mtError, mbOK, this);
    return false;
}

void TForm1::btnConnectClick()
{
    // Nothing is tried until CheckInput accepts the fields.
    if (CheckInput())
        TestConnection();
}

void TForm1::TestConnection()
{
    // Closes a connection left open by a successful encrypted SQLite test.
    Connection.Disconnect();
    const TDBProviderType type = ShownProviderType();
    const QString providerName = DBSystem(type).ProviderName;
    switch (type) {
    case dbpAccess: {
        const QString file = edDBFile->Filename();
        Connection.SetProviderName(providerName);
        Connection.SetDatabase(file);
        Connection.SetPort(0);
        Connection.SetUsername(QStringLiteral("Administrator"));
        // The extension is compared in any case, so "DATA.ACCDB" gets the accdb password and any
        // other file the mdb password.
        const bool accdb = QFileInfo(file).suffix().compare(QLatin1String("accdb"), Qt::CaseInsensitive) == 0;
        Connection.SetPassword(accdb ? GetAccdbPassword() : GetMdbPassword());
        OpenAndReport();
        return;
    }
    case dbpSQLite:
        // The box chooses the provider's built-in SQLite engine, the one that can open the
        // encrypted form, so the test tries the key with it first. The migration program's
        // connector reads the same "Direct" key the other way round: to it "1" means a plain file
        // opened as it is, and the key is tried only without it. Files in use rely on each
        // program's reading, so both stay.
        Connection.SetProviderName(providerName);
        Connection.SetDatabase(edDBFile->Filename());
        if (chbxDirectSQLite->isChecked()) {
            Connection.SpecificOptions().SetValue(QStringLiteral("SQLite.Direct"), QStringLiteral("True"));
            TestSQLiteEncrypted();
        } else {
            Connection.SpecificOptions().SetValue(QStringLiteral("SQLite.Direct"), QStringLiteral("False"));
            TestSQLitePlain();
        }
        return;
    case dbpMSSQL:
        Connection.SetProviderName(providerName);
        // The provider option is set only for this format, before the common server fields below.
        Connection.SpecificOptions().SetValue(QStringLiteral("SQL Server.Provider"), QStringLiteral("prAuto"));
        break;
    case dbpMySQL: Connection.SetProviderName(providerName); break;
    case dbpFirebird:
        Connection.SetProviderName(providerName);
        Connection.SpecificOptions().SetValue(QStringLiteral("InterBase.ClientLibrary"),
                                              AppDir() + PathDelim + QStringLiteral("fbclient.dll"));
        break;
    // These types set no provider and no options here; only the common server fields below are
    // applied.
    case dbpOracle:
    case dbpNexusDB:
    case dbpPostgreSQL:
    case dbpUndefined: break;
    }
    Connection.SetServer(edServer->text());
    Connection.SetDatabase(edDatabase->text());
    // Goes through PortNumber, so "$1F" connects to port 31 and an unreadable port to 0.
    Connection.SetPort(PortNumber(edPort->text()));
    Connection.SetUsername(edUser->text());
    Connection.SetPassword(edPW->text());
    OpenAndReport();
}

void TForm1::OpenAndReport()
{
    // The connection is closed after either message, so nothing stays open after a normal test.
    try {
        Connection.Connect();
        TDialogs::MessageDlg(QStringLiteral("Verbindung erfolgreich hergestellt"), mtInformation, mbOK, this);
        Connection.Disconnect();
    } catch (const Exception& e) {
        TDialogs::MessageDlg(QStringLiteral("Fehler beim Verbindungsaufbau: ") + e.Message(), mtError, mbOK, this);
        Connection.Disconnect();
    }
}

void TForm1::TestSQLitePlain()
{
    // The empty key clears a key left over from an encrypted attempt.
    Connection.SpecificOptions().SetValue(QStringLiteral("SQLite.EncryptionKey"), QString());
    OpenAndReport();
}

void TForm1::TestSQLiteEncrypted()
{
    // On failure the key attempt falls back to TestSQLitePlain, so the user sees one message only.
    Connection.SpecificOptions().SetValue(QStringLiteral("SQLite.EncryptionAlgorithm"), QStringLiteral("leBlowfish"));
    Connection.SpecificOptions().SetValue(QStringLiteral("SQLite.EncryptionKey"), GetAccdbPassword());
    try {
        Connection.Connect();
    } catch (const Exception&) {
        // A database without key answers the plain attempt; only its outcome is reported.
        Connection.Disconnect();
        TestSQLitePlain();
        return;
    }
    // The connection stays open; the next test closes it first.
    TDialogs::MessageDlg(QStringLiteral("Verbindung erfolgreich hergestellt"), mtInformation, mbOK, this);
}

void TForm1::btnOpenClick()
{
    const QString folder = AppGroupDir() + PathDelim + QStringLiteral("kdbcfg") + PathDelim;
    // The dialog starts in the kdbcfg folder of the group folder only if that folder exists;
    // otherwise it keeps its previous folder.
    if (QDir(folder).exists())
        OpenDialog.InitialDir = folder;
    const QString chosen = TDialogs::OpenFileName(OpenDialog, this);
    if (chosen.isEmpty())
        return;
    // Only the dialog remembers the choice; FConfigFile and the label stay as they were, so saving
    // still proposes the file from the command line or from the last save.
    OpenDialog.FileName = chosen;
    LoadConfigFile(chosen);
}

void TForm1::Button1Click()
{
    // Incomplete input is refused before any dialog opens.
    if (!CheckInput())
        return;
    if (!FConfigFile.isEmpty()) {
        const QFileInfo current(FConfigFile);
        // The dialog gets native separators; the file name is proposed without its folder.
        SaveDialog.InitialDir = QDir::toNativeSeparators(current.absolutePath());
        SaveDialog.FileName = current.fileName();
    }
    const QString chosen = TDialogs::SaveFileName(SaveDialog, this);
    if (chosen.isEmpty())
        return;
    SaveDialog.FileName = chosen;
    // The saved file becomes the one the next save proposes.
    FConfigFile = chosen;
    SaveConfigFile(FConfigFile);
    lblCfgFile->setText(FConfigFile);
    lblCfgFile->setToolTip(FConfigFile);
}

void TForm1::btnCloseClick()
{
    close();
}

void TForm1::LoadConfigFile(const QString& FileName)
{
    // ProviderType, the text as shown, is preferred to ProviderName. MatchFixedString compares
    // without regard to case. An unknown or empty format leaves every control unchanged.
    const TConnectionFileValues file = ReadConnectionFile(FileName);
    const QString shown = file.ProviderType.isEmpty() ? file.ProviderName : file.ProviderType;
    const int index = shown.isEmpty() ? -1 : cbxDBFormat->findText(shown, Qt::MatchFixedString);
    if (index < 0)
        return;
    {
        // Blocked so that cbxDBFormatChange runs only once, after all fields are filled.
        const QSignalBlocker blocker(cbxDBFormat);
        cbxDBFormat->setCurrentIndex(index);
    }

    // The type comes from the file's values, not from the chosen list entry.
    const TDBProviderType type = file.ProviderTypeOfName();
    if (DBSystem(type).FileDatabase) {
        // For file formats only the file edit and the SQLite box change; the server fields keep
        // their contents.
        edDBFile->SetFilename(file.Database);
        if (type == dbpSQLite)
            chbxDirectSQLite->setChecked(file.Direct);
    } else {
        edServer->setText(file.Server);
        edPort->setText(file.Port);
        edDatabase->setText(file.Database);
        edUser->setText(file.Username);
        // An empty password stays empty instead of being deciphered.
        edPW->setText(file.Password.isEmpty() ? QString() : Decrypt(file.Password));
        chbxDirect->setChecked(file.Direct);
        if (DBSystem(type).UsesSchema)
            edSchema->setText(file.Schema);
    }
    // Called directly because the signal was blocked when the index was set.
    cbxDBFormatChange();
}

void TForm1::SaveConfigFile(const QString& FileName)
{
    const QString shown = ShownFormat();
    const TDBProviderType type = ShownProviderType();
    TConnectionFileValues file;
    // "MARIADB" is shown and kept as the format the user chose, stored as the key it stands for.
    file.ProviderName = type == dbpUndefined ? shown : QString(DBSystem(type).FormatKey);
    // The text as shown is kept; LoadConfigFile prefers it when it looks up the format again. An
    // unknown type also stores the shown text as ProviderName.
    file.ProviderType = shown;
    // The database comes from the panel the format uses.
    file.Database = DBSystem(type).FileDatabase ? edDBFile->Filename() : edDatabase->text();
    file.Direct = type == dbpSQLite ? chbxDirectSQLite->isChecked() : chbxDirect->isChecked();
    // The server fields are written for every format, with whatever they hold.
    file.Server = edServer->text();
    file.Port = edPort->text();
    file.Username = edUser->text();
    // An empty password is stored empty, matching LoadConfigFile, which deciphers only a non-empty
    // one.
    file.Password = edPW->text().isEmpty() ? QString() : Encrypt(edPW->text());
    file.Schema = edSchema->text();
    WriteConnectionFile(FileName, file);
}
