#include "CommandLineVerbs.h"
#include "TIniFile.h"
#include "TIniFileBytes.h"
#include "uCrypt.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

using TKeys = QList<QPair<QString, QString>>;

// Writes the section key by key, as the editor does.
QString WriteConfig(const QTemporaryDir& Dir, const TKeys& Keys)
{
    // Every case in a test reuses show.kdbcfg. Erasing the section first keeps keys of the
    // previous case, such as Schema or Direct, from reaching this one.
    const QString file = Dir.filePath(QStringLiteral("show.kdbcfg"));
    TIniFile ini(file);
    ini.EraseSection(QStringLiteral("Kladdeconnection"));
    for (const auto& [key, value] : Keys)
        ini.WriteString(QStringLiteral("Kladdeconnection"), key, value);
    return file;
}

// The input buffer is open but empty, so a verb reading standard input reaches its end at once.
// Both streams are flushed before returning, since a QTextStream can hold text back until then.
std::optional<int> Show(const QStringList& Args, QString& Output, QString& Errors)
{
    QBuffer in;
    in.open(QIODevice::ReadOnly);
    QTextStream out(&Output);
    QTextStream err(&Errors);
    const std::optional<int> result = RunCommandLineVerb(Args, in, out, err);
    out.flush();
    err.flush();
    return result;
}

std::optional<int> Show(const QStringList& Args, QString& Output)
{
    QString errors;
    return Show(Args, Output, errors);
}

// Writes raw bytes, bypassing TIniFile, for malformed files. On a failed write the path is still
// returned, so the case runs and fails on its own.
QString WriteBytes(const QTemporaryDir& Dir, const QString& Name, const QByteArray& Bytes)
{
    const QString file = Dir.filePath(Name);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(Bytes) != Bytes.size())
        ADD_FAILURE() << "cannot write " << file.toStdString();
    return file;
}

} // namespace

