// The error-list window: layout, saving, wrapping, printing and the modal viewer.

#include "Exception.h"
#include "Form_MessageList.h"
#include "PdfPrinter.h"
#include "ScratchDir.h"
#include "TDialogs.h"
#include "TPrintDialog.h"
#include "Win1252.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <stdexcept>

namespace {

QByteArray ReadFile(const QString& FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& FileName, const QByteArray& Bytes)
{
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

class MessageListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TDialogs::SetTestMode(true);
        TDialogs::ResetTest();
    }

    void TearDown() override
    {
        TFrm_MessageList::SetPrinterFactory({});
        TDialogs::ResetTest();
    }

    // A window that is not deleted behind the test's back: the test closes it.
    TFrm_MessageList* NewWindow()
    {
        FWindow = new TFrm_MessageList();
        FWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        FOwned.reset(FWindow);
        return FWindow;
    }

    template <typename T>
    T* Find(const char* Name)
    {
        return FWindow->findChild<T*>(QLatin1String(Name));
    }

    TFrm_MessageList* FWindow = nullptr;
    std::unique_ptr<TFrm_MessageList> FOwned;
};

// Long lines of words, each far wider than the window.
QStringList LongLines(int Count)
{
    QStringList lines;
    for (int i = 1; i <= Count; ++i)
        lines << QStringLiteral("Zeile %1:").arg(i) + QStringLiteral(" Fehler beim Einfügen in Schueler").repeated(12);
    return lines;
}

} // namespace

// Goes through every control the window is expected to have, looking each one up by its object
// name, and checks its text, position and visibility.
TEST_F(MessageListTest, WindowAndControlsAsDesigned)
{
    TFrm_MessageList* w = NewWindow();
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Fehlerliste"));
    EXPECT_EQ(w->size(), QSize(991, 446));
    EXPECT_EQ(w->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(w->font().pointSize(), 8);
    EXPECT_EQ(w->parent(), nullptr);
    // A second window is built here because NewWindow cleared WA_DeleteOnClose on w, and this line
    // checks the constructor's own default.
    EXPECT_TRUE(TFrm_MessageList().testAttribute(Qt::WA_DeleteOnClose));

    struct Control
    {
        const char* Name;
        const char* Text;
        QRect Geometry;
    };
    // The four controls sit at fixed panel coordinates. The check box is 17 high at y=10, which
    // centres it in the 36-high panel.
    const Control controls[] = {
        {"btnClose", "Schließen", {5, 5, 75, 25}},
        {"btnPrint", "Drucken", {85, 5, 75, 25}},
        {"btnSave", "Speichern", {165, 5, 75, 25}},
        {"chbxZeilenumbruch", "Zeilenumbruch", {250, 10, 97, 17}},
    };
    const QWidget* panel = Find<QWidget>("Panel1");
    ASSERT_NE(panel, nullptr);
    for (const Control& c : controls) {
        const auto* button = Find<QAbstractButton>(c.Name);
        ASSERT_NE(button, nullptr) << c.Name;
        EXPECT_EQ(button->parentWidget(), panel) << c.Name;
        EXPECT_EQ(button->text(), QString::fromUtf8(c.Text)) << c.Name;
        EXPECT_EQ(button->geometry(), c.Geometry) << c.Name;
        EXPECT_TRUE(button->isVisible()) << c.Name;
    }
    EXPECT_FALSE(Find<QCheckBox>("chbxZeilenumbruch")->isChecked());

    // Panel on top, status bar at the bottom, the text box in between.
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 991, 36));
    const auto* status = Find<QStatusBar>("StatusBar1");
    ASSERT_NE(status, nullptr);
    // The status bar takes the bottom 19 pixels, so its top is 446-19=427.
    EXPECT_EQ(status->geometry(), QRect(0, 446 - 19, 991, 19));
    EXPECT_TRUE(status->currentMessage().isEmpty());
    const auto* memo = Find<QPlainTextEdit>("Memo");
    ASSERT_NE(memo, nullptr);
    // The text box fills the space between panel and status bar: it starts at y=36 and is
    // 446-36-19=391 high.
    EXPECT_EQ(memo->geometry(), QRect(0, 36, 991, 446 - 36 - 19));
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Widgets that take no focus, such as the panel itself, are skipped while walking the focus
    // chain. The tab order is then checked pairwise: the next focusable widget after order[i-1]
    // must be order[i].
    QWidget* order[] = {Find<QWidget>("btnClose"), Find<QWidget>("btnPrint"), Find<QWidget>("btnSave"),
                        Find<QWidget>("chbxZeilenumbruch"), Find<QWidget>("Memo")};
    for (size_t i = 1; i < std::size(order); ++i) {
        QWidget* next = order[i - 1]->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i]) << order[i]->objectName().toStdString();
    }

    // The filter is a list of description|pattern pairs, separated by pipes.
    EXPECT_EQ(w->SaveDialog().Filter, QStringLiteral("Text-Dateien|*.txt|Alle Dateien|*.*"));
    EXPECT_EQ(w->SaveDialog().DefaultExt, QStringLiteral("txt"));
    EXPECT_TRUE(w->Filename().isEmpty());
    // With the default printer factory the window is expected to build a print dialog.
    EXPECT_NE(w->PrintDialog(), nullptr);
}

