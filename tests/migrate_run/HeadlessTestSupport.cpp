/*
 * Starts the program under test as a child process and reads its results. SetUp copies the built
 * binary into the run's folder; RunProgram launches it with arguments such as those Unattended
 * makes, collects standard error while it runs, hands that to the caller's hook and kills the
 * program at the deadline; SummaryRows then splits standard output into the summary table the
 * tests compare.
 */
#include "HeadlessTestSupport.h"

#include "SchemaTestSupport.h"

#include <QDeadlineTimer>
#include <QFile>

std::string S(const QString& Text)
{
    return Text.toStdString();
}

QHash<QString, QStringList> SummaryRows(const QString& Out)
{
    QHash<QString, QStringList> rows;
    const QStringList lines = Out.split(u'\n');
    for (const QString& line : lines.mid(1)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        // A row is a name of one or more words followed by six fields; lines with fewer than seven
        // fields are skipped. Example: "Summe 10 9 9 1 0 Fehler" gives the name Summe.
        if (fields.size() < 7)
            continue;
        const QString name = fields.mid(0, fields.size() - 6).join(u' ');
        rows.insert(name, fields.mid(fields.size() - 6));
        if (name == QLatin1String("Summe"))
            break;
    }
    return rows;
}

void THeadlessTest::SetUp()
{
    TRunTest::SetUp();
    // The program finds its files beside itself: it runs from the run's folder.
    FProgram = FAppFolder + QStringLiteral("/kladdemig");
    ASSERT_TRUE(QFile::copy(BuildPath(QStringLiteral("bin/kladdemig")), FProgram));
}

TRunResult THeadlessTest::RunProgram(const QStringList& Arguments,
                                     const std::function<void(QProcess&, const QString&)>& OnError, int TimeoutSeconds)
{
    QProcess process;
    process.start(FProgram, Arguments);
    TRunResult result;
    if (!process.waitForStarted(10000))
        return result;
    // Standard input is closed, so the program never waits for input.
    process.closeWriteChannel();
    const QDeadlineTimer deadline(std::chrono::seconds{TimeoutSeconds});
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            result.Hung = true;
            process.kill();
            process.waitForFinished(10000);
            break;
        }
        // Waits at most 100 ms, so the deadline and the hook are checked at least ten times a
        // second.
        process.waitForReadyRead(100);
        result.Err += QString::fromUtf8(process.readAllStandardError());
        if (OnError && process.state() != QProcess::NotRunning)
            OnError(process, result.Err);
    }
    result.Err += QString::fromUtf8(process.readAllStandardError());
    result.Out = QString::fromUtf8(process.readAllStandardOutput());
    // -1 for a crash or a killed program.
    result.ExitCode = process.exitStatus() == QProcess::NormalExit && !result.Hung ? process.exitCode() : -1;
    return result;
}

QStringList THeadlessTest::Unattended(const TTestDatabase& Source, const TTestDatabase& Destination)
{
    return {QStringLiteral("--source"), Source.ConfigFile, QStringLiteral("--destination"), Destination.ConfigFile,
            QStringLiteral("--headless")};
}
