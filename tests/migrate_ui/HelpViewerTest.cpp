// The help window: each context's topic, the contents, one reused window, links, missing files,
// F1 and help while a modal window is open.

#include "Platform.h"
#include "ScratchDir.h"
#include "TDialogs.h"
#include "THelpViewer.h"
#include "uHelp.h"
#include "uHelpContexts.h"
#include "utils.h"

#include <gtest/gtest.h>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>

namespace {

std::string S(const QString& Text)
{
    return Text.toStdString();
}

// The help windows there are, shown or not.
QList<THelpViewer*> Viewers()
{
    // qobject_cast keeps only help windows among the top-level widgets, which include hidden ones,
    // so a closed but live viewer is still found.
    QList<THelpViewer*> viewers;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* viewer = qobject_cast<THelpViewer*>(widget))
            viewers << viewer;
    return viewers;
}

THelpViewer* OnlyViewer()
{
    // Null when there is none or more than one, so asserting non-null also proves that a single
    // help window exists.
    const QList<THelpViewer*> viewers = Viewers();
    return viewers.size() == 1 ? viewers.first() : nullptr;
}

// The block that carries the anchor Name; invalid when there is none.
QTextBlock AnchorBlock(const QTextDocument& Document, const QString& Name)
{
    // The first block whose fragments define Name wins.
    for (QTextBlock block = Document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(Name))
                return block;
    return {};
}

// The text of the line at the top of the browser's view.
QString TopLine(const QTextBrowser& Browser)
{
    // cursorForPosition takes viewport coordinates, so a point just inside the margin at the top
    // gives the block shown first after any scrolling.
    return Browser.cursorForPosition(QPoint(Browser.document()->documentMargin() + 2, 2)).block().text();
}

// Whether the heading of Anchor is the first line in view, or, where the text ends too soon for
// that, in view with the text scrolled to its end.
::testing::AssertionResult HeadingInView(const QTextBrowser& Browser, const QString& Anchor, const QString& Heading)
{
    const QTextBlock block = AnchorBlock(*Browser.document(), Anchor);
    if (!block.isValid())
        return ::testing::AssertionFailure() << "no anchor " << S(Anchor);
    // The anchor must sit on the heading itself, not on a nearby block.
    if (block.text() != Heading)
        return ::testing::AssertionFailure() << "anchor " << S(Anchor) << " is at \"" << S(block.text()) << "\"";
    const QScrollBar* bar = Browser.verticalScrollBar();
    // Below the maximum the browser could have scrolled further, so the heading must be the top
    // line; at the maximum a heading near the end cannot reach the top and only has to be visible.
    if (bar->value() < bar->maximum()) {
        if (TopLine(Browser) == Heading)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "top line is \"" << S(TopLine(Browser)) << "\"";
    }
    // The block's top is in document coordinates; subtracting the scroll value gives its place in
    // the viewport, e.g. top 3000 with value 2800 gives 200, in view for a viewport taller than
    // that.
    const qreal y = Browser.document()->documentLayout()->blockBoundingRect(block).top() - bar->value();
    if (y >= 0 && y < Browser.viewport()->height())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "heading at " << y << " outside the view";
}

QString ProgramHelpFile()
{
    return AppDir() + PathDelim + QStringLiteral("Kladde-Migration.html");
}

