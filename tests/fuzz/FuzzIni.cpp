#include "FuzzCheck.h"
#include "TConnectionFile.h"
#include "TIniDocument.h"
#include "utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

// The INI reader on the bytes of a connection file: the document that keeps every line, its
// values as the connection file reads them, and an edit of it.
namespace {

const QString Section = QStringLiteral("Kladdeconnection");

// The file the connection-file reader reads: it takes a file name, not bytes.
QString ScratchFile()
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("kladde-fuzz-ini-%1.kdbcfg").arg(QCoreApplication::applicationPid()));
    return path;
}

void CheckDocument(const QByteArray& Bytes)
{
    const TIniDocument doc = TIniDocument::FromBytes(Bytes);
    // Lines not touched keep their bytes: a document read and written unchanged is the file again
    // (a UTF-16 file's dangling odd byte is no character and goes).
    const bool utf16 = Bytes.startsWith("\xFF\xFE");
    const QByteArray expected = utf16 && Bytes.size() % 2 != 0 ? Bytes.chopped(1) : Bytes;
    FUZZ_CHECK(doc.ToBytes() == expected);

    // A value written can be read back, also after the document went through its bytes.
    TIniDocument edited = doc;
    const QString value = QStringLiteral("wert 1");
    edited.SetValue(Section, QStringLiteral("Password"), value);
    FUZZ_CHECK(edited.Value(Section, QStringLiteral("Password")) == value);
    FUZZ_CHECK(edited.HasKeys(Section));
    const TIniDocument reread = TIniDocument::FromBytes(edited.ToBytes());
    FUZZ_CHECK(reread.Value(Section, QStringLiteral("Password")) == value);

    edited.EraseSection(Section);
    (void)edited.ToBytes();
}

void CheckConnectionFile(const QByteArray& Bytes)
{
    QFile file(ScratchFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::abort();
    }
    file.close();
    const TConnectionFileValues values = ReadConnectionFile(file.fileName());
    file.remove();
    for (const QString* text : {&values.ProviderName, &values.ProviderType, &values.Database, &values.Server,
                                &values.Port, &values.Username, &values.Password, &values.Schema})
        FUZZ_CHECK(text->size() <= 2047);
    // The port is read as the profile functions read a number.
    FUZZ_CHECK(values.PortNumber() == ParseInteger(values.Port).value_or(0));
    (void)values.ProviderTypeOfName();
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
