/*
 * Test helpers behind the migration window tests. TMigrationWindow owns a TFrm_Migration for a
 * given application folder and drives it like a user, with mouse clicks and key presses that first
 * assert the target control is visible and enabled. MigrationWindowTest puts TDialogs into
 * scripted test mode around each test and checks afterwards that every dialog had a scripted
 * answer and none was left over. Free functions build a run folder, copy a generated sample school
 * as source next to an empty destination with config files, and read or change SQLite files
 * directly. Tests use RunFolder, TSampleDatabases, the window, Show, Connect, then clicks.
 */
#include "MigrationWindow.h"

#include "Exception.h"
#include "Platform.h"
#include "TFilenameEdit.h"
#include "TMigrationRun.h"
#include "TUniConnection.h"
#include "TUniQuery.h"
#include "TypeText.h"
#include "uTableList.h"
#include "utils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString BuildFile(const QString& Relative)
{
    // KLADDE_BINARY_DIR is set by the build; the table list, key table and sample generator are
    // taken from its bin folder.
    return QStringLiteral(KLADDE_BINARY_DIR) + QStringLiteral("/bin/") + Relative;
}

void CopyFile(const QString& From, const QString& To)
{
    // The target is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(To);
    if (!QFile::copy(From, To))
        ADD_FAILURE() << "cannot copy " << From.toStdString() << " to " << To.toStdString();
}

void OpenSQLite(TUniConnection& Conn, const QString& DatabaseFile)
{
    Conn.SetProviderName(QStringLiteral("SQLite"));
    Conn.SetDatabase(DatabaseFile);
    Conn.SetLoginPrompt(false);
    Conn.Connect();
}

QTabWidget* Pages(const TMigrationWindow& Window)
{
    return Window.Find<QTabWidget>(QStringLiteral("PageControl1"));
}

} // namespace

TMigrationWindow::TMigrationWindow(const QString& Folder) : FForm(std::make_unique<TFrm_Migration>())
{
    // The folder is set here, before any Show, because showing with preset config files starts a
    // run at once.
    FForm->Run().SetAppFolder(Folder);
}

TMigrationWindow::~TMigrationWindow() = default;

void TMigrationWindow::Show()
{
    FForm->show();
    FForm->activateWindow();
    // A failing ASSERT inside this helper returns from the helper only; the calling test goes on
    // unless it checks for fatal failures, which holds for every helper here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
}

void TMigrationWindow::Type(const QString& Name, const QString& Text)
{
    QLineEdit* edit = nullptr;
    // A TFilenameEdit is a compound control; typing goes to its inner line edit.
    if (auto* fileEdit = FForm->findChild<TFilenameEdit*>(Name))
        edit = fileEdit->Edit();
    else
        edit = Find<QLineEdit>(Name);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEnabled()) << Name.toStdString();
    edit->setFocus();
    TypeText(edit, Text);
    // The typed text must end up exactly as given.
    ASSERT_EQ(edit->text(), Text);
}

void TMigrationWindow::Click(const QString& ButtonName)
{
    auto* button = Find<QPushButton>(ButtonName);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << ButtonName.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

void TMigrationWindow::ShowTab(const QString& PageName)
{
    QTabWidget* pages = Pages(*this);
    // indexOf gives -1 for a widget not among the pages, including a name that Find does not
    // resolve.
    const int index = pages->indexOf(Find<QWidget>(PageName));
    ASSERT_GE(index, 0) << PageName.toStdString();
    ASSERT_TRUE(pages->isTabVisible(index)) << PageName.toStdString();
    QTabBar* bar = pages->tabBar();
    // Clicks the centre of the tab on the tab bar, as a user would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ASSERT_EQ(pages->currentIndex(), index) << PageName.toStdString();
}

bool TMigrationWindow::TabShown(const QString& PageName) const
{
    const QTabWidget* pages = Pages(*this);
    const int index = pages->indexOf(Find<QWidget>(PageName));
    // A page whose tab is hidden counts as not shown.
    return index >= 0 && pages->isTabVisible(index);
}

void TMigrationWindow::SetChecked(const QString& Name, bool Checked)
{
    auto* box = Find<QCheckBox>(Name);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible()) << Name.toStdString();
    if (box->isChecked() != Checked)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    ASSERT_EQ(box->isChecked(), Checked) << Name.toStdString();
}

