// The tab "Optionen": what the pupil selection reads from its controls as the user sets them, the
// two buttons of the class list and the panel that the check box shows and hides.

#include "MigrationWindow.h"
#include "ScratchDir.h"
#include "uSourceSelection.h"

#include <QComboBox>
#include <QTest>

namespace {

using MigrationSelectionTest = MigrationWindowTest;

// Every non-empty condition begins with this text; an empty selection gives an empty string
// instead.
const QString Select = QStringLiteral("SELECT $T$.* FROM $T$ WHERE ");

// A window connected to the sample school, at the tab "Optionen" with its panel open.
class TOptionsWindow : public TMigrationWindow
{
public:
    // The order matters: the window is shown and connected before the tab is opened, and unticking
    // "chbxAlle" opens the panel, because Toggle, Choose and SetChecked work on visible controls.
    TOptionsWindow(const QString& Folder, const TSampleDatabases& Databases) : TMigrationWindow(Folder)
    {
        Show();
        Connect(Databases);
        ShowTab(QStringLiteral("tsOptionen"));
        SetChecked(QStringLiteral("chbxAlle"), false);
    }

    // Builds a new TSourceSelection from the form's controls on each call, so the condition
    // reflects the controls at that moment.
    QString Condition()
    {
        TSourceSelection selection;
        selection.BuildSelection(Form());
        return selection.CondSchueler();
    }
};

} // namespace

TEST_F(MigrationSelectionTest, TheChoicesOnTheTabMakeTheSelection)
{
    const QString folder = RunFolder(ScratchDir());
    const TSampleDatabases db(folder);
    QStringList classes;
    {
        // Scoped so this window is gone before the case windows are built; only the class names
        // are kept.
        const TOptionsWindow w(folder, db);
        classes = w.Items(QStringLiteral("chlbxKlassen"));
    }
    // At least three classes, since the cases use classes[2].
    ASSERT_GE(classes.size(), 3);
    QStringList allStates;
    for (const TSelectionState& state : SelectionStates())
        allStates << state.Text;

    // Cases name what is ticked and chosen and the condition expected. Ticking classes[2] then
    // classes[0] still yields them in list order, classes[0] first. Ticking every state, or
    // "btnAlleEin", yields no condition. Years use the first year of the chosen text: "2019/20"
    // gives ">= 2019", "2020/21" to "2021/22" gives "BETWEEN 2020 AND 2021", and a single year
    // starts with a space.
    const struct
    {
        const char* Case;
        QStringList States;
        QStringList Classes;
        bool AllClasses;
        QString From;
        QString To;
        bool ClearFrom;
        QString Condition; // empty: no selection
    } cases[] = {
        {"nothing chosen", {}, {}, false, {}, {}, false, {}},
        {"two states",
         {QStringLiteral("Abgänger"), QStringLiteral("Aktiv")},
         {},
         false,
         {},
         {},
         false,
         QStringLiteral("Schueler.Status IN (2,9)")},
        {"all states", allStates, {}, false, {}, {}, false, {}},
        {"two classes",
         {},
         {classes[2], classes[0]},
         false,
         {},
         {},
         false,
         QStringLiteral("Schueler.Klasse IN ('%1','%2')").arg(classes[0], classes[2])},
        {"all classes", {}, {}, true, {}, {}, false, {}},
        {"state, class and last year",
         {QStringLiteral("Extern")},
         {classes[1]},
         false,
         {},
         QStringLiteral("2010/11"),
         false,
         QStringLiteral("Schueler.Status IN (6) AND Schueler.Klasse IN ('%1') AND  AktSchuljahr <= 2010")
             .arg(classes[1])},
        {"first year only",
         {},
         {},
         false,
         QStringLiteral("2019/20"),
         {},
         false,
         QStringLiteral(" AktSchuljahr >= 2019")},
        {"both years",
         {},
         {},
         false,
         QStringLiteral("2020/21"),
         QStringLiteral("2021/22"),
         false,
         QStringLiteral(" AktSchuljahr BETWEEN 2020 AND 2021")},
        {"first year chosen and emptied again", {}, {}, false, QStringLiteral("2020/21"), {}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // A fresh window for each case, so no ticks or choices carry over.
        TOptionsWindow w(folder, db);
        for (const QString& state : c.States)
            w.Toggle(QStringLiteral("clbxStatusAusw"), state);
        for (const QString& klasse : c.Classes)
            w.Toggle(QStringLiteral("chlbxKlassen"), klasse);
        if (c.AllClasses)
            w.Click(QStringLiteral("btnAlleEin"));
        if (!c.From.isEmpty())
            w.Choose(QStringLiteral("lcbxSjVon"), c.From);
        if (!c.To.isEmpty())
            w.Choose(QStringLiteral("lcbxSjBis"), c.To);
        // Clearing the first year with Delete after choosing it removes the year from the
        // condition again.
        if (c.ClearFrom) {
            auto* box = w.Find<QComboBox>(QStringLiteral("lcbxSjVon"));
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Delete);
            EXPECT_TRUE(box->currentText().isEmpty());
        }
        EXPECT_EQ(w.Condition(), c.Condition.isEmpty() ? QString() : Select + c.Condition);
    }
}

