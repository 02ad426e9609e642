#include "ShowVerb.h"

#include "TConnectionFile.h"
#include "TIniFileBytes.h"
#include "TIniSnapshot.h"
#include "TUniConnection.h"
#include "uCrypt.h"
#include "uKladdeConnector.h"

namespace {

// Why the file gives no configuration to show; empty when it gives one.
QString FileProblem(const QString& FileName, const TIniFileBytes& File)
{
    switch (File.Status) {
    case TIniFileBytes::Missing:
        return QStringLiteral("Die Konfigurationsdatei \"%1\" wurde nicht gefunden").arg(FileName);
    case TIniFileBytes::Unreadable:
        return QStringLiteral("Die Konfigurationsdatei \"%1\" kann nicht gelesen werden").arg(FileName);
    case TIniFileBytes::TooLarge:
        return QStringLiteral("Die Konfigurationsdatei \"%1\" ist größer als %2 MB und wird nicht gelesen")
            .arg(FileName)
            .arg(TIniFileBytes::MaxSize / (1024 * 1024));
    case TIniFileBytes::Read: break;
    }
    if (File.Bytes.isEmpty())
        return QStringLiteral("Die Konfigurationsdatei \"%1\" ist leer").arg(FileName);
    return QString();
}

// The password as the verb may show it: never the clear text. What counts is whether the file
// stores one; the fixed passwords the connector supplies for Access files are none of its.
QString PasswordDisplay(const QString& Stored)
{
    if (Stored.isEmpty())
        return QString();
    return TryDecrypt(Stored) ? QStringLiteral("(set)") : QStringLiteral("???");
}

} // namespace

void WriteUtf8Line(QTextStream& Stream, const QString& Text)
{
    Stream.setEncoding(QStringConverter::Utf8);
    Stream << Text << '\n';
    Stream.flush();
}

int ShowConfiguration(const QString& FileName, QTextStream& Out, QTextStream& Err)
{
    // One reading of the bytes: a pipe gives its content only once.
    const TIniFileBytes file = TIniFileBytes::ReadFrom(FileName);
    QString problem = FileProblem(FileName, file);
    const TIniSnapshot ini = TIniSnapshot::FromBytes(file.Bytes);
    if (problem.isEmpty() && !HoldsConnectionSection(ini))
        problem =
            QStringLiteral("Die Konfigurationsdatei \"%1\" enthält keinen Abschnitt [Kladdeconnection]").arg(FileName);
    if (!problem.isEmpty()) {
        WriteUtf8Line(Err, QStringLiteral("Fehler: ") + problem);
        return 1;
    }

    const TConnectionFileValues values = ReadConnectionFile(ini);
    TUniConnection conn;
    TKladdeConnector connector(&conn);
    connector.SetConnectionFile(FileName, values);
    const QStringList lines = {
        QStringLiteral("DBFormat=") + connector.DBFormat(),
        QStringLiteral("DBProviderType=") + DBProviderTypeName(connector.DBProviderType()),
        QStringLiteral("Server=") + connector.Server(),
        QStringLiteral("Port=") + QString::number(connector.Port()),
        QStringLiteral("Database=") + connector.Database(),
        QStringLiteral("Username=") + connector.Username(),
        QStringLiteral("Password=") + PasswordDisplay(values.Password),
        QStringLiteral("Direct=") + (connector.Direct() ? QStringLiteral("1") : QStringLiteral("0")),
        QStringLiteral("Schema=") + connector.Schema(),
    };
    WriteUtf8Line(Out, lines.join(u'\n'));
    return 0;
}
