// The main window's controls: names, texts, places, initial states, the tabs per debug mode and
// the help topic of each part of the window.

#include "MigrationWindow.h"
#include "Platform.h"
#include "ScratchDir.h"
#include "TFilenameEdit.h"
#include "THelpViewer.h"
#include "TNumericEdit.h"
#include "uSourceSelection.h"
#include "utils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

namespace {

using MigrationWindowLayoutTest = MigrationWindowTest;

// Every visible control directly on Parent lies inside it and on no other.
void ExpectTidy(const QWidget* Parent)
{
    // Holds the controls already checked, so each pair is compared once.
    QList<const QWidget*> shown;
    for (const QObject* child : Parent->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        // Skips non-widgets, separate windows, whose geometry is not in Parent's coordinates, and
        // controls hidden on Parent; isVisibleTo ignores whether Parent itself is shown, so pages
        // behind other tabs are checked too.
        if (widget == nullptr || widget->isWindow() || !widget->isVisibleTo(Parent))
            continue;
        // Geometry is in Parent's coordinates and rect() starts at 0,0, so this holds only for a
        // control wholly inside Parent.
        EXPECT_TRUE(Parent->rect().contains(widget->geometry()))
            << widget->objectName().toStdString() << " outside " << Parent->objectName().toStdString();
        // A control of zero width or height would overlap nothing and otherwise pass unnoticed.
        EXPECT_FALSE(widget->geometry().isEmpty()) << widget->objectName().toStdString();
        for (const QWidget* other : shown)
            EXPECT_FALSE(widget->geometry().intersects(other->geometry()))
                << widget->objectName().toStdString() << " overlaps " << other->objectName().toStdString();
        shown << widget;
    }
}

// The anchor of the help page on show, or empty when the viewer is closed; it closes the viewer so
// the next check starts without one.
QString HelpFragment()
{
    // Lets pending events run so a viewer opened by the last input is visible before it is asked.
    QApplication::processEvents();
    THelpViewer* viewer = THelpViewer::Instance();
    const QString fragment = viewer->isVisible() ? viewer->Browser()->source().fragment() : QString();
    viewer->close();
    return fragment;
}

} // namespace

