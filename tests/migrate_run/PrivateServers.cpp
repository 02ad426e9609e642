/*
 * Drives a private server pair through scripts/test-servers, whose start, stop and resume commands
 * each get the pair's folder FDir. Start names that folder after the temporary path and the test
 * process's id; Stop clears it, which Running reads. Kill takes a server's id from the pid file in
 * that folder. TUsePrivateServers sets KLADDE_TEST_SERVERS to the folder's servers.env and
 * restores the previous value on destruction.
 */
#include "PrivateServers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace {

const char* const ServersVariable = "KLADDE_TEST_SERVERS";

} // namespace

bool TPrivateServers::Script(const QString& Command, QString& Why) const
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(KLADDE_SOURCE_DIR "/scripts/test-servers"), {Command, FDir});
    // Waits three minutes at most; a hung script is killed and Why names the command.
    if (!script.waitForFinished(180000)) {
        script.kill();
        script.waitForFinished();
        Why = QStringLiteral("scripts/test-servers %1 did not end").arg(Command);
        return false;
    }
    Why = QString::fromUtf8(script.readAll());
    return script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

bool TPrivateServers::Start(QString& Why)
{
    FDir = QDir::tempPath() + QStringLiteral("/kladde-servers-%1").arg(QCoreApplication::applicationPid());
    if (Script(QStringLiteral("start"), Why))
        return true;
    // FDir is already set, so Stop removes what the failed start left.
    Stop();
    return false;
}

void TPrivateServers::Stop()
{
    if (FDir.isEmpty())
        return;
    QString why;
    Script(QStringLiteral("stop"), why);
    QDir(FDir).removeRecursively();
    FDir.clear();
}

QString TPrivateServers::EnvFile() const
{
    return FDir + QStringLiteral("/servers.env");
}

void TPrivateServers::Kill(TServer Server) const
{
    QFile file(FDir + (Server == psMariaDB ? QStringLiteral("/mariadb.pid") : QStringLiteral("/firebird.pid")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const pid_t pid = pid_t(file.readAll().trimmed().toLongLong());
    // An empty or unreadable file reads as 0, and 0 or 1 would signal the process group or init.
    if (pid <= 1 || ::kill(pid, SIGKILL) != 0)
        return;
    // The server is the script's grandchild, not ours: it is gone when its process entry is.
    for (int i = 0; i < 300 && ::kill(pid, 0) == 0; ++i) {
        QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
        if (status.open(QIODevice::ReadOnly) && status.readAll().contains(") Z "))
            break;
        QThread::msleep(20);
    }
}

bool TPrivateServers::Resume(QString& Why) const
{
    return Script(QStringLiteral("resume"), Why);
}

TUsePrivateServers::TUsePrivateServers(const TPrivateServers& Servers) : FPrevious(qgetenv(ServersVariable))
{
    qputenv(ServersVariable, Servers.EnvFile().toLocal8Bit());
}

TUsePrivateServers::~TUsePrivateServers()
{
    qputenv(ServersVariable, FPrevious);
}