void WriteFile(const QString& FileName, const QByteArray& Bytes)
{
    QFile file(FileName);
    // A failed open records the failure and returns from this helper only; the caller goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

class HelpViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // In test mode dialogs are logged and answered from the scripted answers instead of being
        // shown, as the error-box tests read back from the log.
        TDialogs::SetTestMode(true);
        TDialogs::ResetTest();
        // Every test that uses the program's help needs the build's copy beside the program.
        ASSERT_TRUE(QFile::exists(ProgramHelpFile())) << S(ProgramHelpFile());
    }

    void TearDown() override
    {
        // Each test starts without help window.
        QList<QPointer<THelpViewer>> viewers;
        for (THelpViewer* viewer : Viewers())
            viewers << viewer;
        for (const QPointer<THelpViewer>& viewer : viewers)
            delete viewer.data();
        TDialogs::ResetTest();
    }

    // Shows the program's help at Context and lets the window lay out and scroll.
    THelpViewer* Show(int Context, QWidget* Owner = nullptr)
    {
        ShowHelp(Owner, Context);
        // Processing events lets the window lay out and scroll to the anchor before the checks.
        QApplication::processEvents();
        return OnlyViewer();
    }
};

} // namespace

TEST_F(HelpViewerTest, EachContextShowsItsTopic)
{
    const struct
    {
        int Context;
        const char* Anchor;
        const char* Heading;
    } topics[] = {
        {hcProgram, "programm", "Was das Programm tut"},
        {hcDatabases, "migration", "Eine Migration Schritt für Schritt"},
        {hcTransactionBuffer, "transaktionspuffer", "Größe des Transaktionspuffers"},
        {hcTableList, "tabellenliste", "Die Tabellenliste „Migration_Tabellen.txt“"},
        {hcSQLFiles, "sql-dateien", "Zusätzliche SQL-Befehle vor und nach der Migration"},
        {hcOptions, "optionen", "Registerkarte „Optionen“: nur ausgewählte Schüler übertragen"},
        {hcErrorList, "fehlerliste", "Das Fenster „Migrations-Fehler“"},
        {hcUnattended, "kommandozeile", "Migration ohne Rückfragen (Kommandozeile)"},
        {hcSQLTest, "sql-test", "Registerkarte „SQL-Test“"},
    };
    // Each call reuses the same help window, so every topic is also checked after a jump from the
    // previous one.
    for (const auto& topic : topics) {
        THelpViewer* viewer = Show(topic.Context);
        ASSERT_NE(viewer, nullptr) << topic.Anchor;
        EXPECT_TRUE(viewer->isVisible()) << topic.Anchor;
        QUrl expected = QUrl::fromLocalFile(ProgramHelpFile());
        expected.setFragment(QLatin1String(topic.Anchor));
        EXPECT_EQ(viewer->Browser()->source(), expected) << topic.Anchor;
        EXPECT_TRUE(HeadingInView(*viewer->Browser(), QLatin1String(topic.Anchor), QString::fromUtf8(topic.Heading)))
            << topic.Anchor;
    }
}

TEST_F(HelpViewerTest, ContentsAndContextsWithoutTopicShowTheTop)
{
    // Showing the table list first scrolls the view away from the top; the contents and the
    // unknown context 12345 must then bring it back, with no fragment in the source.
    for (const int context : {hcContents, 12345}) {
        Show(hcTableList);
        THelpViewer* viewer = Show(context);
        ASSERT_NE(viewer, nullptr) << context;
        EXPECT_EQ(viewer->Browser()->source(), QUrl::fromLocalFile(ProgramHelpFile())) << context;
        EXPECT_EQ(viewer->Browser()->verticalScrollBar()->value(), 0) << context;
        EXPECT_EQ(TopLine(*viewer->Browser()), QStringLiteral("Migrationsprogramm für Kladde")) << context;
    }
}

TEST_F(HelpViewerTest, OneWindowServesEveryCallAndComesBackAfterClosing)
{
    THelpViewer* first = Show(hcOptions);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Hilfe - Migrationsprogramm für Kladde"));
    EXPECT_TRUE(first->isWindow());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->findChild<QTextBrowser*>(QStringLiteral("brwHelp")), first->Browser());

    // Closing only hides the window, so the next call finds and shows the same object.
    first->close();
    EXPECT_FALSE(first->isVisible());
    THelpViewer* second = Show(hcErrorList);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Viewers().size(), 1);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->Browser()->source().fragment(), QStringLiteral("fehlerliste"));
    // An open help window does not keep the program running once its main window is closed.
    EXPECT_FALSE(second->testAttribute(Qt::WA_QuitOnClose));
}

