// The dialog seam: filter and file-name rules, the German message boxes, the scripted answers.

#include "EIniFileException.h"
#include "TApplication.h"
#include "TDialogs.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMap>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// Puts the dialogs into test mode, where they take scripted answers instead of showing a window.
// The answer queues and the log are emptied before and after each test, so nothing carries over.
class DialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TDialogs::SetTestMode(true);
        TDialogs::ResetTest();
    }
    void TearDown() override { TDialogs::ResetTest(); }
};

// The texts of the box's buttons, sorted: the layout order is the platform's.
QStringList ButtonTexts(const QMessageBox& Box)
{
    QStringList texts;
    for (QAbstractButton* button : Box.buttons())
        texts << button->text();
    texts.sort();
    return texts;
}

} // namespace

// Each description|patterns pair becomes one Qt filter. The semicolon-separated patterns are
// joined by spaces in brackets after the description, even when the description already names
// them, as in Access-Datenbanken (*.mdb, *.accdb) (*.mdb *.accdb). A description without patterns
// gets (*), and an empty filter gives no entries.
TEST_F(DialogsTest, FiltersBecomeQtNameFilters)
{
    struct Case
    {
        QString Filter;
        QStringList Expected;
    };
    const Case cases[] = {
        {QStringLiteral("Kladde-Datenbank-Konfigurationsdateien (*.kdbcfg)|*.kdbcfg"),
         {QStringLiteral("Kladde-Datenbank-Konfigurationsdateien (*.kdbcfg) (*.kdbcfg)")}},
        {QStringLiteral("Access-Datenbanken (*.mdb, *.accdb)|*.mdb;*.accdb|Access 2007-Dateien (*.mdb)|*.mdb"),
         {QStringLiteral("Access-Datenbanken (*.mdb, *.accdb) (*.mdb *.accdb)"),
          QStringLiteral("Access 2007-Dateien (*.mdb) (*.mdb)")}},
        {QStringLiteral("Text-Dateien|*.txt|Alle Dateien|*.*"),
         {QStringLiteral("Text-Dateien (*.txt)"), QStringLiteral("Alle Dateien (*.*)")}},
        {QStringLiteral("*.log|*.log"), {QStringLiteral("*.log (*.log)")}},
        {QStringLiteral("Nur Text"), {QStringLiteral("Nur Text (*)")}},
        {QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDialogs::NameFilters(c.Filter), c.Expected) << c.Filter.toStdString();
}

// The extension is added only when the last path part has none, so the dot in Daten.alt does not
// count. Backslashes separate parts on every platform, and a leading dot in Ext is not doubled. An
// empty name or an empty extension leaves the name unchanged.
TEST_F(DialogsTest, DefaultExtensionOnlyForNamesWithoutOne)
{
    struct Case
    {
        const char* Name;
        const char* Ext;
        const char* Expected;
    };
    const Case cases[] = {
        {"C:\\Kladde\\schule", "kdbcfg", "C:\\Kladde\\schule.kdbcfg"},
        {"/home/k/schule", ".txt", "/home/k/schule.txt"},
        {"/home/k/schule.cfg", "kdbcfg", "/home/k/schule.cfg"},
        {"C:\\Daten.alt\\schule", "kdbcfg", "C:\\Daten.alt\\schule.kdbcfg"},
        {"/home/k/schule", "", "/home/k/schule"},
        {"", "kdbcfg", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDialogs::ApplyDefaultExt(QString::fromUtf8(c.Name), QString::fromUtf8(c.Ext)),
                  QString::fromUtf8(c.Expected))
            << c.Name;
}

TEST_F(DialogsTest, MessageBoxesHaveGermanButtonsIconAndCaption)
{
    struct Case
    {
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        QMessageBox::Icon Icon;
        QString Caption;
        QStringList Texts;
        QString Default;
        QString Escape;
    };
    // Read off the cases: the default button is Yes when present, else OK. The escape button is
    // Cancel when present, else No, else OK.
    const Case cases[] = {
        {mtError,
         mbOK,
         QMessageBox::Critical,
         QStringLiteral("Fehler"),
         {QStringLiteral("OK")},
         QStringLiteral("OK"),
         QStringLiteral("OK")},
        {mtConfirmation,
         mbYes | mbNo,
         QMessageBox::Question,
         QStringLiteral("Bestätigen"),
         {QStringLiteral("Ja"), QStringLiteral("Nein")},
         QStringLiteral("Ja"),
         QStringLiteral("Nein")},
        {mtWarning,
         mbOK | mbCancel,
         QMessageBox::Warning,
         QStringLiteral("Warnung"),
         {QStringLiteral("Abbrechen"), QStringLiteral("OK")},
         QStringLiteral("OK"),
         QStringLiteral("Abbrechen")},
        {mtInformation,
         mbCancel | mbNo | mbYes,
         QMessageBox::Information,
         QStringLiteral("Information"),
         {QStringLiteral("Abbrechen"), QStringLiteral("Ja"), QStringLiteral("Nein")},
         QStringLiteral("Ja"),
         QStringLiteral("Abbrechen")},
    };
    for (const Case& c : cases) {
        // The box is built but never shown, so the test can inspect it.
        const auto box = TDialogs::CreateMessageBox(QStringLiteral("Text"), c.Type, c.Buttons);
        EXPECT_EQ(box->icon(), c.Icon);
        EXPECT_EQ(box->windowTitle(), c.Caption);
        EXPECT_EQ(box->text(), QStringLiteral("Text"));
        EXPECT_EQ(ButtonTexts(*box), c.Texts) << c.Caption.toStdString();
        // Asserted rather than expected, because both buttons are dereferenced next.
        ASSERT_TRUE(box->defaultButton() && box->escapeButton());
        EXPECT_EQ(box->defaultButton()->text(), c.Default);
        EXPECT_EQ(box->escapeButton()->text(), c.Escape);
    }
    // Every button carries its modal result in the dynamic property modalResult.
    const auto box = TDialogs::CreateMessageBox(QString(), mtConfirmation, mbYes | mbNo | mbOK | mbCancel);
    QMap<QString, int> results;
    for (QAbstractButton* button : box->buttons())
        results[button->text()] = button->property("modalResult").toInt();
    EXPECT_EQ(results, (QMap<QString, int>{{QStringLiteral("Ja"), mrYes},
                                           {QStringLiteral("Nein"), mrNo},
                                           {QStringLiteral("OK"), mrOk},
                                           {QStringLiteral("Abbrechen"), mrCancel}}));
}

TEST_F(DialogsTest, FileDialogIsConfiguredFromTheOptions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.mdb", "b.accdb", "c.txt"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TFileDialogOptions options;
    options.Title = QStringLiteral("Datei wählen");
    options.Filter = QStringLiteral("Access-Datenbanken (*.mdb, *.accdb)|*.mdb;*.accdb|Alle Dateien|*.*");
    options.InitialDir = dir.path();
    options.FileName = QStringLiteral("b.accdb");
    options.DefaultExt = QStringLiteral("accdb");

    // false asks for an open dialog, which accepts only an existing file.
    const auto open = TDialogs::CreateFileDialog(options, false);
    EXPECT_EQ(open->windowTitle(), options.Title);
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open->nameFilters(), TDialogs::NameFilters(options.Filter));
    // The description is shown as written, without Qt's copy of the patterns.
    EXPECT_EQ(open->selectedNameFilter(), QStringLiteral("Access-Datenbanken (*.mdb, *.accdb)"));
    EXPECT_EQ(open->defaultSuffix(), QStringLiteral("accdb"));
    // Compared as canonical paths, because the dialog may report the same folder with a different
    // spelling.
    EXPECT_EQ(QDir(open->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_TRUE(open->testOption(QFileDialog::HideNameFilterDetails));
    // Qt takes the patterns from the last bracket pair, not from the description's own.
    const auto* model = open->findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
    ASSERT_NE(model, nullptr);
    // The description's own bracket would give the pattern "*.mdb," with its comma; the bracket
    // appended by NameFilters gives the two clean patterns.
    EXPECT_EQ(model->nameFilters(), (QStringList{QStringLiteral("*.mdb"), QStringLiteral("*.accdb")}));

    options.OverwritePrompt = true;
    const auto save = TDialogs::CreateFileDialog(options, true);
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    // OverwritePrompt maps to the inverse of DontConfirmOverwrite.
    EXPECT_FALSE(save->testOption(QFileDialog::DontConfirmOverwrite));
    options.OverwritePrompt = false;
    EXPECT_TRUE(TDialogs::CreateFileDialog(options, true)->testOption(QFileDialog::DontConfirmOverwrite));

    // FilterIndex counts from 1, so 2 selects the second filter, which is shown without its
    // pattern.
    options.FilterIndex = 2;
    EXPECT_EQ(TDialogs::CreateFileDialog(options, false)->selectedNameFilter(), QStringLiteral("Alle Dateien"));
}

TEST_F(DialogsTest, MessagesTakeTheScriptedAnswersAndAreLogged)
{
    // Answers are taken from the queue in order, one per message, and each message is logged with
    // what it showed and what it returned.
    TDialogs::SetNextAnswers({mrNo, mrOk});
    EXPECT_EQ(TDialogs::MessageDlg(QStringLiteral("Wirklich abbrechen?"), mtConfirmation, mbYes | mbNo), mrNo);
    EXPECT_EQ(TDialogs::MessageDlg(QStringLiteral("Fertig"), mtInformation, mbOK), mrOk);
    EXPECT_EQ(TDialogs::PendingAnswers(), 0);

    ASSERT_EQ(TDialogs::Log().size(), 2);
    const TShownDialog& first = TDialogs::Log()[0];
    EXPECT_EQ(first.Kind, dkMessage);
    EXPECT_EQ(first.Type, mtConfirmation);
    EXPECT_EQ(first.Text, QStringLiteral("Wirklich abbrechen?"));
    EXPECT_EQ(first.Buttons, mbYes | mbNo);
    EXPECT_EQ(first.Result, mrNo);
    // Scripted marks a result that came from the queue.
    EXPECT_TRUE(first.Scripted);
}

TEST_F(DialogsTest, UnscriptedOrUnfittingAnswersCancelAndAreMarked)
{
    // With no answer queued, the box returns mrCancel.
    EXPECT_EQ(TDialogs::MessageDlg(QStringLiteral("ohne Antwort"), mtError, mbOK), mrCancel);
    // An answer that is no button of the box is used up, not passed on to the next box.
    TDialogs::SetNextAnswers({mrYes});
    EXPECT_EQ(TDialogs::MessageDlg(QStringLiteral("nur OK"), mtError, mbOK), mrCancel);
    EXPECT_EQ(TDialogs::PendingAnswers(), 0);
    // An unscripted file dialog yields an empty name and an unscripted print dialog yields false.
    // Both are logged as well, which makes four entries. None of them counts as scripted, not even
    // the one whose queued answer did not fit.
    EXPECT_TRUE(TDialogs::OpenFileName(TFileDialogOptions()).isEmpty());
    QPrinter printer;
    EXPECT_FALSE(TDialogs::PrintDialog(printer));

    ASSERT_EQ(TDialogs::Log().size(), 4);
    for (const TShownDialog& shown : TDialogs::Log())
        EXPECT_FALSE(shown.Scripted) << shown.Kind;
    EXPECT_EQ(TDialogs::Log()[0].Result, mrCancel);
}

TEST_F(DialogsTest, FileDialogsTakeScriptedNamesWithDefaultExtension)
{
    TFileDialogOptions options;
    options.Filter = QStringLiteral("Kladde-Datenbank-Konfigurationsdateien (*.kdbcfg)|*.kdbcfg");
    options.DefaultExt = QStringLiteral("kdbcfg");
    options.InitialDir = QStringLiteral("/srv/kdbcfg/");
    options.FileName = QStringLiteral("alt.kdbcfg");
    options.OverwritePrompt = true;
    // The empty second name is returned as the open dialog's result, yet that log entry still
    // counts as scripted.
    TDialogs::SetNextFileNames({QStringLiteral("/srv/kdbcfg/neu"), QString()});

    // The scripted name has no extension, so DefaultExt is appended.
    EXPECT_EQ(TDialogs::SaveFileName(options), QStringLiteral("/srv/kdbcfg/neu.kdbcfg"));
    EXPECT_EQ(TDialogs::OpenFileName(options), QString());

    ASSERT_EQ(TDialogs::Log().size(), 2);
    const TShownDialog& save = TDialogs::Log()[0];
    EXPECT_EQ(save.Kind, dkSaveFile);
    // The options are logged as they were passed in, next to the name finally chosen.
    EXPECT_EQ(save.Options.Filter, options.Filter);
    EXPECT_EQ(save.Options.InitialDir, options.InitialDir);
    EXPECT_EQ(save.Options.FileName, options.FileName);
    EXPECT_TRUE(save.Options.OverwritePrompt);
    EXPECT_EQ(save.ChosenFileName, QStringLiteral("/srv/kdbcfg/neu.kdbcfg"));
    EXPECT_EQ(TDialogs::Log()[1].Kind, dkOpenFile);
    EXPECT_TRUE(TDialogs::Log()[1].Scripted);
}

TEST_F(DialogsTest, PrintDialogTakesScriptedAnswers)
{
    QPrinter printer;
    // Print answers have their own queue; true stands for a confirmed dialog.
    TDialogs::SetNextPrintAnswers({true, false});
    EXPECT_TRUE(TDialogs::PrintDialog(printer));
    EXPECT_FALSE(TDialogs::PrintDialog(printer));
    ASSERT_EQ(TDialogs::Log().size(), 2);
    EXPECT_EQ(TDialogs::Log()[0].Kind, dkPrint);
    EXPECT_TRUE(TDialogs::Log()[0].Confirmed);
    EXPECT_TRUE(TDialogs::Log()[1].Scripted);
}

TEST_F(DialogsTest, ResetEmptiesQueuesAndLog)
{
    TDialogs::SetNextAnswers({mrOk});
    TDialogs::SetNextFileNames({QStringLiteral("x")});
    TDialogs::SetNextPrintAnswers({true});
    TDialogs::MessageDlg(QStringLiteral("x"), mtError, mbOK);
    // PendingAnswers counts all three queues. The message used up its answer, which leaves one
    // file name and one print answer.
    EXPECT_EQ(TDialogs::PendingAnswers(), 2);
    TDialogs::ResetTest();
    EXPECT_EQ(TDialogs::PendingAnswers(), 0);
    EXPECT_TRUE(TDialogs::Log().isEmpty());
}

TEST_F(DialogsTest, UnhandledErrorsShowTheirMessageInAnErrorBox)
{
    // Each ShowException call shows one error box, so two OK answers are queued.
    TDialogs::SetNextAnswers({mrOk, mrOk});
    TApplication::ShowException(EIniFileException(QStringLiteral("In /x/y.kdbcfg kann nicht geschrieben werden")));
    TApplication::ShowException(std::runtime_error("kaputt"));
    ASSERT_EQ(TDialogs::Log().size(), 2);
    EXPECT_EQ(TDialogs::Log()[0].Text, QStringLiteral("In /x/y.kdbcfg kann nicht geschrieben werden"));
    EXPECT_EQ(TDialogs::Log()[0].Type, mtError);
    // The box has only the OK button and shows the exception's message as it is, both for the
    // standard library exception and for the program's own.
    EXPECT_EQ(TDialogs::Log()[0].Buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(TDialogs::Log()[1].Text, QStringLiteral("kaputt"));
}
