// The file-name field with its browse button.

#include "TDialogs.h"
#include "TFilenameEdit.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture: each test gets a fresh TFilenameEdit with a filter, a start folder and a default
// extension, and TDialogs in test mode, so a browse click records the dialog and takes a scripted
// answer instead of opening one.
class FilenameEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TDialogs::SetTestMode(true);
        // The log and any queued answers are cleared before each test, so nothing recorded by an
        // earlier test is counted here.
        TDialogs::ResetTest();
        Edit.SetFilter(QStringLiteral("SQLite-Dateien (*.sqlite,*.sdb)|*.sqlite;*.sdb"));
        Edit.SetInitialDir(QStringLiteral("/srv/daten"));
        Edit.SetDefaultExt(QStringLiteral("sqlite"));
        Edit.resize(411, 22);
        Edit.show();
    }
    // Cleared again afterwards, so answers a test scripted but never used do not reach the next
    // test.
    void TearDown() override { TDialogs::ResetTest(); }

    // Clicks the tool button as a user would, so the enabled state and the edit's own slot decide
    // whether a dialog opens.
    void ClickBrowse() { QTest::mouseClick(Edit.Button(), Qt::LeftButton); }

    TFilenameEdit Edit;
};

} // namespace

TEST_F(FilenameEditTest, BrowseOpensTheDialogWithTheSettingsAndTakesTheChoice)
{
    QSignalSpy changed(&Edit, &TFilenameEdit::FilenameChanged);
    TDialogs::SetNextFileNames({QStringLiteral("/srv/daten/kladde")});
    ClickBrowse();

    ASSERT_EQ(TDialogs::Log().size(), 1);
    const TShownDialog& shown = TDialogs::Log()[0];
    EXPECT_EQ(shown.Kind, dkOpenFile);
    EXPECT_TRUE(shown.Scripted);
    EXPECT_EQ(shown.Options.Filter, Edit.Filter());
    EXPECT_EQ(shown.Options.InitialDir, QStringLiteral("/srv/daten"));
    // Nothing has been typed yet, so the dialog gets no proposed file name.
    EXPECT_EQ(shown.Options.FileName, QString());
    // The chosen name has no extension, so the default one is appended: "/srv/daten/kladde"
    // becomes "/srv/daten/kladde.sqlite".
    EXPECT_EQ(Edit.Filename(), QStringLiteral("/srv/daten/kladde.sqlite"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(FilenameEditTest, BrowseProposesTheTypedNameAndCancelKeepsIt)
{
    QTest::keyClicks(Edit.Edit(), QStringLiteral("/home/k/alt.sdb"));
    EXPECT_EQ(Edit.Filename(), QStringLiteral("/home/k/alt.sdb"));
    // A null name scripts a cancelled dialog.
    TDialogs::SetNextFileNames({QString()});
    ClickBrowse();
    ASSERT_EQ(TDialogs::Log().size(), 1);
    // The typed text is handed to the dialog as the proposed name.
    EXPECT_EQ(TDialogs::Log()[0].Options.FileName, QStringLiteral("/home/k/alt.sdb"));
    EXPECT_EQ(Edit.Filename(), QStringLiteral("/home/k/alt.sdb"));
}

TEST_F(FilenameEditTest, DisabledAsOne)
{
    Edit.setEnabled(false);
    EXPECT_FALSE(Edit.Edit()->isEnabled());
    EXPECT_FALSE(Edit.Button()->isEnabled());
    // The button is disabled along with the whole widget, so the click must record no dialog.
    ClickBrowse();
    EXPECT_TRUE(TDialogs::Log().isEmpty());
    Edit.setEnabled(true);
    EXPECT_TRUE(Edit.Edit()->isEnabled());
    EXPECT_TRUE(Edit.Button()->isEnabled());
}

TEST_F(FilenameEditTest, TabSkipsTheBrowseButton)
{
    // The button takes no focus and the field is the focus proxy, so Tab stops only at the text
    // field.
    EXPECT_EQ(Edit.Button()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Edit.focusProxy(), Edit.Edit());
}
