#include "ConnectTimeout.h"

QString NoAnswerMessage(const QString& Server, int Port, const QString& Detail)
{
    QString Text = QStringLiteral("Der Datenbankserver %1 an Port %2 antwortet nicht (Verbindungsaufbau nach %3 "
                                  "Sekunden abgebrochen)")
                       .arg(Server)
                       .arg(Port)
                       .arg(ConnectTimeoutSeconds);
    if (!Detail.isEmpty())
        Text += QStringLiteral(": ") + Detail;
    return Text;
}

bool RanIntoConnectTimeout(qint64 ElapsedMs)
{
    // The client libraries count whole seconds and may give up a little early.
    return ElapsedMs >= (ConnectTimeoutSeconds - 1) * 1000;
}