TEST_F(MigrationWindowLayoutTest, WindowAsDesigned)
{
    TMigrationWindow w(RunFolder(ScratchDir()));
    w.Show();
    TFrm_Migration& form = w.Form();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Migrationsprogramm für Kladde (Vers. %1)").arg(GetAppVersionText()));
    // Without this, an empty version would pass the title check above.
    EXPECT_FALSE(GetAppVersionText().isEmpty());
    EXPECT_EQ(form.size(), QSize(509, 439));
    // Equal minimum and maximum: the window cannot be resized, so the layout checks below cover
    // its only size.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));

    // Parent is the object name of the control's direct parent widget; a null Text checks only the
    // place in the tree, an empty one requires the label to start blank.
    const struct
    {
        const char* Name;
        const char* Parent;
        const char* Text;
    } controls[] = {
        {"Label1", "tsDatenbanken", "Konfigurationsdatei der Quelldatenbank"},
        {"Label2", "tsDatenbanken", "Konfigurationsdatei der Zieldatenbank"},
        {"Label5", "tsDatenbanken", "Größe des Transaktionspuffers"},
        {"btnConnTest", "tsDatenbanken", "Verbindung testen"},
        {"btnStart", "tsDatenbanken", "Migration starten"},
        {"btnCancel", "tsDatenbanken", "Abbrechen"},
        {"btnHilfe", "tsDatenbanken", "Hilfe"},
        {"btnClose", "tsDatenbanken", "Fenster Schließen"},
        {"chbxAlle", "tsOptionen", "Alle Schüler berücksichtigen"},
        {"Label3", "pnlSelektion", "Status"},
        {"Label4", "pnlSelektion", "Klasse"},
        {"Label6", "pnlSelektion", "Von Schuljahr"},
        {"Label7", "pnlSelektion", "Bis Schuljahr"},
        {"btnAlleEin", "pnlSelektion", "Alle ein"},
        {"btnAlleAus", "pnlSelektion", "Alle aus"},
        {"Button5", "tsSQLTest", "Ausführen"},
        {"edSrc", "tsDatenbanken", nullptr},
        {"edDst", "tsDatenbanken", nullptr},
        {"edTransactionBuffer", "tsDatenbanken", nullptr},
        {"Progress", "tsDatenbanken", nullptr},
        {"lblMsg", "tsDatenbanken", ""},
        {"lblErr", "tsDatenbanken", ""},
        {"mmoCmd", "tsDatenbanken", nullptr},
        {"pnlSelektion", "tsOptionen", nullptr},
        {"clbxStatusAusw", "pnlSelektion", nullptr},
        {"chlbxKlassen", "pnlSelektion", nullptr},
        {"lcbxSjVon", "pnlSelektion", nullptr},
        {"lcbxSjBis", "pnlSelektion", nullptr},
        {"edSQL", "tsSQLTest", nullptr},
    };
    for (const auto& c : controls) {
        const QWidget* widget = w.Find<QWidget>(QLatin1String(c.Name));
        ASSERT_NE(widget, nullptr) << c.Name;
        EXPECT_EQ(widget->parentWidget()->objectName(), QLatin1String(c.Parent)) << c.Name;
        if (c.Text == nullptr)
            continue;
        // Labels are compared by their text; every other control with a Text in the table is read
        // as a button.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            EXPECT_EQ(label->text(), QString::fromUtf8(c.Text)) << c.Name;
        else
            EXPECT_EQ(qobject_cast<const QAbstractButton*>(widget)->text(), QString::fromUtf8(c.Text)) << c.Name;
    }

    const auto* pages = w.Find<QTabWidget>(QStringLiteral("PageControl1"));
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Datenbanken"));
    EXPECT_EQ(pages->widget(0)->objectName(), QStringLiteral("tsDatenbanken"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Optionen"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("SQL-Test"));
    EXPECT_EQ(pages->currentIndex(), 0);
    // The tab control fills the whole window, from its top-left corner.
    EXPECT_EQ(pages->geometry(), form.rect());

    // The file fields offer configuration files only.
    const QString filter = QStringLiteral("Kladde-Datenbank-Konfigurationsdateien (*.kdbcfg)|*.kdbcfg");
    for (const char* name : {"edSrc", "edDst"}) {
        const auto* edit = w.Find<TFilenameEdit>(QLatin1String(name));
        EXPECT_EQ(edit->Filter(), filter) << name;
        EXPECT_TRUE(edit->isEnabled()) << name;
        EXPECT_TRUE(edit->Filename().isEmpty()) << name;
    }
    const auto* buffer = w.Find<TNumericEdit>(QStringLiteral("edTransactionBuffer"));
    EXPECT_EQ(buffer->text(), QStringLiteral("100"));
    EXPECT_EQ(buffer->MinValue(), 1);
    EXPECT_EQ(buffer->MaxValue(), 100000);
    const auto* memo = w.Find<QPlainTextEdit>(QStringLiteral("mmoCmd"));
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // At start only the connection test and the help can be pressed; the options are not offered.
    EXPECT_TRUE(w.Find<QWidget>(QStringLiteral("btnConnTest"))->isEnabled());
    EXPECT_FALSE(w.Find<QWidget>(QStringLiteral("btnStart"))->isEnabled());
    EXPECT_FALSE(w.Find<QWidget>(QStringLiteral("btnCancel"))->isEnabled());
    EXPECT_TRUE(w.Shown(QStringLiteral("btnHilfe")));
    EXPECT_FALSE(w.Shown(QStringLiteral("btnClose")));
    EXPECT_FALSE(w.TabShown(QStringLiteral("tsOptionen")));
    // With all pupils ticked the selection panel stays hidden on its page; clicking the box
    // further down opens it.
    EXPECT_TRUE(w.Find<QCheckBox>(QStringLiteral("chbxAlle"))->isChecked());
    EXPECT_FALSE(
        w.Find<QWidget>(QStringLiteral("pnlSelektion"))->isVisibleTo(w.Find<QWidget>(QStringLiteral("tsOptionen"))));

    // The status list offers the texts of SelectionStates() in their order, none ticked.
    QStringList states;
    for (const TSelectionState& state : SelectionStates())
        states << state.Text;
    EXPECT_EQ(w.Items(QStringLiteral("clbxStatusAusw")), states);
    EXPECT_TRUE(w.Ticked(QStringLiteral("clbxStatusAusw")).isEmpty());
    EXPECT_TRUE(w.Items(QStringLiteral("chlbxKlassen")).isEmpty());

    // The school years from 2005/06 to three years after this one, each with its first year as key.
    const int lastYear = CurrentCalendarYear() + 3;
    for (const char* name : {"lcbxSjVon", "lcbxSjBis"}) {
        const auto* box = w.Find<QComboBox>(QLatin1String(name));
        ASSERT_EQ(box->count(), lastYear - 2005 + 1) << name;
        EXPECT_EQ(box->itemText(0), QStringLiteral("2005/06")) << name;
        EXPECT_EQ(box->itemData(0).toInt(), 2005) << name;
        EXPECT_EQ(box->itemText(box->count() - 1),
                  QStringLiteral("%1/%2").arg(lastYear).arg((lastYear + 1) % 100, 2, 10, QLatin1Char('0')))
            << name;
        EXPECT_EQ(box->itemData(box->count() - 1).toInt(), lastYear) << name;
        // No year is chosen at start, so the form reports no start or end key.
        EXPECT_EQ(box->currentIndex(), -1) << name;
        EXPECT_TRUE(box->currentText().isEmpty()) << name;
    }
    EXPECT_EQ(form.StartYearKey(), std::nullopt);
    EXPECT_EQ(form.EndYearKey(), std::nullopt);

    // Readable at this size: nothing outside its page, nothing on top of another, also with the
    // selection panel open.
    for (const char* page : {"tsDatenbanken", "tsOptionen", "tsSQLTest", "pnlSelektion"})
        ExpectTidy(w.Find<QWidget>(QLatin1String(page)));
    // The checks above also ran on the hidden tab and closed panel; now the tab is offered and
    // shown and the box clicked as a user would, unticking it so the panel opens.
    form.SetOptionsVisible(true);
    w.ShowTab(QStringLiteral("tsOptionen"));
    QTest::mouseClick(w.Find<QCheckBox>(QStringLiteral("chbxAlle")), Qt::LeftButton, {}, QPoint(8, 8));
    // Asserted so the next checks see the open panel among the other controls of its page.
    ASSERT_TRUE(w.Shown(QStringLiteral("pnlSelektion")));
    ExpectTidy(w.Find<QWidget>(QStringLiteral("tsOptionen")));
    ExpectTidy(w.Find<QWidget>(QStringLiteral("pnlSelektion")));
}

TEST_F(MigrationWindowLayoutTest, TheSqlTestTabOnlyInDebugMode)
{
    // A window is built per mode after the override is set.
    for (const bool debug : {false, true}) {
        SetDebugModeOverride(debug);
        TMigrationWindow w(RunFolder(ScratchDir()));
        w.Show();
        EXPECT_EQ(w.TabShown(QStringLiteral("tsSQLTest")), debug) << debug;
        EXPECT_TRUE(w.TabShown(QStringLiteral("tsDatenbanken")));
        EXPECT_FALSE(w.TabShown(QStringLiteral("tsOptionen")));
        EXPECT_EQ(w.Find<QTabWidget>(QStringLiteral("PageControl1"))->currentIndex(), 0);
    }
}

TEST_F(MigrationWindowLayoutTest, HelpShowsTheTopicOfTheFocusedPart)
{
    // Debug mode on so that the SQL-Test tab, needed by the last case, is offered.
    SetDebugModeOverride(true);
    TMigrationWindow w(RunFolder(ScratchDir()));
    w.Show();
    QWidget* window = &w.Form();

    // F1 goes to the window's handle while the buffer field has the focus, so the field's own
    // topic is expected.
    w.Find<QWidget>(QStringLiteral("edTransactionBuffer"))->setFocus();
    QTest::keyClick(window->windowHandle(), Qt::Key_F1);
    EXPECT_EQ(HelpFragment(), QStringLiteral("transaktionspuffer"));

    // The button takes the focus: the topic of its tab.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Clicking gives the help button the focus, so the topic is that of its tab rather than of the
    // last focused field.
    w.Click(QStringLiteral("btnHilfe"));
    EXPECT_EQ(HelpFragment(), QStringLiteral("migration"));

    // The options tab starts hidden; ShowTab needs it offered.
    w.Form().SetOptionsVisible(true);
    const struct
    {
        const char* Page;
        const char* Focused;
        const char* Fragment;
    } cases[] = {
        {"tsOptionen", "chbxAlle", "optionen"},
        {"tsSQLTest", "edSQL", "sql-test"},
    };
    for (const auto& c : cases) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        w.ShowTab(QLatin1String(c.Page));
        w.Find<QWidget>(QLatin1String(c.Focused))->setFocus();
        QTest::keyClick(window->windowHandle(), Qt::Key_F1);
        EXPECT_EQ(HelpFragment(), QLatin1String(c.Fragment)) << c.Focused;
    }
}

TEST_F(MigrationWindowLayoutTest, TheProgressBarKeepsItsPositionInRange)
{
    TMigrationWindow w(RunFolder(ScratchDir()));
    w.Show();
    TFrm_Migration& form = w.Form();
    const auto* bar = w.Find<QProgressBar>(QStringLiteral("Progress"));
    // Shown is the position read back after setting Max then Position: 11 on 10 gives 10, -1 gives
    // 0, and with Max 0, position 1 reads 0.
    const struct
    {
        int Max;
        int Position;
        int Shown;
    } cases[] = {
        {10, 4, 4}, {10, 11, 10}, {10, -1, 0}, {5000, 100, 100}, {0, 1, 0}, {3, 3, 3},
    };
    for (const auto& c : cases) {
        form.SetProgressMax(c.Max);
        form.SetProgressPosition(c.Position);
        // ProgressMax reports the maximum as set, even 0, while the bar itself keeps a maximum
        // above its minimum.
        EXPECT_EQ(form.ProgressMax(), c.Max) << c.Max << " " << c.Position;
        EXPECT_EQ(form.ProgressPosition(), c.Shown) << c.Max << " " << c.Position;
        // A bar without range would show a busy animation instead of its position.
        EXPECT_GT(bar->maximum(), bar->minimum());
    }
    // A smaller maximum takes the position along.
    form.SetProgressMax(100);
    // 80 exceeds the new maximum, so lowering it to 20 clamps the position to 20.
    form.SetProgressPosition(80);
    form.SetProgressMax(20);
    EXPECT_EQ(form.ProgressPosition(), 20);
}

TEST_F(MigrationWindowLayoutTest, TheHourglassWhileBusy)
{
    TMigrationWindow w(RunFolder(ScratchDir()));
    w.Show();
    // Nothing may have set an override cursor before, or the nullptr checks below would not tell
    // whether SetBusy removed its own.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    w.Form().SetBusy(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // The second true does not stack a cursor: one false clears it, and a further false changes
    // nothing.
    w.Form().SetBusy(true);
    w.Form().SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    w.Form().SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
