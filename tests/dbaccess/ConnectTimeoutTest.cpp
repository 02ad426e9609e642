// A database server that accepts the connection and never answers: every provider gives up
// after the connect timeout and names the server and its port.

#include "ConnectTimeout.h"
#include "EUniError.h"
#include "QtPrinters.h"
#include "SilentServer.h"
#include "TUniConnection.h"

#include <gtest/gtest.h>
#include <iterator>
#include <thread>
#include <vector>

namespace {

TEST(ConnectTimeout, AServerThatNeverAnswersFailsNamingServerAndPort)
{
    const TSilentServer Silent;
    ASSERT_NE(Silent.Port(), 0);
    const QString Host = QStringLiteral("127.0.0.1");
    const int Port = Silent.Port();
    const struct
    {
        const char* Provider;
        const char* Database;
    } Cases[] = {
        {"MySQL", "kladde"},
        {"InterBase", "/srv/kladde.fdb"},
        {"SQL Server", "kladde"},
    };
    // The cases wait side by side, each on a thread with a connection of its own.
    QString Messages[std::size(Cases)];
    std::vector<std::thread> Waiting;
    for (size_t I = 0; I < std::size(Cases); ++I)
        Waiting.emplace_back([&, I] {
            TUniConnection Conn;
            Conn.SetProviderName(QString::fromLatin1(Cases[I].Provider));
            Conn.SetServer(Host);
            Conn.SetPort(Port);
            Conn.SetDatabase(QString::fromLatin1(Cases[I].Database));
            Conn.SetUsername(QStringLiteral("kladde"));
            Conn.SetPassword(QStringLiteral("geheim"));
            Conn.SetLoginPrompt(false);
            try {
                Conn.Connect();
                Messages[I] = QStringLiteral("connected");
            } catch (const EUniError& E) {
                Messages[I] = E.Message();
            }
        });
    for (std::thread& Thread : Waiting)
        Thread.join();
    for (size_t I = 0; I < std::size(Cases); ++I)
        EXPECT_TRUE(Messages[I].startsWith(NoAnswerMessage(Host, Port, QString())))
            << Cases[I].Provider << ": " << Messages[I].toStdString();
}

} // namespace