TEST_F(HelpViewerTest, LinksWithinTheFileAreFollowedOthersAreNot)
{
    // The page holds an external link, a link to another file and an in-file link, with 80 filler
    // paragraphs on each side so that the target can scroll to the top of the view.
    QByteArray html = "<html><body><p><a href=\"https://www.example.org/\">Extern</a></p>"
                      "<p><a href=\"anderes.html\">Andere Datei</a></p>"
                      "<p><a href=\"#ziel\">Intern</a></p>";
    for (int i = 0; i < 80; ++i)
        html += "<p>F\xC3\xBCllzeile</p>";
    html += "<h2 id=\"ziel\">Ziel</h2>";
    for (int i = 0; i < 80; ++i)
        html += "<p>F\xC3\xBCllzeile</p>";
    html += "</body></html>";
    const QString folder = ScratchDir();
    WriteFile(folder + QStringLiteral("/Kladde-Migration.html"), html);
    WriteFile(folder + QStringLiteral("/anderes.html"), "<html><body><h1>Andere</h1></body></html>");

    // ShowHelpFromFolder looks for the help file in the given folder instead of the program's.
    ShowHelpFromFolder(nullptr, hcContents, folder);
    QApplication::processEvents();
    THelpViewer* viewer = OnlyViewer();
    ASSERT_NE(viewer, nullptr);
    QTextBrowser* browser = viewer->Browser();
    const QUrl start = QUrl::fromLocalFile(folder + QStringLiteral("/Kladde-Migration.html"));
    ASSERT_EQ(browser->source(), start);

    // Clicks the link with the text Text where it is shown.
    const auto click = [browser](const QString& Text) {
        // Placing the cursor one character into the match puts the click inside the link text, not
        // on its edge; cursorRect is in viewport coordinates, as the click needs.
        const QTextCursor found = browser->document()->find(Text);
        ASSERT_FALSE(found.isNull()) << S(Text);
        QTextCursor inside(browser->document());
        inside.setPosition(found.selectionStart() + 1);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(inside).center());
        QApplication::processEvents();
    };
    click(QStringLiteral("Extern"));
    // A link outside the file changes neither the source nor the scroll position, which the top
    // line confirms.
    EXPECT_EQ(browser->source(), start);
    click(QStringLiteral("Andere Datei"));
    EXPECT_EQ(browser->source(), start);
    EXPECT_EQ(TopLine(*browser), QStringLiteral("Extern"));

    click(QStringLiteral("Intern"));
    QUrl target = start;
    target.setFragment(QStringLiteral("ziel"));
    EXPECT_EQ(browser->source(), target);
    EXPECT_EQ(TopLine(*browser), QStringLiteral("Ziel"));
}