void TMigrationWindow::Toggle(const QString& ListName, const QString& Text)
{
    auto* list = Find<QListWidget>(ListName);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible()) << ListName.toStdString();
    const QList<QListWidgetItem*> items = list->findItems(Text, Qt::MatchExactly);
    // The text must match exactly one item, so a duplicate or missing entry fails here.
    ASSERT_EQ(items.size(), 1) << Text.toStdString();
    const Qt::CheckState before = items.first()->checkState();
    list->setFocus();
    list->setCurrentItem(items.first());
    // Space toggles the check of the current item, as from the keyboard.
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_NE(items.first()->checkState(), before) << Text.toStdString();
}

QStringList TMigrationWindow::Items(const QString& ListName) const
{
    QStringList texts;
    const auto* list = Find<QListWidget>(ListName);
    // A missing list yields an empty list instead of a failure; Ticked below does the same.
    for (int i = 0; list && i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList TMigrationWindow::Ticked(const QString& ListName) const
{
    QStringList texts;
    const auto* list = Find<QListWidget>(ListName);
    for (int i = 0; list && i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            texts << list->item(i)->text();
    return texts;
}

void TMigrationWindow::Choose(const QString& BoxName, const QString& Text)
{
    auto* combo = Find<QComboBox>(BoxName);
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(Text);
    ASSERT_GE(index, 0) << Text.toStdString();
    // The popup is opened and the item scrolled into view, so the click lands on the visible row.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    view->scrollTo(view->model()->index(index, 0));
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    // The popup closes with an animation on some styles; the choice is made on the click.
    if (combo->currentIndex() != index || view->isVisible())
        combo->hidePopup();
    ASSERT_EQ(combo->currentText(), Text);
}

bool TMigrationWindow::Shown(const QString& Name) const
{
    const QWidget* widget = Find<QWidget>(Name);
    // A missing widget counts as not shown.
    return widget != nullptr && widget->isVisible();
}

void TMigrationWindow::TestConnection(const QString& SourceCfg, const QString& DestinationCfg)
{
    Type(QStringLiteral("edSrc"), SourceCfg);
    Type(QStringLiteral("edDst"), DestinationCfg);
    Click(QStringLiteral("btnConnTest"));
}

void TMigrationWindow::Connect(const QString& SourceCfg, const QString& DestinationCfg)
{
    // Counting from the log's current size lets Connect follow earlier dialogs.
    const qsizetype shown = TDialogs::Log().size();
    // One OK for the success message of the connection test.
    TDialogs::SetNextAnswers({mrOk});
    TestConnection(SourceCfg, DestinationCfg);
    ASSERT_EQ(TDialogs::Log().size(), shown + 1);
    ASSERT_EQ(TDialogs::Log().last().Text, QStringLiteral("Verbindungsaufbau erfolgreich"));
    ASSERT_TRUE(Find<QPushButton>(QStringLiteral("btnStart"))->isEnabled());
}

void TMigrationWindow::Connect(const TSampleDatabases& Databases)
{
    Connect(Databases.SourceCfg, Databases.DestinationCfg);
}

void MigrationWindowTest::SetUp()
{
    TDialogs::SetTestMode(true);
    // Each test starts with an empty dialog log and no scripted answers.
    TDialogs::ResetTest();
    SetDebugModeOverride(false);
}

void MigrationWindowTest::TearDown()
{
    // Every logged dialog must have taken a scripted answer.
    for (const TShownDialog& shown : TDialogs::Log())
        EXPECT_TRUE(shown.Scripted) << "dialog without scripted answer: kind " << shown.Kind << " "
                                    << shown.Text.toStdString();
    EXPECT_EQ(TDialogs::PendingAnswers(), 0) << "scripted answers left unused";
    TDialogs::ResetTest();
    // nullopt removes the override that SetUp or a test had set.
    SetDebugModeOverride(std::nullopt);
}

// Turns a message into the "kind: text" strings the tests compare; an unlisted type gives the text
// without prefix.
QString Box(TMsgDlgType Type, const QString& Text)
{
    switch (Type) {
    case mtError: return QStringLiteral("error: ") + Text;
    case mtWarning: return QStringLiteral("warning: ") + Text;
    case mtInformation: return QStringLiteral("information: ") + Text;
    case mtConfirmation: return QStringLiteral("confirmation: ") + Text;
    }
    return Text;
}

QStringList MigrationWindowTest::Messages()
{
    QStringList result;
    for (const TShownDialog& shown : TDialogs::Log())
        if (shown.Kind == dkMessage)
            result << Box(shown.Type, shown.Text);
    return result;
}

QString RunFolder(const QString& Folder, bool WithTableList)
{
    // Creates the folder and its parents; without the table list only the folder is made.
    QDir().mkpath(Folder);
    if (WithTableList) {
        CopyFile(BuildFile(QStringLiteral("Migration_Tabellen.txt")),
                 Folder + QStringLiteral("/Migration_Tabellen.txt"));
        QDir(Folder).mkpath(QStringLiteral("Keytabs"));
        CopyFile(BuildFile(QStringLiteral("Keytabs/DBUpdater.db3")), Folder + QStringLiteral("/Keytabs/DBUpdater.db3"));
    }
    return Folder;
}

void CopySampleSchool(const QString& FileName)
{
    static QTemporaryDir folder;
    static QString sample;
    // The sample school is generated once per test program into a static temporary folder that
    // lives until exit; later calls only copy it. A failed generation leaves sample empty, so the
    // next call tries again.
    if (sample.isEmpty()) {
        const QString file = folder.path() + QStringLiteral("/sample.sqlite");
        QProcess generator;
        generator.start(BuildFile(QStringLiteral("kladde-sample")),
                        {QStringLiteral("--pupils"), QStringLiteral("30"), QStringLiteral("--seed"),
                         QStringLiteral("1"), QStringLiteral("--out"), file});
        // Waits at most 300000 ms; a timeout or non-zero exit code reports the generator's error
        // output and copies nothing.
        if (!generator.waitForFinished(300000) || generator.exitCode() != 0) {
            ADD_FAILURE() << "kladde-sample failed: " << generator.readAllStandardError().toStdString();
            return;
        }
        sample = file;
    }
    CopyFile(sample, FileName);
}

void CreateEmptyFile(const QString& FileName)
{
    // Opening with Truncate leaves a file of zero bytes, used as the empty destination.
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot create " << FileName.toStdString();
}

void WriteSQLiteConfig(const QString& FileName, const QString& DatabaseFile)
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << FileName.toStdString();
        return;
    }
    // Writes the connection section with CRLF line ends and the database path in native separators
    // and local 8-bit encoding.
    file.write("[Kladdeconnection]\r\nProviderName=SQLITE\r\nDatabase="
               + QDir::toNativeSeparators(DatabaseFile).toLocal8Bit() + "\r\nDirect=1\r\n");
}

TSampleDatabases::TSampleDatabases(const QString& Folder)
    : Source(Folder + QStringLiteral("/quelle.sqlite")), Destination(Folder + QStringLiteral("/ziel.sqlite")),
      SourceCfg(Folder + QStringLiteral("/quelle.kdbcfg")), DestinationCfg(Folder + QStringLiteral("/ziel.kdbcfg"))
{
    CopySampleSchool(Source);
    CreateEmptyFile(Destination);
    WriteSQLiteConfig(SourceCfg, Source);
    WriteSQLiteConfig(DestinationCfg, Destination);
}

void ExecSQLite(const QString& DatabaseFile, const QStringList& Statements)
{
    // Each call opens its own connection, so the statements are done once it returns; an exception
    // ends the list at the failing statement.
    TUniConnection conn;
    try {
        OpenSQLite(conn, DatabaseFile);
        for (const QString& statement : Statements)
            conn.ExecSQL(statement);
    } catch (const Exception& E) {
        ADD_FAILURE() << DatabaseFile.toStdString() << ": " << E.Message().toStdString();
    }
}

QStringList QuerySQLite(const QString& DatabaseFile, const QString& Statement)
{
    QStringList values;
    TUniConnection conn;
    try {
        OpenSQLite(conn, DatabaseFile);
        TUniQuery query(&conn);
        query.SetSQL(Statement);
        query.Open();
        // Collects the first column of every row as text.
        for (; !query.Eof(); query.Next())
            values << query.Fields(0)->AsString();
    } catch (const Exception& E) {
        ADD_FAILURE() << Statement.toStdString() << ": " << E.Message().toStdString();
    }
    return values;
}

qint64 CountRows(const QString& DatabaseFile, const QString& Table)
{
    // Takes the first value, or -1 when the query failed or returned no row, since QuerySQLite
    // then returns an empty list.
    return QuerySQLite(DatabaseFile, QStringLiteral("select count(*) from ") + Table)
        .value(0, QStringLiteral("-1"))
        .toLongLong();
}

QStringList ListedTables(const QString& Folder)
{
    QStringList tables;
    // Keeps the lines that IsTableLine accepts and takes token 1 of each, split at semicolons.
    for (const QString& line : LoadTextLines(Folder + QStringLiteral("/Migration_Tabellen.txt")))
        if (IsTableLine(line))
            tables << GetToken(line, QStringLiteral(";"), 1);
    return tables;
}
