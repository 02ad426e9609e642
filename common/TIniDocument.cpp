/*
 * Keeps an INI file as a list of lines, each with its own line end, so that a file read with
 * FromBytes and written with ToBytes comes back unchanged except where SetValue or EraseSection
 * altered lines. Every lookup parses lines afresh with ParseLine. FindSection and SectionEnd bound
 * a section from its header to the next header, and section and key names compare without regard
 * to letter case. The encoding found from the byte-order mark is written back.
 */
#include "TIniDocument.h"

#include "Win1252.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

bool IsBlank(QChar Ch)
{
    // The profile functions count the end-of-file character among the blanks.
    return Ch == u' ' || Ch == u'\t' || Ch == u'\v' || Ch == u'\f' || Ch == u'\r' || Ch == u'\n' || Ch == u'\x1A';
}

QStringView TrimBlanks(QStringView Text)
{
    qsizetype first = 0;
    qsizetype last = Text.size();
    while (first < last && IsBlank(Text[first]))
        ++first;
    while (last > first && IsBlank(Text[last - 1]))
        --last;
    return Text.sliced(first, last - first);
}

enum class TLineKind { Blank, Comment, Section, Key, Other };

struct TParsedLine
{
    TLineKind Kind = TLineKind::Other;
    QStringView Name;
    QStringView Value;
};

TParsedLine ParseLine(const QString& Text)
{
    // Blanks around the whole line are ignored, so an indented "  [A]" is still a header.
    const QStringView line = TrimBlanks(Text);
    if (line.isEmpty())
        return {TLineKind::Blank, {}, {}};
    if (line.front() == u';')
        return {TLineKind::Comment, {}, {}};
    if (line.front() == u'[') {
        // The last ']' closes the name, so "[a]b]" names "a]b". An opening '[' with no ']' falls
        // through and may still be a key line.
        const qsizetype close = line.lastIndexOf(u']');
        if (close > 0)
            return {TLineKind::Section, line.sliced(1, close - 1), {}};
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {TLineKind::Other, {}, {}};
    // The split is at the first '=', so "a=b=c" gives the name "a" and the value "b=c", both
    // trimmed.
    return {TLineKind::Key, TrimBlanks(line.first(equals)), TrimBlanks(line.sliced(equals + 1))};
}

bool SameName(QStringView A, QStringView B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

const QByteArray Utf8Bom("\xEF\xBB\xBF", 3);
const QByteArray Utf16LeBom("\xFF\xFE", 2);
const QByteArray Utf16BeBom("\xFE\xFF", 2);

// Code units of two bytes each, the first the low one (LittleEndian) or the high one.
QString DecodeUtf16(const QByteArray& Bytes, bool LittleEndian)
{
    QString text;
    text.reserve(Bytes.size() / 2);
    // A trailing odd byte has no partner and is dropped.
    for (qsizetype i = 0; i + 1 < Bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(Bytes[i]);
        const auto second = static_cast<unsigned char>(Bytes[i + 1]);
        text.append(QChar(static_cast<char16_t>(LittleEndian ? first | (second << 8) : (first << 8) | second)));
    }
    return text;
}

QByteArray EncodeUtf16(const QString& Text, bool LittleEndian)
{
    QByteArray bytes;
    bytes.reserve(Text.size() * 2);
    for (const QChar ch : Text) {
        const auto low = static_cast<char>(ch.unicode() & 0xFF);
        const auto high = static_cast<char>(ch.unicode() >> 8);
        bytes.append(LittleEndian ? low : high);
        bytes.append(LittleEndian ? high : low);
    }
    return bytes;
}

} // namespace

TIniDocument TIniDocument::FromBytes(const QByteArray& Bytes)
{
    TIniDocument doc;
    QString text;
    if (Bytes.startsWith(Utf16LeBom)) {
        doc.FEncoding = TEncoding::Utf16Le;
        text = DecodeUtf16(Bytes.sliced(Utf16LeBom.size()), true);
    } else if (Bytes.startsWith(Utf16BeBom)) {
        doc.FEncoding = TEncoding::Utf16Be;
        text = DecodeUtf16(Bytes.sliced(Utf16BeBom.size()), false);
    } else if (Bytes.startsWith(Utf8Bom)) {
        // Editors write this mark; without it the first line would be no section header.
        doc.FEncoding = TEncoding::Utf8;
        text = QString::fromUtf8(Bytes.sliced(Utf8Bom.size()));
    } else {
        text = DecodeWin1252(Bytes);
    }
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar ch = text[i];
        if (ch != u'\r' && ch != u'\n') {
            ++i;
            continue;
        }
        // CR LF counts as one line end. A lone CR or LF ends a line too, so LF followed by CR
        // makes two lines, the second one empty.
        const qsizetype eolLength = (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
        doc.FLines.append({text.sliced(start, i - start), text.sliced(i, eolLength)});
        i += eolLength;
        start = i;
    }
    // A last line without a line end keeps an empty Eol, which ToBytes reproduces and InsertLine
    // fills in when a line follows.
    if (start < text.size())
        doc.FLines.append({text.sliced(start), QString()});
    return doc;
}

QByteArray TIniDocument::ToBytes() const
{
    QString text;
    for (const TLine& line : FLines)
        text += line.Text + line.Eol;
    switch (FEncoding) {
    // The mark that was read is written back, so the file keeps its encoding.
    case TEncoding::Utf8: return Utf8Bom + text.toUtf8();
    case TEncoding::Utf16Le: return Utf16LeBom + EncodeUtf16(text, true);
    case TEncoding::Utf16Be: return Utf16BeBom + EncodeUtf16(text, false);
    case TEncoding::Windows1252: break;
    }
    return EncodeWin1252(text);
}

std::optional<QString> TIniDocument::Value(const QString& Section, const QString& Ident) const
{
    const int header = FindSection(Section);
    if (header < 0)
        return std::nullopt;
    const int key = FindKey(header, Ident);
    if (key < 0)
        return std::nullopt;
    // Only the first section of that name and its first matching key count; the value comes back
    // trimmed of blanks.
    return ParseLine(FLines[key].Text).Value.toString();
}

bool TIniDocument::HasKeys(const QString& Section) const
{
    const int header = FindSection(Section);
    if (header < 0)
        return false;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (ParseLine(FLines[i].Text).Kind == TLineKind::Key)
            return true;
    }
    return false;
}

