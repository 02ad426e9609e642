/*
 * Answers TIniFile's typed reads from one parsed TIniDocument that the snapshot holds for its
 * whole life. ReadString applies the profile-function rules to the raw value: cut at NUL, strip
 * one quote pair, cap at 2047. ReadInteger and ReadBool build on ReadString, and the existence
 * checks ask the document directly.
 */
#include "TIniSnapshot.h"

#include "TIniFileBytes.h"
#include "utils.h"

namespace {

// The profile functions read into a buffer of 2048 characters, one of them the terminating NUL.
constexpr qsizetype MaxValueLength = 2047;

// A value is a C string to the profile functions: it ends at a NUL character of the file.
QString UpToNul(const QString& Value)
{
    const qsizetype nul = Value.indexOf(QChar(u'\0'));
    return nul < 0 ? Value : Value.first(nul);
}

QString StripEnclosingQuotes(const QString& Value)
{
    // Both ends must carry the same quote: 'a' becomes a, while "a' is kept. A single quote
    // character on its own is too short and also stays.
    if (Value.size() >= 2 && (Value.front() == u'"' || Value.front() == u'\'') && Value.back() == Value.front())
        return Value.sliced(1, Value.size() - 2);
    return Value;
}

QString StripTrailingSpaces(const QString& Text)
{
    qsizetype end = Text.size();
    while (end > 0 && Text[end - 1] == u' ')
        --end;
    return Text.first(end);
}

} // namespace

TIniSnapshot::TIniSnapshot(const QString& FileName)
    : FDocument(TIniDocument::FromBytes(TIniFileBytes::ReadFrom(FileName).Bytes))
{
}

TIniSnapshot::TIniSnapshot(TIniDocument Document) : FDocument(std::move(Document))
{
}

TIniSnapshot TIniSnapshot::FromBytes(const QByteArray& Bytes)
{
    return TIniSnapshot(TIniDocument::FromBytes(Bytes));
}

QString TIniSnapshot::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    const std::optional<QString> value = FDocument.Value(Section, Ident);
    // Only a found value is cut at NUL and unquoted. Default only loses trailing spaces, and the
    // 2047 cap applies to both.
    const QString result = value ? StripEnclosingQuotes(UpToNul(*value)) : StripTrailingSpaces(Default);
    return result.left(MaxValueLength);
}

int TIniSnapshot::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    return ParseInteger(ReadString(Section, Ident, QString())).value_or(Default);
}

bool TIniSnapshot::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    // Default goes in as 1 or 0, so a value that is no integer returns it unchanged through the !=
    // 0 test. A value of "2" gives true and "0" gives false.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool TIniSnapshot::SectionExists(const QString& Section) const
{
    return FDocument.HasKeys(Section);
}

bool TIniSnapshot::ValueExists(const QString& Section, const QString& Ident) const
{
    return FDocument.Value(Section, Ident).has_value();
}
