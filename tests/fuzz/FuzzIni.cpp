#include "FuzzCheck.h"
#include "TConnectionFile.h"
#include "TIniDocument.h"
#include "utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <memory>

// The INI reader on the bytes of a connection file: the document that keeps every line, its
// values as the connection file reads them, and an edit of it.
namespace {

const QString Section = QStringLiteral("Kladdeconnection");

// The file the connection-file reader reads: it takes a file name, not bytes. In memory where the
// system has such a folder, since saving syncs the file to its disk.
QString ScratchFile()
{
    static const QString path = [] {
        const QDir memory(QStringLiteral("/dev/shm"));
        const QDir folder = memory.exists() ? memory : QDir::temp();
        return folder.filePath(QStringLiteral("kladde-fuzz-ini-%1.kdbcfg").arg(QCoreApplication::applicationPid()));
    }();
    return path;
}

void RemoveFile(QFile* File)
{
    File->remove();
}

// A server configuration with every key, and a file database's, which writes fewer of them.
TConnectionFileValues ServerValues()
{
    TConnectionFileValues values;
    values.ProviderName = QStringLiteral("MYSQL");
    values.ProviderType = QStringLiteral("MARIADB");
    values.Database = QStringLiteral("kladde");
    values.Server = QStringLiteral("db.schule.local");
    values.Port = QStringLiteral("3306");
    values.Username = QStringLiteral("kladde");
    values.Password = QStringLiteral("ABCD+/==");
    values.Direct = true;
    return values;
}

TConnectionFileValues FileValues()
{
    TConnectionFileValues values;
    values.ProviderName = QStringLiteral("SQLITE");
    values.ProviderType = QStringLiteral("SQLITE");
    values.Database = QStringLiteral("C:\\Daten\\M\u00FCller.sqlite");
    values.Port = QStringLiteral("0"); // what a missing port reads as
    return values;
}

// A whole number as ParseInteger is to read one, worked out with Qt's conversion instead.
std::optional<int> ExpectedInteger(QString Text)
{
    const bool negative = Text.startsWith(u'-');
    if (negative || Text.startsWith(u'+'))
        Text.remove(0, 1);
    int base = 10;
    if (Text.startsWith(u'$')) {
        base = 16;
        Text.remove(0, 1);
    } else if (Text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        Text.remove(0, 2);
    }
    const auto digit = [base](QChar Ch) {
        return Ch.unicode() < 0x80 && std::isxdigit(Ch.unicode()) && (base == 16 || Ch.isDigit());
    };
    if (Text.isEmpty() || !std::all_of(Text.begin(), Text.end(), digit))
        return std::nullopt;
    bool ok = false;
    const qulonglong value = Text.toULongLong(&ok, base);
    const qulonglong limit = base == 16 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    if (!ok || value > limit)
        return std::nullopt;
    return static_cast<qint32>(negative ? 0u - static_cast<quint32>(value) : static_cast<quint32>(value));
}

void CheckDocument(const QByteArray& Bytes)
{
    const TIniDocument doc = TIniDocument::FromBytes(Bytes);
    // Lines not touched keep their bytes: a document read and written unchanged is the file again
    // (a UTF-16 file's dangling odd byte is no character and goes).
    const bool utf16 = Bytes.startsWith("\xFF\xFE");
    const QByteArray expected = utf16 && Bytes.size() % 2 != 0 ? Bytes.chopped(1) : Bytes;
    FUZZ_CHECK(doc.ToBytes() == expected);

    // Numbers: decimal, or hexadecimal after "$" or "0x", with a sign.
    if (const std::optional<QString> port = doc.Value(Section, QStringLiteral("Port")))
        FUZZ_CHECK(ParseInteger(*port) == ExpectedInteger(*port));

    // A value written can be read back, also after the document went through its bytes.
    TIniDocument edited = doc;
    const QString value = QStringLiteral("wert 1");
    edited.SetValue(Section, QStringLiteral("Password"), value);
    FUZZ_CHECK(edited.Value(Section, QStringLiteral("Password")) == value);
    FUZZ_CHECK(edited.HasKeys(Section));
    const TIniDocument reread = TIniDocument::FromBytes(edited.ToBytes());
    FUZZ_CHECK(reread.Value(Section, QStringLiteral("Password")) == value);

    // An erased section is gone for the reader.
    edited.EraseSection(Section);
    FUZZ_CHECK(!edited.HasKeys(Section) && !edited.Value(Section, QStringLiteral("Password")));
}

void CheckConnectionFile(const QByteArray& Bytes)
{
    QFile file(ScratchFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::abort();
    }
    file.close();
    // Removes the file however the checks end (an exception is reported by the caller).
    const std::unique_ptr<QFile, decltype(&RemoveFile)> removal(&file, &RemoveFile);
    const TConnectionFileValues values = ReadConnectionFile(file.fileName());
    for (const QString* text : {&values.ProviderName, &values.ProviderType, &values.Database, &values.Server,
                                &values.Port, &values.Username, &values.Password, &values.Schema})
        FUZZ_CHECK(text->size() <= 2047);
    // The port is read as the profile functions read a number.
    FUZZ_CHECK(values.PortNumber() == ParseInteger(values.Port).value_or(0));
    (void)values.ProviderTypeOfName();

    // Saving replaces the section, so that it holds exactly the keys written, whatever it held
    // before; the other sections stay.
    const std::optional<QString> other =
        TIniDocument::FromBytes(Bytes).Value(QStringLiteral("Andere"), QStringLiteral("k"));
    for (const TConnectionFileValues& saved : {ServerValues(), FileValues()}) {
        WriteConnectionFile(file.fileName(), saved);
        const TConnectionFileValues read = ReadConnectionFile(file.fileName());
        FUZZ_CHECK(read.ProviderName == saved.ProviderName && read.ProviderType == saved.ProviderType);
        FUZZ_CHECK(read.Database == saved.Database && read.Server == saved.Server && read.Port == saved.Port);
        FUZZ_CHECK(read.Username == saved.Username && read.Password == saved.Password);
        FUZZ_CHECK(read.Direct == saved.Direct && read.Schema == saved.Schema);
    }
    QFile written(file.fileName());
    FUZZ_CHECK(written.open(QIODevice::ReadOnly));
    FUZZ_CHECK(TIniDocument::FromBytes(written.readAll()).Value(QStringLiteral("Andere"), QStringLiteral("k"))
               == other);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const QByteArray bytes = FuzzBytes(Data, Size);
    try {
        CheckDocument(bytes);
        CheckConnectionFile(bytes);
    } catch (...) {
        FuzzUnexpectedException("the INI reader");
    }
    return 0;
}