TEST_F(MigrationSelectionTest, AlleEinAndAlleAusTickEveryClass)
{
    const QString folder = RunFolder(ScratchDir());
    const TSampleDatabases db(folder);
    TOptionsWindow w(folder, db);
    const QStringList classes = w.Items(QStringLiteral("chlbxKlassen"));
    ASSERT_GE(classes.size(), 2);

    // One class is ticked first, so "btnAlleEin" must tick the rest; Ticked and Items both list in
    // list order, so they compare equal.
    w.Toggle(QStringLiteral("chlbxKlassen"), classes[1]);
    w.Click(QStringLiteral("btnAlleEin"));
    EXPECT_EQ(w.Ticked(QStringLiteral("chlbxKlassen")), classes);
    w.Click(QStringLiteral("btnAlleAus"));
    EXPECT_TRUE(w.Ticked(QStringLiteral("chlbxKlassen")).isEmpty());
    // A second "btnAlleAus" on an empty list leaves it empty.
    w.Click(QStringLiteral("btnAlleAus"));
    EXPECT_TRUE(w.Ticked(QStringLiteral("chlbxKlassen")).isEmpty());
    w.Click(QStringLiteral("btnAlleEin"));
    EXPECT_EQ(w.Ticked(QStringLiteral("chlbxKlassen")), classes);
}

TEST_F(MigrationSelectionTest, TheCheckBoxShowsAndHidesThePanelAndTheChoicesStay)
{
    const QString folder = RunFolder(ScratchDir());
    const TSampleDatabases db(folder);
    TOptionsWindow w(folder, db);
    EXPECT_TRUE(w.Shown(QStringLiteral("pnlSelektion")));
    w.Toggle(QStringLiteral("clbxStatusAusw"), QStringLiteral("Aktiv"));

    // Ticking "chbxAlle" hides the panel.
    w.SetChecked(QStringLiteral("chbxAlle"), true);
    EXPECT_FALSE(w.Shown(QStringLiteral("pnlSelektion")));
    // The check box is not consulted: what was ticked while the panel was open still selects.
    EXPECT_EQ(w.Condition(), Select + QStringLiteral("Schueler.Status IN (2)"));

    w.SetChecked(QStringLiteral("chbxAlle"), false);
    EXPECT_TRUE(w.Shown(QStringLiteral("pnlSelektion")));
    // Opened again, the panel still shows the earlier tick.
    EXPECT_EQ(w.Ticked(QStringLiteral("clbxStatusAusw")), QStringList{QStringLiteral("Aktiv")});
}