// Switching edit mode on both hides the print and save buttons and makes the text writable.
TEST_F(MessageListTest, AllowEditHidesPrintAndSaveAndUnlocksTheText)
{
    TFrm_MessageList* w = NewWindow();
    w->show();
    w->SetAllowEdit(false);
    EXPECT_TRUE(Find<QWidget>("btnPrint")->isVisible());
    EXPECT_TRUE(Find<QPlainTextEdit>("Memo")->isReadOnly());

    w->SetAllowEdit(true);
    EXPECT_FALSE(Find<QWidget>("btnPrint")->isVisible());
    EXPECT_FALSE(Find<QWidget>("btnSave")->isVisible());
    EXPECT_TRUE(Find<QWidget>("btnClose")->isVisible());
    EXPECT_FALSE(Find<QPlainTextEdit>("Memo")->isReadOnly());
    // With print and save hidden, the check box moves left to x=85, the slot btnPrint had.
    EXPECT_EQ(Find<QWidget>("chbxZeilenumbruch")->pos(), QPoint(85, 10));
}

// Saving must write each line in Windows-1252 with CRLF endings, whatever is shown on screen.
TEST_F(MessageListTest, SavesAssignedLinesInWindows1252WithCrLf)
{
    const QString dir = ScratchDir();
    TFrm_MessageList* w = NewWindow();
    // The characters chosen are all in Windows-1252, among them a no-break space, and the empty
    // second line must come out as a bare CRLF.
    const QStringList lines = {QStringLiteral("Schüler Müller (ID 17): Fehler – Wert „ß“ zu lang €"), QString(),
                               QStringLiteral("Nr.\u00A012 (geschütztes Leerzeichen)"), QStringLiteral("Ende")};
    w->SetLines(lines);
    // Wrapping on screen adds no line breaks to the file.
    w->show();
    Find<QCheckBox>("chbxZeilenumbruch")->setChecked(true);
    // The answer has no extension, so the saved name gains ".txt" from DefaultExt.
    TDialogs::SetNextFileNames({dir + QStringLiteral("/fehler")});

    // Clicking the button, instead of calling btnSaveClick, also tests the signal connection.
    QTest::mouseClick(Find<QPushButton>("btnSave"), Qt::LeftButton);

    const QString saved = dir + QStringLiteral("/fehler.txt");
    // Every line ends with CRLF, the last one included, so four lines give four CRLFs.
    EXPECT_EQ(ReadFile(saved), EncodeWin1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    // The file is written without a UTF-8 byte-order mark.
    EXPECT_FALSE(ReadFile(saved).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(w->Filename(), saved);
    ASSERT_EQ(TDialogs::Log().size(), 1);
    const TFileDialogOptions& shown = TDialogs::Log()[0].Options;
    EXPECT_EQ(TDialogs::Log()[0].Kind, dkSaveFile);
    EXPECT_EQ(shown.Filter, QStringLiteral("Text-Dateien|*.txt|Alle Dateien|*.*"));
    // The first save proposes no file name, because none has been set yet.
    EXPECT_TRUE(shown.FileName.isEmpty());
    EXPECT_EQ(shown.DefaultExt, QStringLiteral("txt"));
}

// After a save, the next save dialog proposes that file and narrows the filter to its extension.
TEST_F(MessageListTest, SecondSaveProposesTheFileAndOffersOnlyItsExtension)
{
    const QString dir = ScratchDir();
    TFrm_MessageList* w = NewWindow();
    w->SetLines({QStringLiteral("eins"), QStringLiteral("zwei")});
    TDialogs::SetNextFileNames({dir + QStringLiteral("/erste.txt"), dir + QStringLiteral("/zweite.txt")});

    w->btnSaveClick();
    w->SetLines({QStringLiteral("drei")});
    w->btnSaveClick();

    ASSERT_EQ(TDialogs::Log().size(), 2);
    // The second dialog is expected to propose the path the first save wrote to.
    EXPECT_EQ(TDialogs::Log()[1].Options.FileName, dir + QStringLiteral("/erste.txt"));
    EXPECT_EQ(TDialogs::Log()[1].Options.Filter, QStringLiteral("*.txt|*.txt"));
    // The second save went to a new name, so the first file keeps its two lines.
    EXPECT_EQ(ReadFile(dir + QStringLiteral("/erste.txt")), QByteArray("eins\r\nzwei\r\n"));
    EXPECT_EQ(ReadFile(dir + QStringLiteral("/zweite.txt")), QByteArray("drei\r\n"));
    EXPECT_EQ(w->Filename(), dir + QStringLiteral("/zweite.txt"));
}

// An empty answer from the file dialog counts as cancel.
TEST_F(MessageListTest, CancelledSaveWritesNothing)
{
    TFrm_MessageList* w = NewWindow();
    w->SetLines({QStringLiteral("eins")});
    TDialogs::SetNextFileNames({QString()});

    w->btnSaveClick();

    EXPECT_TRUE(w->Filename().isEmpty());
    // No file may have been written into the scratch directory.
    EXPECT_TRUE(QDir(ScratchDir()).isEmpty());
    ASSERT_EQ(TDialogs::Log().size(), 1);
    // The single queued answer has been used up by the one dialog.
    EXPECT_EQ(TDialogs::PendingAnswers(), 0);
}

// The target lies in a subfolder that does not exist, so creating the file fails.
TEST_F(MessageListTest, FailedWriteRaisesAndKeepsTheWindow)
{
    TFrm_MessageList* w = NewWindow();
    w->SetLines({QStringLiteral("eins")});
    const QString target = ScratchDir() + QStringLiteral("/fehlt/liste.txt");
    TDialogs::SetNextFileNames({target});

    try {
        w->btnSaveClick();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // The message quotes the full target path and names the OS reason.
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(target));
    }
    // Filename is expected to change only after a write succeeds, so it stays empty here.
    EXPECT_TRUE(w->Filename().isEmpty());
}

// A loaded file is saved back byte for byte in the encoding it was read in: ANSI, or UTF-8,
// UTF-16LE or UTF-16BE, each with its byte-order mark.
TEST_F(MessageListTest, LoadedFilesAreSavedInTheirOwnEncoding)
{
    const QString text = QStringLiteral("Schüler „Müller“ €\r\nzweite Zeile\r\n");
    QByteArray utf16le(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray utf16be;
    // The big-endian form is built by hand, high byte first. For example, '€' (U+20AC) becomes
    // 0x20 then 0xAC.
    for (QChar ch : text)
        utf16be.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xFF));
    struct
    {
        const char* Name;
        QByteArray Bytes;
    } const cases[] = {
        {"ansi.log", EncodeWin1252(text)},
        {"utf8.log", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"utf16le.log", QByteArray("\xFF\xFE") + utf16le},
        {"utf16be.log", QByteArray("\xFE\xFF") + utf16be},
    };
    const QString dir = ScratchDir();
    // Each case gets a fresh window; NewWindow deletes the one from the previous case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString source = dir + QLatin1Char('/') + QLatin1String(c.Name);
        WriteBytes(source, c.Bytes);
        TFrm_MessageList* w = NewWindow();
        // SetFilename both records the name and loads the file. The byte-order mark and the CRLF
        // endings must not appear in Lines.
        w->SetFilename(source);
        EXPECT_EQ(w->Filename(), source);
        EXPECT_EQ(w->Lines(), QStringList({QStringLiteral("Schüler „Müller“ €"), QStringLiteral("zweite Zeile")}));

        const QString copy = source + QStringLiteral(".kopie.log");
        // The log is cleared so that entry 0 is this case's save dialog.
        TDialogs::ResetTest();
        TDialogs::SetNextFileNames({copy});
        w->btnSaveClick();
        // The copy must equal the source exactly, mark and encoding included.
        EXPECT_EQ(ReadFile(copy), c.Bytes);
        // The loaded file's extension is the only filter offered.
        ASSERT_EQ(TDialogs::Log().size(), 1);
        EXPECT_EQ(TDialogs::Log()[0].Options.Filter, QStringLiteral("*.log|*.log"));
        // The dialog proposes the loaded file itself as the name.
        EXPECT_EQ(TDialogs::Log()[0].Options.FileName, source);
    }
}