TEST_F(HelpViewerTest, AMissingHelpFileIsNamedInAnErrorBox)
{
    const QString folder = ScratchDir();
    // One scripted OK closes the expected error box.
    TDialogs::SetNextAnswers({mrOk});
    ShowHelpFromFolder(nullptr, hcOptions, folder);

    ASSERT_EQ(TDialogs::Log().size(), 1);
    const TShownDialog& shown = TDialogs::Log()[0];
    EXPECT_TRUE(shown.Scripted);
    EXPECT_EQ(shown.Kind, dkMessage);
    EXPECT_EQ(shown.Type, mtError);
    EXPECT_EQ(shown.Buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(shown.Text,
              QStringLiteral("Die Hilfedatei \"%1/Kladde-Migration.html\" wurde nicht gefunden").arg(folder));
    // No help window is created when the file is missing.
    EXPECT_TRUE(Viewers().isEmpty());
}

#ifndef Q_OS_WIN
TEST_F(HelpViewerTest, OutsideWindowsTheCompiledHelpIsNotUsed)
{
    const QString folder = ScratchDir();
    // A file with the compiled-help name alone still gives the error naming the HTML file.
    WriteFile(folder + QStringLiteral("/Kladde-Migration.chm"), "ITSF");
    TDialogs::SetNextAnswers({mrOk});
    ShowHelpFromFolder(nullptr, hcOptions, folder);
    ASSERT_EQ(TDialogs::Log().size(), 1);
    EXPECT_EQ(TDialogs::Log()[0].Text,
              QStringLiteral("Die Hilfedatei \"%1/Kladde-Migration.html\" wurde nicht gefunden").arg(folder));

    // The log is cleared so that the second call can be shown to open no dialog once the HTML file
    // is present.
    TDialogs::ResetTest();
    ASSERT_TRUE(QFile::copy(ProgramHelpFile(), folder + QStringLiteral("/Kladde-Migration.html")));
    ShowHelpFromFolder(nullptr, hcOptions, folder);
    QApplication::processEvents();
    EXPECT_TRUE(TDialogs::Log().isEmpty());
    ASSERT_NE(OnlyViewer(), nullptr);
    EXPECT_EQ(OnlyViewer()->Browser()->source().fileName(), QStringLiteral("Kladde-Migration.html"));
}
#endif

TEST_F(HelpViewerTest, F1ShowsTheTopicOfTheFocusedControl)
{
    QWidget window;
    SetHelpContext(&window, hcDatabases);
    auto* buffer = new QLineEdit(&window);
    SetHelpContext(buffer, hcTransactionBuffer);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    // F1 is handled on the window; the context follows whichever child has focus.
    InstallHelpKey(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    buffer->setFocus();
    QTest::keyClick(window.windowHandle(), Qt::Key_F1);
    QApplication::processEvents();
    ASSERT_NE(OnlyViewer(), nullptr);
    EXPECT_EQ(OnlyViewer()->Browser()->source().fragment(), QStringLiteral("transaktionspuffer"));

    // The help window took the activation, so the window is activated again before the next key
    // goes to it.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    // The second edit has no context of its own, so the window's context applies and its topic is
    // "migration".
    QTest::keyClick(window.windowHandle(), Qt::Key_F1);
    QApplication::processEvents();
    EXPECT_EQ(OnlyViewer()->Browser()->source().fragment(), QStringLiteral("migration"));
}

TEST_F(HelpViewerTest, HelpWindowTakesKeysWhileAModalWindowIsOpen)
{
    // Like the error list: a modal window that deletes itself when closed.
    const QPointer<QDialog> dialog = new QDialog();
    // The guard deletes the dialog if the test ends early; the guarded pointer makes this a no-op
    // once the dialog has deleted itself.
    const auto removeDialog = qScopeGuard([&dialog] { delete dialog.data(); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->show();
    ASSERT_EQ(QApplication::activeModalWidget(), dialog);

    THelpViewer* viewer = Show(hcContents, dialog);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->isVisible());
    QTextBrowser* browser = viewer->Browser();
    browser->setFocus();
    ASSERT_EQ(browser->verticalScrollBar()->value(), 0);
    // PageDown sent to the help window scrolls it although a modal dialog is open, so the viewer
    // receives input.
    QTest::keyClick(viewer->windowHandle(), Qt::Key_PageDown);
    QApplication::processEvents();
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);

    // Goes with the modal window; the next call makes a new help window at the top level.
    const QPointer<THelpViewer> old = viewer;
    // With WA_DeleteOnClose, closing posts a deferred delete; sending the posted deferred deletes
    // runs it now, and the viewer opened with the dialog as owner goes with it.
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    THelpViewer* next = Show(hcOptions);
    ASSERT_NE(next, nullptr);
    // The new viewer has no parent, so it outlives later dialogs.
    EXPECT_EQ(next->parentWidget(), nullptr);
    EXPECT_TRUE(next->isVisible());
}
