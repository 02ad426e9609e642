#include "Console.h"
#include "Form_MessageList.h"
#include "GermanTranslations.h"
#include "HeadlessRun.h"
#include "TApplication.h"
#include "TCommandLine.h"
#include "TDialogNotifier.h"
#include "TProgramObjects.h"
#include "uTransactionHandler_UniDAC.h"
#include "utils.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

QStringList Arguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int RunWindow(int argc, char** argv, const TCommandLine& Line)
{
    TApplication app(argc, argv);
    InstallGermanTranslations(app);
    TDialogNotifier notifier;
    SetUserNotifier(&notifier);
    SetErrorLogViewer(&TFrm_MessageList::ShowLines);

    const TProgramObjects programObjects;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Migrationsprogramm für Kladde (Vers. %1)").arg(GetAppVersionText()));
    window.setFixedSize(509, 439);
    window.show();
    const int result = app.exec();

    SetUserNotifier(nullptr);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const TCommandLine line = TCommandLine::Parse(Arguments(argc, argv));
    if (line.Help) {
        WriteStdOut(TCommandLine::Usage());
        return 0;
    }
    if (!line.Error.isEmpty()) {
        WriteStdErr(QStringLiteral("Fehler: ") + line.Error + QStringLiteral("\n\n") + TCommandLine::Usage());
        return 2;
    }
    if (line.Headless) {
        QCoreApplication app(argc, argv);
        return RunHeadless(line);
    }
    return RunWindow(argc, argv, line);
}
