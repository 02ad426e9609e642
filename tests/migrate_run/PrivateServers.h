#pragma once

#include <QByteArray>
#include <QString>

// A MariaDB and a Firebird server of a test program's own, started by scripts/test-servers in a
// folder of their own, for tests that kill a server: the servers of the ctest run stay untouched.
class TPrivateServers
{
public:
    enum TServer { psMariaDB, psFirebird };

    // Starts the pair in a new folder below the temporary folder; false with the script's output
    // in Why when that fails.
    bool Start(QString& Why);
    // Stops the pair and removes its folder.
    void Stop();
    bool Running() const { return !FDir.isEmpty(); }
    // The servers file the test support reads (KLADDE_TEST_SERVERS).
    QString EnvFile() const;
    // Kills Server at once (SIGKILL) and waits until it is gone.
    void Kill(TServer Server) const;
    // Starts again, on their ports and with their data, the servers no longer running.
    bool Resume(QString& Why) const;

private:
    bool Script(const QString& Command, QString& Why) const;

    QString FDir;
};

// Points the test support's fresh databases at Servers while it lives.
class TUsePrivateServers
{
public:
    explicit TUsePrivateServers(const TPrivateServers& Servers);
    ~TUsePrivateServers();
    TUsePrivateServers(const TUsePrivateServers&) = delete;
    TUsePrivateServers& operator=(const TUsePrivateServers&) = delete;

private:
    QByteArray FPrevious;
};
