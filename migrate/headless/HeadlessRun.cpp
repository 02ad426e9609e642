#include "HeadlessRun.h"

#include "Console.h"
#include "Exception.h"
#include "TCommandLine.h"
#include "THeadlessFront.h"
#include "TMigrationRun.h"
#include "TProgramObjects.h"
#include "TRichEdit.h"
#include "TRunSummary.h"
#include "TUserNotifier.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace {

// The messages of the code below the run (the updater, a debug notice) on standard error.
class TConsoleNotifier : public TUserNotifier
{
public:
    void Notify(const QString& Text, TNoticeKind Kind) override
    {
        TMsgDlgType type = mtInformation;
        if (Kind == nkError)
            type = mtError;
        else if (Kind == nkWarning)
            type = mtWarning;
        WriteStdErr(THeadlessFront::KindPrefix(type) + Text + u'\n');
    }
};

int Fail(const QString& Message)
{
    WriteStdErr(THeadlessFront::KindPrefix(mtError) + Message + u'\n');
    return ExitCannotStart;
}

// TestConnections on a thread of its own while this one watches for Ctrl+C: a client library
// waiting for its server hears no signal until its connect timeout. On a cancel request the
// program ends here, as nothing has been written yet and the waiting thread still uses the run.
bool TestConnectionsUnlessCancelled(TMigrationRun& Run, const TCommandLine& Line)
{
    std::atomic<bool> done{false};
    bool result = false;
    std::exception_ptr failure;
    std::thread connecting([&] {
        try {
            result = Run.TestConnections(Line.SourceFile, Line.DestinationFile);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    while (!done) {
        if (CancelRequested()) {
            WriteStdErr(QStringLiteral(
                "Abbruch angefordert: der Verbindungsaufbau wird nicht abgewartet, die Migration beginnt nicht.\n"));
            EndProgramNow(ExitCancelled);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    connecting.join();
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

} // namespace

int RunHeadless(const TCommandLine& Line, TRunStats* Stats)
{
    TConsoleNotifier notifier;
    TUserNotifier* previousNotifier = SetUserNotifier(&notifier);
    struct TRestoreNotifier
    {
        TUserNotifier* Previous;
        ~TRestoreNotifier() { SetUserNotifier(Previous); }
    } restoreNotifier{previousNotifier};

    const TProgramObjects programObjects;
    THeadlessFront front;
    TMigrationRun run(front);
    front.SetRun(&run);
    // The stand-in of the window's hidden rich-text control: RTF values become plain text alike.
    TRichEdit richEdit;
    SQLUpdIns()->SetRichEdit(&richEdit);
    const TProgramDataModule dataModule;
    run.SetFirstArgument(Line.FirstArgument);
    run.SetBatchWrites(!Line.RowByRow);

    if (const QString problem = Line.FileProblem(); !problem.isEmpty())
        return Fail(problem);
    try {
        run.LoadTableList();
    } catch (const Exception& E) {
        return Fail(E.Message());
    }
    if (run.TblList().isEmpty()) {
        const QString list = run.TableListPath();
        return Fail(QFile::exists(list) ? QStringLiteral("Die Tabellenliste \"%1\" enthält keine Zeile").arg(list)
                                        : QStringLiteral("Die Datei \"Migration_Tabellen.txt\" wurde nicht gefunden"));
    }
    run.SetAuto(true);
    InstallCancelHandler();
    if (!TestConnectionsUnlessCancelled(run, Line))
        return ExitCannotStart;
    // Put back in front of a handler the client libraries installed while connecting.
    ReinstallCancelHandler();
    try {
        run.RunMigration();
    } catch (const Exception& E) {
        WriteStdErr(THeadlessFront::KindPrefix(mtError) + E.Message() + u'\n');
    }
    SQLUpdIns()->SetRichEdit(nullptr);
    WriteStdOut(RunSummaryText(run.Stats()));
    if (Stats)
        *Stats = run.Stats();
    return RunExitCode(run.Stats());
}
