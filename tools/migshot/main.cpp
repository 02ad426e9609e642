// Developer tool: shows the migration program's main window at one of its tabs and saves a
// picture of it as it appears on the screen.
//   kladde-migshot OUT.png datenbanken|optionen|sql-test [SOURCE DESTINATION]
// SOURCE and DESTINATION are typed into the two file fields (no run starts). The tab "Optionen"
// is shown with its selection panel open and a few classes; "SQL-Test" with debug mode on.
// Message boxes are not shown. Needs a display (xvfb-run on a machine without one).

#include "Form_Migration.h"
#include "Platform.h"
#include "TDialogs.h"
#include "TFilenameEdit.h"
#include "TProgramObjects.h"
#include "WindowShot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>

#include <cstdio>

namespace {

void Tick(QListWidget* List, const QStringList& Texts)
{
    for (int i = 0; i < List->count(); ++i)
        if (Texts.contains(List->item(i)->text()))
            List->item(i)->setCheckState(Qt::Checked);
}

void ShowOptions(TFrm_Migration& Form)
{
    Form.SetOptionsVisible(true);
    for (int grade = 5; grade <= 10; ++grade)
        for (const char* section : {"a", "b", "c", "d"})
            Form.AddClass(QString::number(grade) + QLatin1String(section));
    Tick(Form.findChild<QListWidget*>(QStringLiteral("chlbxKlassen")), {QStringLiteral("5a"), QStringLiteral("5b")});
    Tick(Form.findChild<QListWidget*>(QStringLiteral("clbxStatusAusw")), {QStringLiteral("Aktiv")});
    auto* alle = Form.findChild<QCheckBox*>(QStringLiteral("chbxAlle"));
    alle->setChecked(false);
    Form.chbxAlleClick();
    auto* von = Form.findChild<QComboBox*>(QStringLiteral("lcbxSjVon"));
    von->setCurrentIndex(von->findText(QStringLiteral("2020/21")));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QStringList tabs = {QStringLiteral("datenbanken"), QStringLiteral("optionen"), QStringLiteral("sql-test")};
    if (args.size() < 2 || !tabs.contains(args[1])) {
        std::fputs("usage: kladde-migshot OUT.png datenbanken|optionen|sql-test [SOURCE DESTINATION]\n", stderr);
        return 2;
    }
    const QString tab = args[1];
    TDialogs::SetTestMode(true);
    SetDebugModeOverride(tab == QLatin1String("sql-test"));

    const TProgramObjects programObjects;
    TFrm_Migration form;
    if (args.size() >= 4) {
        form.findChild<TFilenameEdit*>(QStringLiteral("edSrc"))->SetFilename(args[2]);
        form.findChild<TFilenameEdit*>(QStringLiteral("edDst"))->SetFilename(args[3]);
    }
    form.show();
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (tab == QLatin1String("optionen")) {
        ShowOptions(form);
        pages->setCurrentWidget(form.findChild<QWidget*>(QStringLiteral("tsOptionen")));
    } else if (tab == QLatin1String("sql-test")) {
        pages->setCurrentWidget(form.findChild<QWidget*>(QStringLiteral("tsSQLTest")));
    }

    return SaveWindowShot(app, form, args.first());
}
