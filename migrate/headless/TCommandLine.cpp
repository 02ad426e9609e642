/*
 * Turns the program's arguments into a TCommandLine in one left-to-right pass that stops at the
 * first error, then checks how the options fit together. Parse reports through the Error field and
 * never throws. FileProblem is a separate step that looks at the named files on disk. Each file is
 * opened through ReadConnectionFile only after it is known to exist and be readable.
 */
#include "TCommandLine.h"

#include "TConnectionFile.h"

#include <QFileInfo>

namespace {

const QString SourceOption = QStringLiteral("--source");
const QString DestinationOption = QStringLiteral("--destination");

QString ConfigFileProblem(const QString& File)
{
    const QFileInfo info(File);
    // The checks run from general to specific, so a missing file is reported as missing, not as
    // unreadable.
    if (!info.exists())
        return QStringLiteral("Die Konfigurationsdatei \"%1\" wurde nicht gefunden").arg(File);
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("Die Konfigurationsdatei \"%1\" kann nicht gelesen werden").arg(File);
    // An empty, cut, binary or hand-written file without a known system would only fail later,
    // when connecting, with a message that names no file.
    if (ReadConnectionFile(File).ProviderTypeOfName() == dbpUndefined)
        return QStringLiteral("Die Konfigurationsdatei \"%1\" nennt kein bekanntes Datenbanksystem (ProviderName "
                              "im Abschnitt [Kladdeconnection])")
            .arg(File);
    return QString();
}

} // namespace

TCommandLine TCommandLine::Parse(const QStringList& Arguments)
{
    TCommandLine line;
    if (!Arguments.isEmpty())
        line.FirstArgument = Arguments.first();
    // The loop ends as soon as Error is set, so only the first bad argument is reported.
    for (qsizetype i = 0; i < Arguments.size() && line.Error.isEmpty(); ++i) {
        QString argument = Arguments[i];
        // Skipped only at position 0; anywhere else it falls through to the unknown-argument
        // error, since it does not start with "--".
        if (i == 0 && argument == QLatin1String("-ek632"))
            continue;
        QString value;
        bool hasValue = false;
        // Only "--" arguments split at "=": "--source=a.kdbcfg" gives the name "--source" and the
        // value "a.kdbcfg". A flag written with "=" fails the no-value tests below and ends as
        // unknown.
        if (const qsizetype eq = argument.indexOf(u'='); argument.startsWith(QLatin1String("--")) && eq > 0) {
            value = argument.mid(eq + 1);
            argument.truncate(eq);
            hasValue = true;
        }
        if (argument == SourceOption || argument == DestinationOption) {
            if (!hasValue) {
                if (i + 1 >= Arguments.size()) {
                    line.Error = QStringLiteral("Zu %1 fehlt der Name der Konfigurationsdatei").arg(argument);
                    break;
                }
                // The next argument is taken as the value even when it starts with "--", and the
                // loop then steps past it.
                value = Arguments[++i];
            }
            (argument == SourceOption ? line.SourceFile : line.DestinationFile) = value;
        } else if (argument == QLatin1String("--headless") && !hasValue) {
            line.Headless = true;
        } else if (argument == QLatin1String("--row-by-row") && !hasValue) {
            line.RowByRow = true;
        } else if ((argument == QLatin1String("--help") || argument == QLatin1String("-h")) && !hasValue) {
            line.Help = true;
        } else {
            // Quotes the argument as given, with its "=value" part, not the cut name.
            line.Error = QStringLiteral("Unbekanntes Argument: %1").arg(Arguments[i]);
        }
    }
    // Exactly one of the two files is an error, while neither is allowed.
    if (line.Error.isEmpty() && line.SourceFile.isEmpty() != line.DestinationFile.isEmpty())
        line.Error = QStringLiteral("--source und --destination gehören zusammen");
    // Reached only when the pairing check passed, so here both files are missing.
    if (line.Error.isEmpty() && line.Headless && !line.Unattended())
        line.Error = QStringLiteral("--headless braucht --source und --destination");
    return line;
}

QString TCommandLine::FileProblem() const
{
    // An empty name is skipped; the source comes first, so its problem is reported when both files
    // are bad.
    for (const QString& file : {SourceFile, DestinationFile}) {
        if (file.isEmpty())
            continue;
        if (const QString problem = ConfigFileProblem(file); !problem.isEmpty())
            return problem;
    }
    return QString();
}

QString TCommandLine::Usage()
{
    return QStringLiteral(
        "Aufruf: kladdemig [-ek632] [--source QUELLE.kdbcfg --destination ZIEL.kdbcfg [--headless]]\n"
        "\n"
        "Ohne Argumente öffnet das Programm sein Fenster.\n"
        "\n"
        "  --source DATEI       Konfigurationsdatei der Quelldatenbank\n"
        "  --destination DATEI  Konfigurationsdatei der Zieldatenbank\n"
        "                       Mit beiden Dateien läuft die Migration ohne Rückfragen; eine\n"
        "                       Fehlerliste wird als \"Migrationsfehler.log\" im Programmordner gespeichert.\n"
        "  --headless           ohne Fenster: Meldungen und Fortschritt auf der Standardfehlerausgabe,\n"
        "                       am Ende eine Zusammenfassung auf der Standardausgabe; Strg+C bricht ab.\n"
        "  --help               diese Hilfe\n"
        "  -ek632               (nur als erstes Argument) nach dem Leeren der Zieltabellen fragen,\n"
        "                       ob kopiert werden soll\n"
        "\n"
        "Rückgabewerte: 0 alle Zeilen geschrieben, 1 nicht alle Zeilen geschrieben (oder Tabellen\n"
        "übergangen), 2 Migration konnte nicht starten, 3 abgebrochen.\n");
}
