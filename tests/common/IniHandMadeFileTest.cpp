// INI files as people write them by hand or other programs leave them: every corner reads as the
// Windows profile functions read it, and none makes the reading fail.

#include "TIniFile.h"
#include "TIniFileBytes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The bytes of a literal that holds NUL bytes, without its terminating one.
template <std::size_t N>
QByteArray Raw(const char (&Text)[N])
{
    // N counts the literal's terminating NUL, so N - 1 keeps every byte including embedded NULs,
    // e.g. Raw("ab\0cd") has 5 bytes.
    return QByteArray(Text, N - 1);
}

QByteArray Utf16(const QString& Text, bool LittleEndian)
{
    // Starts with the byte order mark for the chosen byte order, then adds each UTF-16 code unit
    // in that order, e.g. "A" adds 41 00 little-endian or 00 41 big-endian.
    QByteArray bytes = LittleEndian ? Raw("\xFF\xFE") : Raw("\xFE\xFF");
    for (const QChar ch : Text) {
        const auto low = static_cast<char>(ch.unicode() & 0xFF);
        const auto high = static_cast<char>(ch.unicode() >> 8);
        bytes.append(LittleEndian ? low : high);
        bytes.append(LittleEndian ? high : low);
    }
    return bytes;
}

// One file and the value read from it; Section and Ident default to "Kladdeconnection" and "Key".
struct THandMadeCase
{
    const char* Name;
    QByteArray Bytes;
    QString Value;
    // The defaults let a case give only Name, Bytes and Value; cases that read another key give
    // all five fields.
    QString Section = QStringLiteral("Kladdeconnection");
    QString Ident = QStringLiteral("Key");
};

const std::vector<THandMadeCase>& HandMadeCases()
{
    // The 100000-character line is used only on the first call, when the static list is built.
    // Notable rules: blanks inside brackets belong to the section name, text after "]" is ignored,
    // and "#" lines are keys of their own. A ";" after a value belongs to it, and a trailing 0x1A
    // character counts as blank. UTF-8 without a mark reads as Windows-1252. An odd last byte of
    // UTF-16 is dropped, and a NUL ends the value before quotes are checked, so "\"ab" keeps its
    // quote.
    const QByteArray longText(100000, 'x');
    // clang-format off
    static const std::vector<THandMadeCase> cases = {
        // Names and the equals sign
        {"BlanksInsideBracketsBelongToTheName", "[ Kladdeconnection ]\r\nKey=1\r\n", "<default>"},
        {"TextAfterTheClosingBracketIgnored", "[Kladdeconnection] ; Verbindung\r\nKey=1\r\n", "1"},
        {"TabsAndBlanksAroundNameAndEquals", "[Kladdeconnection]\r\n \t Key \t=\t value \t\r\n", "value"},
        {"BlanksInsideNameAndValueKept", "[Kladdeconnection]\r\nUser Name = a  b \r\n", "a  b", "Kladdeconnection", "user name"},
        {"SectionAndKeyIgnoreCase", "[KLADDECONNECTION]\r\nkEY=1\r\n", "1", "kladdeConnection", "KEY"},
        {"EqualsSignInsideValue", "[Kladdeconnection]\r\nKey=a=b\r\n", "a=b"},
        {"LineWithoutEqualsIsSkipped", "[Kladdeconnection]\r\nKey\r\nKey=2\r\n", "2"},
        {"FirstOfDuplicateKeys", "[Kladdeconnection]\r\nKey=1\r\n KEY = 2\r\n", "1"},
        {"FirstOfDuplicateSectionsOnly", "[Kladdeconnection]\r\nOther=1\r\n[kladdeconnection]\r\nKey=2\r\n", "<default>"},
        // Quotes
        {"DoubleQuotesAfterBlanksRemoved", "[Kladdeconnection]\r\nKey =  \"C:\\Program Files\\k.mdb\"  \r\n", "C:\\Program Files\\k.mdb"},
        {"SingleQuotesRemoved", "[Kladdeconnection]\r\nKey='geheim'\r\n", "geheim"},
        {"EmptyQuotes", "[Kladdeconnection]\r\nKey=\"\"\r\n", ""},
        {"QuotesInsideValueKept", "[Kladdeconnection]\r\nKey=a \"b\" c\r\n", "a \"b\" c"},
        {"QuotesOfDifferentKindsKept", "[Kladdeconnection]\r\nKey='x\"\r\n", "'x\""},
        // Comments
        {"SemicolonLineIsComment", "[Kladdeconnection]\r\n; Key=1\r\nKey=2\r\n", "2"},
        {"HashLineIsAKeyOfItsOwn", "[Kladdeconnection]\r\n#Key=1\r\nKey=2\r\n", "2"},
        {"HashKeyReadByItsName", "[Kladdeconnection]\r\n#Key=1\r\n", "1", "Kladdeconnection", "#Key"},
        {"SemicolonAfterValueBelongsToIt", "[Kladdeconnection]\r\nKey=1 ; Port\r\n", "1 ; Port"},
        // Line ends
        {"LfLineEnds", "[Kladdeconnection]\nKey=1\n", "1"},
        {"CrLineEnds", "[Kladdeconnection]\rKey=1\r", "1"},
        {"MixedLineEnds", "[Kladdeconnection]\n\rOther=0\r\nKey=1", "1"},
        {"EndOfFileCharacterIsBlank", "[Kladdeconnection]\r\nKey=1\x1A", "1"},
        // Length
        {"LongLineBeforeTheSection", longText + "\r\n[Kladdeconnection]\r\nKey=1\r\n", "1"},
        {"LongValueSeenUpTo2047Characters", "[Kladdeconnection]\r\nKey=" + longText + "\r\n", QString(2047, u'x')},
        {"LongKeyNameIsAnotherKey", "[Kladdeconnection]\r\n" + longText + "=1\r\nKey=2\r\n", "2"},
        // Encodings
        {"Utf8ByteOrderMark", "\xEF\xBB\xBF[Kladdeconnection]\r\nKey=Gr\xC3\xBC\xC3\x9F" "e\r\n", QStringLiteral("Grüße")},
        {"Utf8WithoutMarkIsWindows1252", "[Kladdeconnection]\r\nKey=Gr\xC3\xBC\r\n", QStringLiteral("GrÃ¼")},
        {"Utf16LittleEndian", Utf16(QStringLiteral("[Kladdeconnection]\r\nKey=Grüße\r\n"), true), QStringLiteral("Grüße")},
        {"Utf16BigEndian", Utf16(QStringLiteral("[Kladdeconnection]\r\nKey=Grüße\r\n"), false), QStringLiteral("Grüße")},
        {"Utf16OddLastByteDropped", Utf16(QStringLiteral("[Kladdeconnection]\r\nKey=12"), true).chopped(1), "1"},
        {"Utf16OddAfterLineEnd", Utf16(QStringLiteral("[Kladdeconnection]\r\nKey=1\r\n"), true) + "x", "1"},
        // Empty, cut short, not text
        {"EmptyFile", "", "<default>"},
        {"ByteOrderMarkOnly", "\xEF\xBB\xBF", "<default>"},
        {"OneByteOfUtf16", "\xFF\xFE\x5B", "<default>"},
        {"CutInsideTheHeader", "[Kladdecon", "<default>"},
        {"CutInsideTheKeyName", "[Kladdeconnection]\r\nKe", "<default>"},
        {"CutInsideTheValue", "[Kladdeconnection]\r\nKey=ab", "ab"},
        {"CutAfterTheOpeningQuote", "[Kladdeconnection]\r\nKey=\"ab", "\"ab"},
        {"ValueEndsAtNul", Raw("[Kladdeconnection]\r\nKey=ab\0cd\r\n"), "ab"},
        {"QuotesCountUpToNul", Raw("[Kladdeconnection]\r\nKey=\"ab\0cd\"\r\n"), "\"ab"},
        {"BinaryBytes", Raw("\x00\x01\x7F\x80\xFF[\x00]\r\n=\x9D\x1A\x00"), "<default>"},
        {"BinaryBytesAroundTheSection", Raw("\x00\xFF\r\n[Kladdeconnection]\r\nKey=1\r\n\x00\x01\xFE"), "1"},
    };
    // clang-format on
    return cases;
}

