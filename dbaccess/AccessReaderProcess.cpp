/*
 * Runs the Access reader as a child process and turns its outcome into a normal return or an
 * EUniError. ReadAccessFileCopy starts the reader found beside the running program with both
 * paths, then polls its standard output while it runs; TReaderOutput sorts those bytes into
 * progress dots and one failure line. Each batch holding a dot restarts the stall deadline, so
 * only silence ends the child early. After the exit, code 0 returns, a reported failure is
 * rethrown with its own code, and anything else counts as a damaged file.
 */
#include "AccessReaderProcess.h"

#include "EUniError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

[[noreturn]] void Fail(const QString& Path, const QString& Reason, int Code = 0)
{
    throw EUniError(QStringLiteral("Access-Datei kann nicht gelesen werden: %1: %2").arg(Path, Reason), Code);
}

// The reader program lies beside the running program.
QString ReaderProgram()
{
#ifdef Q_OS_WIN
    const QString Name = QStringLiteral("kladde-accessread.exe");
#else
    const QString Name = QStringLiteral("kladde-accessread");
#endif
    // Without an application object, the folder comes from the process's own executable link under
    // /proc.
    const QString Folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return QDir(Folder).filePath(Name);
}

// The reader's channel: a '.' per step of progress; a failure as "!<code>\t<message>".
class TReaderOutput
{
public:
    // Takes what arrived; whether it held progress.
    bool Take(const QByteArray& Bytes)
    {
        bool Progress = false;
        for (const char C : Bytes) {
            // From the first '!' on, every byte is kept as failure text, even across several
            // reads, and later dots no longer count as progress.
            if (C == '!')
                FFailed = true;
            if (FFailed)
                FFailure += C;
            else if (C == '.')
                Progress = true;
        }
        return Progress;
    }

    // The failure the reader reported; false when it reported none.
    bool Failure(QString& Message, int& Code) const
    {
        if (!FFailed)
            return false;
        // For "!42\tno table" the '!' is dropped, Code becomes 42 and Message "no table".
        const QByteArray Line = FFailure.mid(1).trimmed();
        const qsizetype Tab = Line.indexOf('\t');
        Code = Line.left(Tab).toInt();
        Message = QString::fromUtf8(Line.mid(Tab + 1));
        return true;
    }

private:
    bool FFailed = false;
    QByteArray FFailure;
};

} // namespace

void ReadAccessFileCopy(const QString& AccessPath, const QString& CopyPath)
{
    const QString Program = ReaderProgram();
    if (!QFileInfo(Program).isExecutable())
        Fail(AccessPath, QStringLiteral("das Leseprogramm \"%1\" fehlt").arg(QDir::toNativeSeparators(Program)));
    QProcess Reader;
    Reader.setProgram(Program);
    Reader.setArguments({AccessPath, CopyPath});
    Reader.setStandardInputFile(QProcess::nullDevice());
    // libmdb's warnings about a damaged file; the reader reports the failure itself.
    Reader.setStandardErrorFile(QProcess::nullDevice());
    Reader.start();
    if (!Reader.waitForStarted())
        Fail(AccessPath, QStringLiteral("das Leseprogramm \"%1\" startet nicht: %2")
                             .arg(QDir::toNativeSeparators(Program), Reader.errorString()));

    TReaderOutput Output;
    QDeadlineTimer Stall(StallSeconds * 1000);
    while (Reader.state() != QProcess::NotRunning) {
        // Waiting at most 250 ms lets the stall deadline be checked even while the reader writes
        // nothing.
        Reader.waitForReadyRead(250);
        if (Output.Take(Reader.readAllStandardOutput()))
            Stall.setRemainingTime(StallSeconds * 1000);
        if (Stall.hasExpired()) {
            Reader.kill();
            Reader.waitForFinished(-1);
            Fail(AccessPath, QStringLiteral("Datei ist beschädigt (kein Fortschritt beim Lesen seit %1 Sekunden)")
                                 .arg(StallSeconds));
        }
    }
    // Output that came between the last read and the exit is still taken, so a failure line
    // written just before ending is not lost.
    Output.Take(Reader.readAllStandardOutput());
    QString Message;
    int Code = 0;
    if (Reader.exitStatus() == QProcess::NormalExit && Reader.exitCode() == 0)
        return;
    // A crash, or a nonzero exit without a failure line, falls through to the general message.
    if (Reader.exitStatus() == QProcess::NormalExit && Output.Failure(Message, Code))
        throw EUniError(Message, Code);
    Fail(AccessPath, QStringLiteral("Datei ist beschädigt"));
}