// Input mixes LF, a lone CR and CRLF, and the last line has no ending. On save each line ends with
// CRLF, so "vier" gains one.
TEST_F(MessageListTest, LoadingEndsEveryLineWithCrLfOnSave)
{
    const QString dir = ScratchDir();
    WriteBytes(dir + QStringLiteral("/gemischt.txt"), QByteArray("eins\nzwei\rdrei\r\nvier"));
    TFrm_MessageList* w = NewWindow();
    w->SetFilename(dir + QStringLiteral("/gemischt.txt"));
    TDialogs::SetNextFileNames({dir + QStringLiteral("/neu.txt")});

    w->btnSaveClick();

    EXPECT_EQ(ReadFile(dir + QStringLiteral("/neu.txt")), QByteArray("eins\r\nzwei\r\ndrei\r\nvier\r\n"));
}

// Loading a missing file throws after the name is stored. The lines shown before stay as they
// were.
TEST_F(MessageListTest, LoadingAMissingFileRaisesAndKeepsTheName)
{
    TFrm_MessageList* w = NewWindow();
    w->SetLines({QStringLiteral("bleibt")});
    const QString missing = ScratchDir() + QStringLiteral("/fehlt.txt");
    EXPECT_THROW(w->SetFilename(missing), Exception);
    EXPECT_EQ(w->Filename(), missing);
    EXPECT_EQ(w->Lines(), QStringList({QStringLiteral("bleibt")}));
}