void TIniDocument::SetValue(const QString& Section, const QString& Ident, const QString& Value)
{
    const int header = FindSection(Section);
    if (header < 0) {
        // A missing section is appended at the end of the file, with the key as its only line.
        InsertLine(FLines.size(), u'[' + Section + u']');
        InsertLine(FLines.size(), Ident + u'=' + Value);
        return;
    }
    const int end = SectionEnd(header);
    int lastKey = header;
    for (int i = header + 1; i < end; ++i) {
        const TParsedLine parsed = ParseLine(FLines[i].Text);
        if (parsed.Kind != TLineKind::Key)
            continue;
        if (SameName(parsed.Name, Ident)) {
            // The key keeps the spelling its name had in the file; only the value changes.
            FLines[i].Text = parsed.Name.toString() + u'=' + Value;
            return;
        }
        // New keys go after the last key line, so blank or comment lines ending the section stay
        // below them; with no keys, the new one follows the header.
        lastKey = i;
    }
    InsertLine(lastKey + 1, Ident + u'=' + Value);
}

void TIniDocument::EraseSection(const QString& Section)
{
    // Each later header of the same name would become the section once the first is gone, with
    // the keys it held: all of them go, so that the section is written anew from nothing.
    for (int header = FindSection(Section); header >= 0; header = FindSection(Section))
        FLines.remove(header, SectionEnd(header) - header);
}

int TIniDocument::FindSection(const QString& Section) const
{
    for (int i = 0; i < FLines.size(); ++i) {
        const TParsedLine parsed = ParseLine(FLines[i].Text);
        // The first header of that name wins; later duplicates are reached only after EraseSection
        // has removed the earlier ones.
        if (parsed.Kind == TLineKind::Section && SameName(parsed.Name, Section))
            return i;
    }
    return -1;
}

int TIniDocument::SectionEnd(int Index) const
{
    // A section runs to the next header of any name or to the end of the file; the lines between,
    // blank ones and comments included, belong to it.
    for (int i = Index + 1; i < FLines.size(); ++i) {
        if (ParseLine(FLines[i].Text).Kind == TLineKind::Section)
            return i;
    }
    return FLines.size();
}

int TIniDocument::FindKey(int Header, const QString& Ident) const
{
    const int end = SectionEnd(Header);
    for (int i = Header + 1; i < end; ++i) {
        const TParsedLine parsed = ParseLine(FLines[i].Text);
        if (parsed.Kind == TLineKind::Key && SameName(parsed.Name, Ident))
            return i;
    }
    return -1;
}

void TIniDocument::InsertLine(int Index, const QString& Text)
{
    // A last line without line end gets one before anything follows it.
    if (Index > 0 && FLines[Index - 1].Eol.isEmpty())
        FLines[Index - 1].Eol = CrLf;
    FLines.insert(Index, {Text, CrLf});
}