// Each case traces a conversion. ProviderName is printed upper-cased (mssql gives MSSQL), and an
// empty or missing Port prints 0. Among the values here only 1 makes Direct print 1 (True gives
// 0). A missing Username for Access prints Administrator with an empty password. Port $10 of an
// unknown provider prints 16, while its Schema key is dropped.
TEST(ShowVerb, PrintsWhatTheConnectorReads)
{
    QTemporaryDir dir;
    // Stored encrypted: the output may show it only as (set), and the plain word must appear
    // nowhere in it.
    const QString password = Encrypt(QStringLiteral("geheim"));
    const struct
    {
        const char* Name;
        TKeys Keys;
        QStringList Lines;
    } cases[] = {
        {"MSSQL",
         {{"ProviderName", "mssql"},
          {"ProviderType", "MSSQL"},
          {"Server", "srv\\SQLEXPRESS"},
          {"Port", "1433"},
          {"Database", "Kladde"},
          {"Username", "sa"},
          {"Password", password},
          {"Direct", "1"},
          {"Schema", "verw"}},
         {"DBFormat=MSSQL", "DBProviderType=dbpMSSQL", "Server=srv\\SQLEXPRESS", "Port=1433", "Database=Kladde",
          "Username=sa", "Password=(set)", "Direct=1", "Schema=verw"}},
        {"MariaDB, empty port, no password",
         {{"ProviderName", "MYSQL"},
          {"ProviderType", "MARIADB"},
          {"Server", "db"},
          {"Port", ""},
          {"Database", "kladde"},
          {"Username", "root"},
          {"Password", ""},
          {"Direct", "0"}},
         {"DBFormat=MYSQL", "DBProviderType=dbpMySQL", "Server=db", "Port=0", "Database=kladde", "Username=root",
          "Password=", "Direct=0", "Schema="}},
        {"Firebird, undecipherable password, Direct True",
         {{"ProviderName", "FIREBIRD"},
          {"Server", "fb"},
          {"Port", "3050"},
          {"Database", "/db/k.fdb"},
          {"Username", "SYSDBA"},
          {"Password", "masterkey"},
          {"Direct", "True"}},
         {"DBFormat=FIREBIRD", "DBProviderType=dbpFirebird", "Server=fb", "Port=3050", "Database=/db/k.fdb",
          "Username=SYSDBA", "Password=???", "Direct=0", "Schema="}},
        {"Access accdb: the fixed credentials are no stored password",
         {{"ProviderName", "MSACCESS"}, {"ProviderType", "MSACCESS"}, {"Database", "C:\\Schüler\\kladde.ACCDB"}},
         {"DBFormat=MSACCESS", "DBProviderType=dbpAccess", "Server=", "Port=0", "Database=C:\\Schüler\\kladde.ACCDB",
          "Username=Administrator", "Password=", "Direct=0", "Schema="}},
        {"SQLite Direct 1",
         {{"ProviderName", "SQLITE"}, {"ProviderType", "SQLITE"}, {"Database", "/daten/kladde.db3"}, {"Direct", "1"}},
         {"DBFormat=SQLITE", "DBProviderType=dbpSQLite", "Server=", "Port=0", "Database=/daten/kladde.db3",
          "Username=", "Password=", "Direct=1", "Schema="}},
        {"Oracle, not offered by the editor",
         {{"ProviderName", "oracle"},
          {"Server", "ora"},
          {"Database", "ORCL"},
          {"Username", "scott"},
          {"Password", password}},
         {"DBFormat=ORACLE", "DBProviderType=dbpOracle", "Server=ora", "Port=0", "Database=ORCL", "Username=scott",
          "Password=(set)", "Direct=0", "Schema="}},
        {"unknown provider: Schema not read",
         {{"ProviderName", "db2"}, {"Server", "h"}, {"Port", "$10"}, {"Schema", "s"}},
         {"DBFormat=DB2", "DBProviderType=dbpUndefined", "Server=h", "Port=16",
          "Database=", "Username=", "Password=", "Direct=0", "Schema="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QString output;
        QString errors;
        EXPECT_EQ(Show({QStringLiteral("--show"), WriteConfig(dir, c.Keys)}, output, errors), std::optional<int>(0));
        // Each printed line ends in a single LF, including the last.
        EXPECT_EQ(output.toStdString(), (c.Lines.join(u'\n') + u'\n').toStdString());
        EXPECT_FALSE(output.contains(QLatin1String("geheim")));
        EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    }
}

TEST(ShowVerb, FileWithoutConfigurationIsNamedOnStandardError)
{
    QTemporaryDir dir;
    const QByteArray password = Encrypt(QStringLiteral("geheim")).toLatin1();
    // A file one byte over TIniFileBytes::MaxSize, made by resize alone so no content is written.
    // Its case expects the size message instead of a read.
    const QString tooLarge = dir.filePath(QStringLiteral("gross.kdbcfg"));
    {
        // Sparse: the size costs no disk.
        QFile file(tooLarge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(TIniFileBytes::MaxSize + 1));
    }
    // A header without keys and a header with blanks inside the brackets both count as no section.
    // So does a section of another name, even when it holds a password.
    const struct
    {
        const char* Name;
        QString File;
        QString Problem;
    } cases[] = {
        {"missing", dir.filePath(QStringLiteral("fehlt.kdbcfg")), "wurde nicht gefunden"},
        {"a folder", dir.path(), "kann nicht gelesen werden"},
        {"empty", WriteBytes(dir, QStringLiteral("leer.kdbcfg"), QByteArray()), "ist leer"},
        {"too large", tooLarge, "ist größer als 16 MB und wird nicht gelesen"},
        {"blank lines only", WriteBytes(dir, QStringLiteral("blank.kdbcfg"), "\r\n \r\n"),
         "enthält keinen Abschnitt [Kladdeconnection]"},
        {"other section only",
         WriteBytes(dir, QStringLiteral("other.kdbcfg"), "[Other]\r\nPassword=" + password + "\r\n"),
         "enthält keinen Abschnitt [Kladdeconnection]"},
        {"header without keys", WriteBytes(dir, QStringLiteral("header.kdbcfg"), "[Kladdeconnection]\r\n"),
         "enthält keinen Abschnitt [Kladdeconnection]"},
        {"blanks inside the brackets",
         WriteBytes(dir, QStringLiteral("blanks.kdbcfg"), "[ Kladdeconnection ]\r\nProviderName=MYSQL\r\n"),
         "enthält keinen Abschnitt [Kladdeconnection]"},
        {"binary", WriteBytes(dir, QStringLiteral("binary.kdbcfg"), QByteArray("\x00\x01\xFF\xFE[\x00=\x00", 9)),
         "enthält keinen Abschnitt [Kladdeconnection]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QString output;
        QString errors;
        // Every problem gives exit code 1, nothing on standard output, and one error line naming
        // the file in quotes.
        EXPECT_EQ(Show({QStringLiteral("--show"), c.File}, output, errors), std::optional<int>(1));
        EXPECT_TRUE(output.isEmpty()) << output.toStdString();
        EXPECT_EQ(errors.toStdString(),
                  QStringLiteral("Fehler: Die Konfigurationsdatei \"%1\" %2\n").arg(c.File, c.Problem).toStdString());
    }
}

// Without a file name the verb exits 2 and writes nothing to standard output; its complaint goes
// to the discarded error string.
TEST(ShowVerb, WithoutFileWritesNothing)
{
    QString output;
    EXPECT_EQ(Show({QStringLiteral("--show")}, output), std::optional<int>(2));
    EXPECT_TRUE(output.isEmpty());
}

#ifdef Q_OS_UNIX
// The configuration comes through a FIFO made with mkfifo. A FIFO's bytes can be taken only once,
// so the full expected output shows that the verb got the whole content from one pass over the
// pipe.
TEST(ShowVerb, ReadsANamedPipeOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.kdbcfg"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray content = "[Kladdeconnection]\r\nProviderName=MYSQL\r\nServer=db\r\nPort=3306\r\n"
                               "Database=kladde\r\nUsername=root\r\nPassword="
                               + Encrypt(QStringLiteral("geheim")).toLatin1() + "\r\nDirect=0\r\n";
    // The writer blocks until the verb opens the pipe, and the verb reads until the writer closes it.
    std::thread writer([&] {
        QFile out(fifo);
        if (out.open(QIODevice::WriteOnly))
            out.write(content);
    });
    QString output;
    QString errors;
    const std::optional<int> result = Show({QStringLiteral("--show"), fifo}, output, errors);
    // The thread is joined before the checks so that it has ended whatever the result.
    writer.join();
    EXPECT_EQ(result, std::optional<int>(0));
    EXPECT_EQ(output.toStdString(), "DBFormat=MYSQL\nDBProviderType=dbpMySQL\nServer=db\nPort=3306\nDatabase=kladde\n"
                                    "Username=root\nPassword=(set)\nDirect=0\nSchema=\n");
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
}
#endif

// The output stream writes into a byte buffer, so the test sees bytes: the ü in the database path
// must come out as the UTF-8 pair C3 BC.
TEST(ShowVerb, WritesUtf8)
{
    QTemporaryDir dir;
    const QString file = WriteConfig(dir, {{"ProviderName", "MSACCESS"}, {"Database", "C:\\Schüler\\kladde.mdb"}});
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the text stream, and its destruction flushes the text into the
        // bytes before the check.
        QBuffer in;
        in.open(QIODevice::ReadOnly);
        QTextStream out(&buffer);
        QString errors;
        QTextStream err(&errors);
        ASSERT_EQ(RunCommandLineVerb({QStringLiteral("--show"), file}, in, out, err), std::optional<int>(0));
    }
    EXPECT_TRUE(bytes.contains("Database=C:\\Sch\xC3\xBCler\\kladde.mdb\n")) << bytes.toStdString();
}