// Empty fixture that only ties THandMadeCase to TEST_P.
class IniHandMadeFiles : public testing::TestWithParam<THandMadeCase>
{
};

TEST_P(IniHandMadeFiles, ReadAsTheProfileFunctionsReadThem)
{
    const THandMadeCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("hand.kdbcfg"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Checking the written count makes sure the whole case, including NUL bytes, reached the file
    // before it is read.
    ASSERT_EQ(file.write(c.Bytes), c.Bytes.size());
    file.close();

    const TIniFile ini(fileName);
    // A case expecting "<default>" passes only when the key counts as missing, so this placeholder
    // must match the Value written in those cases.
    EXPECT_EQ(ini.ReadString(c.Section, c.Ident, QStringLiteral("<default>")).toStdString(), c.Value.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, IniHandMadeFiles, testing::ValuesIn(HandMadeCases()),
                         [](const testing::TestParamInfo<THandMadeCase>& Info) {
                             return std::string(Info.param.Name);
                         });

TEST(IniHandMadeFile, OneOverTheSizeLimitReadsAsMissingAndIsNotRewritten)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("gross.kdbcfg"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Kladdeconnection]\r\nKey=1\r\n");
    // Growing the file to one byte past TIniFileBytes::MaxSize keeps a valid section and key at
    // its start, so only the size can make the read miss.
    ASSERT_TRUE(file.resize(TIniFileBytes::MaxSize + 1));
    file.close();

    TIniFile ini(fileName);
    // Even though the key is present in the first bytes, the oversized file reads as missing and
    // gives the default.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Kladdeconnection"), QStringLiteral("Key"), QStringLiteral("d")),
              QStringLiteral("d"));
    try {
        // Writing must throw rather than rewrite a file the reader could not load.
        ini.WriteString(QStringLiteral("Kladdeconnection"), QStringLiteral("Key"), QStringLiteral("2"));
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("In %1 kann nicht geschrieben werden").arg(fileName));
    }
    // The unchanged size shows that the failed write neither rewrote nor truncated the file.
    EXPECT_EQ(QFileInfo(fileName).size(), TIniFileBytes::MaxSize + 1);
}

} // namespace
