/*
 * Tests RunCommandLineVerb, which reads the argument list and either runs a verb (help, encrypt,
 * decrypt) or returns no result so that the editor window opens. Each test passes input bytes
 * through a QBuffer and collects standard output and standard error in strings. It then checks the
 * exit code, both texts and how much of the input the verb left unread. Help and wrong calls end
 * with 2, encrypt and decrypt with 0 on success and 1 on bad input. The last test runs encrypt and
 * then decrypt on byte devices to check that the streams carry UTF-8.
 */
#include "CommandLineVerbs.h"
#include "uCrypt.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Runs the verbs on bytes given as input; returns the exit code and what was written.
struct TVerbRun
{
    // Empty when the arguments name no verb; the caller then goes on to open the window.
    std::optional<int> Result;
    QString Output;
    QString Errors;
    // The part of the input the verb did not read; it shows that encrypt takes just one line and
    // that the other paths take none.
    QString InputLeft;
};

// Input is taken by value so that the QBuffer can point at a local array and read from it.
TVerbRun RunVerbOnBytes(const QStringList& Args, QByteArray Input)
{
    TVerbRun run;
    QBuffer in(&Input);
    in.open(QIODevice::ReadOnly);
    QTextStream out(&run.Output);
    QTextStream err(&run.Errors);
    run.Result = RunCommandLineVerb(Args, in, out, err);
    // Both streams are flushed before returning, so that text still held in the QTextStream
    // buffers ends up in Output and Errors.
    out.flush();
    err.flush();
    // After the verb has run, whatever is left in the buffer is the unread input.
    run.InputLeft = QString::fromUtf8(in.readAll());
    return run;
}

TVerbRun RunVerb(const QStringList& Args, const QString& Input)
{
    // Text input is passed on as its UTF-8 bytes, the encoding the verbs read from standard input.
    return RunVerbOnBytes(Args, Input.toUtf8());
}

} // namespace

TEST(CommandLineVerbs, OtherArgumentsAreNoVerb)
{
    // Neither an empty list nor a single file name, with or without a path, is a verb.
    const QStringList cases[] = {
        {},
        {QStringLiteral("C:/Daten/Schule.kdbcfg")},
        {QStringLiteral("Schule.kdbcfg")},
    };
    for (const QStringList& args : cases) {
        const TVerbRun run = RunVerb(args, QStringLiteral("geheim\n"));
        EXPECT_FALSE(run.Result.has_value()) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.Output.isEmpty()) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.Errors.isEmpty()) << args.join(u' ').toStdString();
        // The input is left whole, because no verb was there to read it.
        EXPECT_EQ(run.InputLeft, QStringLiteral("geheim\n")) << args.join(u' ').toStdString();
    }
}

TEST(CommandLineVerbs, HelpWritesTheUsageToStandardOutput)
{
    // -h or --help anywhere in the list wins, also after a file name, after another verb or after
    // an unknown argument.
    const QStringList cases[] = {
        {QStringLiteral("--help")},
        {QStringLiteral("-h")},
        {QStringLiteral("Schule.kdbcfg"), QStringLiteral("--help")},
        {QStringLiteral("--encrypt"), QStringLiteral("--help")},
        {QStringLiteral("--unbekannt"), QStringLiteral("-h")},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const TVerbRun run = RunVerb(args, QStringLiteral("geheim\n"));
        // Help ends with 2, as a wrong call does, but writes only the usage text and writes it to
        // standard output.
        EXPECT_EQ(run.Result, std::optional<int>(2));
        EXPECT_EQ(run.Output.toStdString(), CommandLineUsage().toStdString());
        EXPECT_TRUE(run.Errors.isEmpty());
        EXPECT_EQ(run.InputLeft, QStringLiteral("geheim\n"));
    }
    // The usage starts with the call line, and each verb is listed on its own indented line.
    EXPECT_TRUE(CommandLineUsage().startsWith(QLatin1String("Aufruf: kladdecfg [DATEI.kdbcfg]\n")));
    for (const char* verb : {"--encrypt", "--decrypt", "--show DATEI", "--help"})
        EXPECT_TRUE(CommandLineUsage().contains(QLatin1String("\n  ") + QLatin1String(verb))) << verb;
}

