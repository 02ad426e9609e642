#include "Base64Lenient.h"
#include "FuzzCheck.h"
#include "uCrypt.h"

// The password cipher of the connection files. The first byte chooses what the rest is:
//  0: a stored value, deciphered with the built-in passphrase (anything a file may hold);
//  1: a passphrase up to the first NUL, then a stored value deciphered with it;
//  2: a text, enciphered and deciphered again (also with blanks and line breaks in the value);
//  3: bytes, as Base64 and back through the lenient decoder.
// Neither routine may throw; a round trip gives the text back.
namespace {

const QString FailureMarker = QStringLiteral("???");

void DecryptValue(const QString& Value, const QString& Passphrase)
{
    const QString clear = Decrypt(Value, Passphrase);
    // A failure gives the marker; a success has one character per two deciphered bytes, and the
    // value holds 32 bytes of salt and check block besides.
    if (clear != FailureMarker)
        FUZZ_CHECK(clear.size() * 2 <= DecodeBase64Lenient(Value).size() - 32);
}

void RoundTrip(const QString& Text, const QString& Passphrase)
{
    const QString value = Encrypt(Text, Passphrase);
    FUZZ_CHECK(!value.isEmpty());
    FUZZ_CHECK(value.size() == 4 * ((32 + 2 * Text.size() + 2) / 3));
    FUZZ_CHECK(Decrypt(value, Passphrase) == Text);
    // Stored values may be wrapped or indented.
    QString wrapped = value;
    for (qsizetype at = wrapped.size() - 1; at > 0; at -= 7)
        wrapped.insert(at, at % 2 ? QStringLiteral("\r\n") : QStringLiteral(" "));
    FUZZ_CHECK(Decrypt(wrapped, Passphrase) == Text);
}

void Base64(const QByteArray& Bytes)
{
    const QString encoded = QString::fromLatin1(Bytes.toBase64());
    FUZZ_CHECK(DecodeBase64Lenient(encoded) == Bytes);
    FUZZ_CHECK(DecodeBase64Lenient(QString::fromLatin1(Bytes.toBase64(QByteArray::OmitTrailingEquals))) == Bytes);
    // Any text: three bytes at most per four characters.
    const QString text = QString::fromLatin1(Bytes);
    FUZZ_CHECK(DecodeBase64Lenient(text).size() <= text.size() * 3 / 4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    const std::uint8_t mode = Data[0] % 4;
    const QByteArray rest = FuzzBytes(Data + 1, Size - 1);
    try {
        switch (mode) {
        case 0: DecryptValue(QString::fromUtf8(rest), QString()); break;
        case 1: {
            const qsizetype nul = rest.indexOf('\0');
            const QByteArray phrase = nul < 0 ? QByteArray() : rest.left(nul);
            DecryptValue(QString::fromUtf8(rest.mid(nul + 1)), QString::fromUtf8(phrase));
            break;
        }
        case 2: {
            const qsizetype nul = rest.indexOf('\0');
            const QByteArray phrase = nul < 0 ? QByteArray() : rest.left(nul);
            RoundTrip(QString::fromUtf8(rest.mid(nul + 1)), QString::fromUtf8(phrase));
            break;
        }
        default: Base64(rest); break;
        }
    } catch (...) {
        FuzzUnexpectedException("the password cipher");
    }
    return 0;
}
