// The configuration editor's program started with command-line verbs and no display.

#include "CommandLineVerbs.h"
#include "uCrypt.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Result of one run. ExitCode keeps -1 when the program did not start or did not end normally, so
// the caller's exit-code check fails on top of the failure already recorded.
struct TProgramRun
{
    int ExitCode = -1;
    QByteArray Output;
    QByteArray Errors;
};

// Runs the program with Input on its standard input and no display of any kind to open a window on.
TProgramRun RunProgram(const QStringList& Args, const QByteArray& Input)
{
    // Removing these three variables leaves the child with no platform choice and no X11 or
    // Wayland display, so a verb that needed a window could not get one.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KLADDE_BINARY_DIR "/bin/kladdecfg"), Args);
    TProgramRun run;
    if (!program.waitForStarted(60000)) {
        ADD_FAILURE() << "kladdecfg did not start";
        return run;
    }
    // Closing the write channel after the input ends the child's standard input, so a verb that
    // reads it to the end returns instead of waiting.
    program.write(Input);
    program.closeWriteChannel();
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "kladdecfg did not end normally";
        return run;
    }
    run.ExitCode = program.exitCode();
    run.Output = program.readAllStandardOutput();
    run.Errors = program.readAllStandardError();
    return run;
}

} // namespace

// Help goes to standard output. A wrong call puts its error, a blank line and the usage on
// standard error. All four cases end with exit code 2.
TEST(ProgramCall, HelpAndWrongCallsNeedNoDisplay)
{
    const QByteArray usage = CommandLineUsage().toUtf8();
    const struct
    {
        QStringList Args;
        int ExitCode;
        QByteArray Output;
        QByteArray Errors;
    } cases[] = {
        {{"--help"}, 2, usage, ""},
        {{"-h"}, 2, usage, ""},
        {{"--unbekannt"}, 2, "", "Fehler: Unbekanntes Argument: --unbekannt\n\n" + usage},
        {{"--show"}, 2, "", "Fehler: Zu --show fehlt der Name der Konfigurationsdatei\n\n" + usage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.join(u' ').toStdString());
        const TProgramRun run = RunProgram(c.Args, QByteArray());
        EXPECT_EQ(run.ExitCode, c.ExitCode);
        EXPECT_EQ(run.Output.toStdString(), c.Output.toStdString());
        EXPECT_EQ(run.Errors.toStdString(), c.Errors.toStdString());
    }
}

TEST(ProgramCall, EncryptReadsUtf8FromStandardInput)
{
    // The literal is split because \x9Fe would be read as a single hex escape. The bytes are the
    // UTF-8 form of the text that Decrypt is expected to give back.
    const TProgramRun stored = RunProgram({QStringLiteral("--encrypt")}, "Gr\xC3\xBC\xC3\x9F"
                                                                         "e\n");
    EXPECT_EQ(stored.ExitCode, 0);
    EXPECT_TRUE(stored.Errors.isEmpty()) << stored.Errors.toStdString();
    ASSERT_TRUE(stored.Output.endsWith('\n'));
    // The encrypted text ends in one newline, which chopped(1) drops before decrypting.
    EXPECT_EQ(Decrypt(QString::fromLatin1(stored.Output.chopped(1))), QStringLiteral("Grüße"));

    const TProgramRun clear = RunProgram({QStringLiteral("--decrypt")}, stored.Output);
    EXPECT_EQ(clear.ExitCode, 0);
    EXPECT_EQ(clear.Output.toStdString(), "Gr\xC3\xBC\xC3\x9F"
                                          "e\n");

    // The same word as single-byte Latin-1 is not valid UTF-8, so the program exits 1 and writes
    // nothing to standard output.
    const TProgramRun refused = RunProgram({QStringLiteral("--encrypt")}, "Gr\xFC\xDF"
                                                                          "e\n");
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_TRUE(refused.Output.isEmpty()) << refused.Output.toStdString();
    EXPECT_EQ(refused.Errors.toStdString(),
              "Fehler: Die Eingabe ist kein UTF-8-Text; das Passwort wird nicht verschl\xC3\xBCsselt\n");

    const TProgramRun undecipherable = RunProgram({QStringLiteral("--decrypt")}, "geheim\n");
    EXPECT_EQ(undecipherable.ExitCode, 1);
    EXPECT_EQ(undecipherable.Output.toStdString(), "???\n");
}
