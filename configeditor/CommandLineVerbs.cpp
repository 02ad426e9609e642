#include "CommandLineVerbs.h"

#include "ShowVerb.h"
#include "uCrypt.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

const QString EncryptVerb = QStringLiteral("--encrypt");
const QString DecryptVerb = QStringLiteral("--decrypt");
const QString ShowVerb = QStringLiteral("--show");

bool IsHelp(const QString& Argument)
{
    return Argument == QLatin1String("--help") || Argument == QLatin1String("-h");
}

bool IsVerb(const QString& Argument)
{
    return Argument == EncryptVerb || Argument == DecryptVerb || Argument == ShowVerb;
}

// What is wrong with the arguments, or the empty text. Never repeats an argument that may be a
// password: a text after --encrypt or --decrypt is not quoted.
QString ArgumentProblem(const QStringList& Args)
{
    const QString& first = Args.first();
    if (first == EncryptVerb || first == DecryptVerb) {
        if (Args.size() > 1)
            return QStringLiteral("%1 liest von der Standardeingabe und nimmt keine weiteren Argumente").arg(first);
        return QString();
    }
    if (first == ShowVerb) {
        if (Args.size() < 2)
            return QStringLiteral("Zu --show fehlt der Name der Konfigurationsdatei");
        if (Args.size() > 2)
            return QStringLiteral("--show nimmt nur den Namen einer Konfigurationsdatei");
        return QString();
    }
    for (const QString& argument : Args) {
        if (IsVerb(argument))
            return QStringLiteral("%1 muss das erste Argument sein").arg(argument);
        if (argument.startsWith(u'-'))
            return QStringLiteral("Unbekanntes Argument: %1").arg(argument);
    }
    if (Args.size() > 1)
        return QStringLiteral("Es kann nur eine Konfigurationsdatei geöffnet werden");
    return QString();
}

// One line of UTF-8 from In without its line end (LF or CR LF) and without a byte-order mark in
// front; the empty text at the end of input; nullopt when the bytes are no UTF-8.
std::optional<QString> ReadUtf8Line(QIODevice& In)
{
    QByteArray line = In.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(line);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

int Encrypt(QIODevice& In, QTextStream& Out, QTextStream& Err)
{
    const std::optional<QString> clear = ReadUtf8Line(In);
    // Enciphering the replacement characters would store a password other than the one typed.
    if (!clear) {
        WriteUtf8Line(Err, QStringLiteral("Fehler: Die Eingabe ist kein UTF-8-Text; das Passwort wird nicht "
                                          "verschlüsselt"));
        return 1;
    }
    WriteUtf8Line(Out, Encrypt(*clear));
    return 0;
}

int Decrypt(QIODevice& In, QTextStream& Out)
{
    const std::optional<QString> stored = ReadUtf8Line(In);
    const std::optional<QString> clear = stored ? TryDecrypt(*stored) : std::nullopt;
    WriteUtf8Line(Out, clear.value_or(QStringLiteral("???")));
    return clear ? 0 : 1;
}

} // namespace

QString CommandLineUsage()
{
    return QStringLiteral(
        "Aufruf: kladdecfg [DATEI.kdbcfg]\n"
        "        kladdecfg --encrypt | --decrypt | --show DATEI.kdbcfg | --help\n"
        "\n"
        "Ohne Argumente öffnet das Programm sein Fenster, mit einer Konfigurationsdatei öffnet es\n"
        "diese darin. Die folgenden Aufrufe brauchen kein Fenster:\n"
        "\n"
        "  --encrypt            liest ein Passwort als eine Zeile UTF-8-Text von der Standardeingabe\n"
        "                       und schreibt es verschlüsselt, wie es unter \"Password\" steht\n"
        "  --decrypt            liest einen verschlüsselten Wert als eine Zeile von der Standardeingabe\n"
        "                       und schreibt das Passwort; \"???\", wenn er sich nicht entschlüsseln lässt\n"
        "  --show DATEI         schreibt, was das Migrationsprogramm aus der Konfigurationsdatei liest,\n"
        "                       ohne zu verbinden; das Passwort nie im Klartext\n"
        "  --help               diese Hilfe\n"
        "\n"
        "Rückgabewerte: 0 erledigt, 1 Eingabe oder Konfigurationsdatei nicht verwendbar,\n"
        "2 falscher Aufruf oder --help (es wurde nichts getan).\n");
}

std::optional<int> RunCommandLineVerb(const QStringList& Args, QIODevice& In, QTextStream& Out, QTextStream& Err)
{
    if (Args.isEmpty())
        return std::nullopt;
    // Help wins wherever it stands: who asks for it wants no other outcome. Like a wrong call it
    // does nothing, so a script that runs the program with it does not go on as if it had.
    if (std::any_of(Args.begin(), Args.end(), IsHelp)) {
        Out.setEncoding(QStringConverter::Utf8);
        Out << CommandLineUsage();
        Out.flush();
        return 2;
    }
    if (const QString problem = ArgumentProblem(Args); !problem.isEmpty()) {
        Err.setEncoding(QStringConverter::Utf8);
        Err << QStringLiteral("Fehler: ") << problem << QStringLiteral("\n\n") << CommandLineUsage();
        Err.flush();
        return 2;
    }
    const QString& verb = Args.first();
    if (verb == EncryptVerb)
        return Encrypt(In, Out, Err);
    if (verb == DecryptVerb)
        return Decrypt(In, Out);
    if (verb == ShowVerb)
        return ShowConfiguration(Args.at(1), Out, Err);
    return std::nullopt;
}