TEST(CommandLineVerbs, WrongCallsWriteTheProblemAndTheUsageToStandardError)
{
    // The full error text is "Fehler: " plus the problem, a blank line and then the usage, all on
    // standard error; standard output stays empty.
    const struct
    {
        QStringList Args;
        QString Problem;
    } cases[] = {
        {{"-encrypt"}, "Unbekanntes Argument: -encrypt"},
        {{"--ENCRYPT"}, "Unbekanntes Argument: --ENCRYPT"},
        {{"-"}, "Unbekanntes Argument: -"},
        {{"Schule.kdbcfg", "--verbose"}, "Unbekanntes Argument: --verbose"},
        {{"Schule.kdbcfg", "--encrypt"}, "--encrypt muss das erste Argument sein"},
        {{"a.kdbcfg", "b.kdbcfg"}, "Es kann nur eine Konfigurationsdatei geöffnet werden"},
        {{"--show"}, "Zu --show fehlt der Name der Konfigurationsdatei"},
        {{"--show", "a.kdbcfg", "b.kdbcfg"}, "--show nimmt nur den Namen einer Konfigurationsdatei"},
        // A password given as an argument is not repeated.
        {{"--encrypt", "geheim"}, "--encrypt liest von der Standardeingabe und nimmt keine weiteren Argumente"},
        {{"--decrypt", "geheim"}, "--decrypt liest von der Standardeingabe und nimmt keine weiteren Argumente"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.join(u' ').toStdString());
        const TVerbRun run = RunVerb(c.Args, QStringLiteral("geheim\n"));
        EXPECT_EQ(run.Result, std::optional<int>(2));
        EXPECT_TRUE(run.Output.isEmpty());
        EXPECT_EQ(run.Errors.toStdString(),
                  (QStringLiteral("Fehler: ") + c.Problem + QStringLiteral("\n\n") + CommandLineUsage()).toStdString());
        EXPECT_EQ(run.InputLeft, QStringLiteral("geheim\n"));
    }
}

// Only the first line is enciphered. LF and CR LF both end it, a leading byte-order mark is
// dropped, blanks are kept, and empty input still gives an enciphered empty text with exit code 0.
TEST(CommandLineVerbs, EncryptReadsOneLineWithoutItsLineEnd)
{
    const struct
    {
        const char* Name;
        QString Input;
        QString Clear;
    } cases[] = {
        {"LF", QStringLiteral("geheim\nzweite Zeile\n"), QStringLiteral("geheim")},
        {"CR LF", QStringLiteral("geheim\r\nzweite Zeile\n"), QStringLiteral("geheim")},
        {"no line end", QStringLiteral("geheim"), QStringLiteral("geheim")},
        {"blanks kept", QStringLiteral(" ge heim \n"), QStringLiteral(" ge heim ")},
        {"byte-order mark dropped", QStringLiteral("\uFEFFgeheim\n"), QStringLiteral("geheim")},
        {"empty input", QString(), QString()},
    };
    for (const auto& c : cases) {
        const TVerbRun run = RunVerb({QStringLiteral("--encrypt")}, c.Input);
        EXPECT_EQ(run.Result, std::optional<int>(0)) << c.Name;
        EXPECT_TRUE(run.Errors.isEmpty()) << c.Name;
        // The enciphered text comes out as one line; with its newline chopped off it is the stored
        // form and must hold no line break of its own.
        ASSERT_TRUE(run.Output.endsWith(u'\n')) << c.Name;
        const QString stored = run.Output.chopped(1);
        EXPECT_FALSE(stored.contains(u'\n')) << c.Name;
        EXPECT_EQ(Decrypt(stored), c.Clear) << c.Name;
    }
    // The second line stays unread in the input.
    EXPECT_EQ(RunVerb({QStringLiteral("--encrypt")}, QStringLiteral("geheim\nzweite Zeile\n")).InputLeft,
              QStringLiteral("zweite Zeile\n"));
}