// Turning wrapping on removes the horizontal scroll bar and breaks the display lines. Lines keeps
// the lines as assigned.
TEST_F(MessageListTest, WrappingSwitchesBetweenBothAndTheVerticalScrollBar)
{
    TFrm_MessageList* w = NewWindow();
    const QStringList lines = LongLines(3);
    w->SetLines(lines);
    w->show();
    auto* memo = Find<QPlainTextEdit>("Memo");
    auto* check = Find<QCheckBox>("chbxZeilenumbruch");
    EXPECT_TRUE(memo->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(memo->verticalScrollBar()->isVisible());
    // A positive horizontal range shows the lines, each about 400 characters, really are wider
    // than the text box.
    EXPECT_GT(memo->horizontalScrollBar()->maximum(), 0);
    // DisplayedLines gives the lines as laid out on screen; unwrapped, they match the assigned
    // lines one to one.
    EXPECT_EQ(w->DisplayedLines(), lines);

    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
    ASSERT_TRUE(check->isChecked());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(memo->verticalScrollBar()->isVisible());
    // Every long line is shown in pieces that fit the text box and together give the line.
    const QStringList shown = w->DisplayedLines();
    // Each line is about 400 characters, so it needs well over two pieces at this width.
    EXPECT_GT(shown.size(), 2 * lines.size());
    // Joining the pieces with nothing must give the original text, so the spaces at the break
    // points stay on the pieces. That is why each piece is trimmed before it is measured.
    EXPECT_EQ(shown.join(QString()), lines.join(QString()));
    const QFontMetrics metrics(memo->font());
    for (const QString& piece : shown)
        EXPECT_LE(metrics.horizontalAdvance(piece.trimmed()), memo->viewport()->width()) << piece.toStdString();
    // Wrapping changes only the display, never the stored lines.
    EXPECT_EQ(w->Lines(), lines);

    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
    ASSERT_FALSE(check->isChecked());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(memo->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(memo->verticalScrollBar()->isVisible());
    EXPECT_EQ(w->DisplayedLines(), lines);
}

// Printing lays out what is displayed: unwrapped lines are cut at the page edge, and wrapped
// pieces each take a printed line.
TEST_F(MessageListTest, PrintsTheDisplayedLinesThroughThePrintDialog)
{
    const QString dir = ScratchDir();
    int printerNo = 0;
    // The factory numbers each printer it makes, so the first printer writes druck1.pdf. The
    // counter is captured by reference, which TearDown covers by clearing the factory.
    TFrm_MessageList::SetPrinterFactory(
        [&] { return CreatePdfPrinter(dir + QStringLiteral("/druck%1.pdf").arg(++printerNo)); });
    TFrm_MessageList* w = NewWindow();
    const QStringList lines = LongLines(40);
    w->SetLines(lines);
    w->show();
    // A4 at 1200 dpi, margins 0.5 in, 5 lines per inch: 53 lines of the window's font a page.
    const QString file = dir + QStringLiteral("/druck1.pdf");
    // The text height is measured with the printer as paint device, so it is in the printer's
    // device units.
    QPrinter& printer = w->PrintDialog()->Printer();
    const int textHeight = QFontMetrics(Find<QPlainTextEdit>("Memo")->font(), &printer)
                               .size(Qt::TextSingleLine, QStringLiteral("Äy"))
                               .height();
    // 1200 is two half-inch margins and 240 is the line pitch at 5 lines per inch. The first line
    // sits at the top, and the last must still fit its full height. The formula gives 53 for any
    // text height from 114 to 353 device units: 12833-h must lie between 12480 and 12719.
    const int perPage = (14033 - 1200 - textHeight) / 240 + 1;
    ASSERT_EQ(perPage, 53);

    // Unwrapped, the 40 lines are cut at the page edge and fit one page.
    TDialogs::SetNextPrintAnswers({true});
    // The queued answer true accepts the print dialog.
    QTest::mouseClick(Find<QPushButton>("btnPrint"), Qt::LeftButton);
    ASSERT_EQ(TDialogs::Log().size(), 1);
    EXPECT_EQ(TDialogs::Log()[0].Kind, dkPrint);
    // 40 lines are fewer than 53, so a single page is printed.
    EXPECT_EQ(PdfPageCount(file), 1);

    // Wrapped, every piece is a printed line of its own.
    QFile::remove(file);
    Find<QCheckBox>("chbxZeilenumbruch")->setChecked(true);
    const int pieces = int(w->DisplayedLines().size());
    // Also the lines scrolled out of view are broken: each is some three window widths long.
    ASSERT_GE(pieces, 2 * lines.size());
    ASSERT_GT(pieces, perPage);
    TDialogs::SetNextPrintAnswers({true});
    w->btnPrintClick();
    // For example, 130 pieces at 53 a page give ceil(130/53) = 3 pages.
    EXPECT_EQ(PdfPageCount(file), int(std::ceil(double(pieces) / perPage)));
}

TEST_F(MessageListTest, CancelledPrintDialogPrintsNothing)
{
    const QString file = ScratchDir() + QStringLiteral("/nie.pdf");
    TFrm_MessageList::SetPrinterFactory([&] { return CreatePdfPrinter(file); });
    TFrm_MessageList* w = NewWindow();
    w->SetLines({QStringLiteral("eins")});
    // The answer false cancels the print dialog.
    TDialogs::SetNextPrintAnswers({false});

    w->btnPrintClick();

    EXPECT_EQ(TDialogs::Log().size(), 1);
    // The printer never began a page, so no PDF exists.
    EXPECT_FALSE(QFile::exists(file));
}

// If the printer factory throws, the window has no print dialog and hides the print button. Saving
// stays available.
TEST_F(MessageListTest, NoPrintDialogHidesThePrintButton)
{
    TFrm_MessageList::SetPrinterFactory(
        []() -> std::unique_ptr<QPrinter> { throw std::runtime_error("kein Drucker"); });
    TFrm_MessageList* w = NewWindow();
    w->show();
    EXPECT_EQ(w->PrintDialog(), nullptr);
    EXPECT_FALSE(Find<QWidget>("btnPrint")->isVisible());
    EXPECT_TRUE(Find<QWidget>("btnSave")->isVisible());
    // Nothing to answer: no dialog is shown.
    w->btnPrintClick();
    EXPECT_TRUE(TDialogs::Log().isEmpty());
}

// ShowLines shows a window with the given lines and caption and returns only after it is closed.
// Each call is run twice, with different captions.
TEST_F(MessageListTest, ShowLinesShowsAModalWindowThatDeletesItselfOnClose)
{
    const struct
    {
        const char* Caption;
    } callers[] = {{"Migrations-Fehler"}, {"Transaktionsprotokoll"}};
    for (const auto& c : callers) {
        QPointer<TFrm_MessageList> seen;
        QString title;
        QStringList lines;
        bool wasModal = false;
        // ShowLines blocks in the window's modal loop, so this zero-delay timer runs inside that
        // loop, once the window is up.
        QTimer::singleShot(0, [&] {
            seen = qobject_cast<TFrm_MessageList*>(QApplication::activeModalWidget());
            wasModal = seen != nullptr;
            // Not modal: close it all the same, so that a failure cannot hang the test.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (!seen && top->isVisible())
                    seen = qobject_cast<TFrm_MessageList*>(top);
            if (!seen)
                return;
            title = seen->windowTitle();
            lines = seen->Lines();
            // Closing through the button ends the modal loop and lets ShowLines return.
            seen->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        });
        TFrm_MessageList::ShowLines({QStringLiteral("Fehler 1"), QStringLiteral("Fehler 2")}, QLatin1String(c.Caption));

        ASSERT_TRUE(wasModal) << c.Caption;
        EXPECT_EQ(title, QString::fromUtf8(c.Caption));
        EXPECT_EQ(lines, QStringList({QStringLiteral("Fehler 1"), QStringLiteral("Fehler 2")}));
        // The QPointer becomes null once the window is deleted, which shows WA_DeleteOnClose took
        // effect.
        EXPECT_TRUE(seen.isNull()) << "window still alive after closing";
    }
}
