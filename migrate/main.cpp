/*
 * Program entry: parses the arguments, then prints the usage, reports an argument error, runs
 * without a window under a core application, or opens the migration window. An unattended run with
 * a window still returns the exit code derived from the run's statistics, not the event loop's
 * result, so both kinds of run end with the same codes.
 */
#include "Console.h"
#include "Form_MessageList.h"
#include "Form_Migration.h"
#include "GermanTranslations.h"
#include "HeadlessRun.h"
#include "Platform.h"
#include "TApplication.h"
#include "TCommandLine.h"
#include "TDialogNotifier.h"
#include "TDialogs.h"
#include "TMigrationRun.h"
#include "TProgramObjects.h"
#include "TRunSummary.h"
#include "uTransactionHandler_UniDAC.h"

#include <QCoreApplication>

namespace {

// argv[0], the program path, is skipped; each argument is decoded with the local 8-bit encoding.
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
    // A local object whose destructor runs on every return path, the early ExitCannotStart
    // included. Being declared after the notifier, it is destroyed first, so the global pointers
    // are cleared before the notifier they point to is gone.
    struct TUninstall
    {
        ~TUninstall()
        {
            SetErrorLogViewer(nullptr);
            SetUserNotifier(nullptr);
        }
    } uninstall;

    if (Line.Unattended()) {
        // Only for an unattended run does a problem with the given files end the program before
        // the window opens, after a dialog and with ExitCannotStart.
        if (const QString problem = Line.FileProblem(); !problem.isEmpty()) {
            TDialogs::MessageDlg(problem, mtError, mbOK);
            return ExitCannotStart;
        }
    }

    const TProgramObjects programObjects;
    TFrm_Migration window;
    window.SetSrcCfg(Line.SourceFile);
    window.SetDstCfg(Line.DestinationFile);
    window.Run().SetFirstArgument(Line.FirstArgument);
    const TProgramDataModule dataModule;
    window.show();
    // The window forwards the given files and first argument to the form and its run before it is
    // shown, since the form reads them when it is shown.
    const int result = app.exec();
    // An unattended run reports how it went, as the run without a window does.
    return Line.Unattended() ? RunExitCode(window.Run().Stats()) : result;
}

} // namespace

int main(int argc, char** argv)
{
    SwitchOffCoreDumps();
    const TCommandLine line = TCommandLine::Parse(Arguments(argc, argv));
    if (line.Help) {
        WriteStdOut(TCommandLine::Usage());
        return 0;
    }
    // An argument error goes to standard error followed by the usage, with exit code 2.
    if (!line.Error.isEmpty()) {
        WriteStdErr(QStringLiteral("Fehler: ") + line.Error + QStringLiteral("\n\n") + TCommandLine::Usage());
        return 2;
    }
    // The run without a window needs only a core application, not a GUI one.
    if (line.Headless) {
        QCoreApplication app(argc, argv);
        return RunHeadless(line);
    }
    return RunWindow(argc, argv, line);
}