// Bytes that are not valid UTF-8 are refused with exit code 1, nothing on standard output and a
// single error line. The cases cover a single-byte legacy encoding, a cut-off sequence, an
// overlong form, an encoded surrogate and a byte that is never valid.
TEST(CommandLineVerbs, EncryptRefusesInputThatIsNoUtf8)
{
    const struct
    {
        const char* Name;
        QByteArray Input;
    } cases[] = {
        {"Windows-1252 umlaut", "gr\xFC\xDF"
                                "e\n"},
        {"sequence cut short", "geheim\xC3\n"},
        {"overlong form", "\xC0\xAF\n"},
        {"encoded surrogate", "\xED\xA0\x80\n"},
        {"no character at all", "\xFF\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TVerbRun run = RunVerbOnBytes({QStringLiteral("--encrypt")}, c.Input);
        EXPECT_EQ(run.Result, std::optional<int>(1));
        EXPECT_TRUE(run.Output.isEmpty()) << run.Output.toStdString();
        EXPECT_EQ(run.Errors.toStdString(),
                  "Fehler: Die Eingabe ist kein UTF-8-Text; das Passwort wird nicht verschlüsselt\n");
    }
}

TEST(CommandLineVerbs, DecryptPrintsClearTextOrFailureMarker)
{
    const QString stored = Encrypt(QStringLiteral("Grüße"));
    const struct
    {
        const char* Name;
        QByteArray Input;
        QString Output;
        int ExitCode;
    } cases[] = {
        {"LF", (stored + QStringLiteral("\n")).toUtf8(), QStringLiteral("Grüße\n"), 0},
        {"CR LF", (stored + QStringLiteral("\r\n")).toUtf8(), QStringLiteral("Grüße\n"), 0},
        {"clear text that reads like the marker", (Encrypt(QStringLiteral("???")) + u'\n').toUtf8(),
         QStringLiteral("???\n"), 0},
        {"not enciphered", "geheim\n", QStringLiteral("???\n"), 1},
        {"damaged", stored.left(stored.size() - 8).toUtf8() + "\n", QStringLiteral("???\n"), 1},
        {"no UTF-8", "\xFF\xFE\n", QStringLiteral("???\n"), 1},
        {"empty input", QByteArray(), QStringLiteral("???\n"), 1},
    };
    for (const auto& c : cases) {
        const TVerbRun run = RunVerbOnBytes({QStringLiteral("--decrypt")}, c.Input);
        EXPECT_EQ(run.Result, std::optional<int>(c.ExitCode)) << c.Name;
        EXPECT_EQ(run.Output, c.Output) << c.Name;
        // Every failure is reported by the marker and the exit code alone.
        EXPECT_TRUE(run.Errors.isEmpty()) << c.Name;
    }
}

TEST(CommandLineVerbs, StreamsOnDevicesAreUtf8)
{
    // The program's streams sit on stdin and stdout, which carry UTF-8 bytes.
    QByteArray clearBytes = QByteArray("Gr\xC3\xBC\xC3\x9F"
                                       "e \xE2\x82\xAC\n");
    QBuffer clearIn(&clearBytes);
    clearIn.open(QIODevice::ReadOnly);
    QByteArray storedBytes;
    QBuffer storedOut(&storedBytes);
    storedOut.open(QIODevice::WriteOnly);
    QString errors;
    QTextStream err(&errors);
    {
        QTextStream out(&storedOut);
        ASSERT_EQ(RunCommandLineVerb({QStringLiteral("--encrypt")}, clearIn, out, err), std::optional<int>(0));
    }
    storedOut.close();

    // The enciphered bytes just written become the input for decrypt.
    QBuffer storedIn(&storedBytes);
    storedIn.open(QIODevice::ReadOnly);
    QByteArray clearOutBytes;
    QBuffer clearOut(&clearOutBytes);
    clearOut.open(QIODevice::WriteOnly);
    {
        QTextStream out(&clearOut);
        ASSERT_EQ(RunCommandLineVerb({QStringLiteral("--decrypt")}, storedIn, out, err), std::optional<int>(0));
    }
    // Encrypt drops the line end and decrypt writes a newline back, so the multi-byte text comes
    // back byte for byte, newline included.
    EXPECT_EQ(clearOutBytes, clearBytes);
}
