/*
 * Tests the shared helpers: token splitting, stripping trailing characters, swapping the decimal
 * separator, recognising and converting RTF, the program's folders and version, environment
 * variables, and the admin and group folders read from ADMIN.INI. Tests that change process-wide
 * state undo it afterwards. TScopedEnv restores environment variables when it goes out of scope,
 * and the DecimalSeparator fixture restores the default locale. The AdminIni fixture writes its
 * ADMIN.INI into a scratch folder that disappears with it.
 */
#include "utils.h"
#include "Platform.h"
#include "TRichEdit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <optional>

namespace {

const QString Delim(PathDelim);

// Expected paths are written with slashes and converted here, so they match the native form that
// the functions under test return.
QString Native(const QString& Path)
{
    return QDir::toNativeSeparators(Path);
}

// Sets an environment variable for the life of the object, then restores it.
class TScopedEnv
{
public:
    // The old value is recorded only when the variable is set, so a variable that was unset is
    // unset again afterwards rather than left empty. A Value of nullopt unsets the variable for
    // the object's life.
    TScopedEnv(const char* Name, std::optional<QString> Value) : FName(Name)
    {
        if (qEnvironmentVariableIsSet(Name))
            FOld = qEnvironmentVariable(Name);
        Set(Value);
    }
    ~TScopedEnv() { Set(FOld); }

private:
    void Set(const std::optional<QString>& Value)
    {
        if (Value)
            qputenv(FName, Value->toLocal8Bit());
        else
            qunsetenv(FName);
    }

    const char* FName;
    std::optional<QString> FOld;
};

// Index counts tokens from 1; Token is what GetToken returns for it, and Count is what TokenCount
// returns for the whole Text.
struct TTokenCase
{
    QString Text;
    QString Separator;
    int Index;
    QString Token;
    int Count;
};

TEST(Utils, GetTokenAndTokenCount)
{
    const QString line = QStringLiteral("Schueler;Schueler;ID;;SELECT * FROM Schueler;1");
    // The line has six fields, the fourth of them empty. An index of 0 or -1, or one past the end,
    // yields an empty token. A trailing separator adds an empty last token, so "a;" and ";" both
    // count two, while an empty text counts none. A two-character separator splits "a---b" at its
    // first match, which leaves "-b".
    const TTokenCase cases[] = {
        {line, ";", 4, "", 6},    {line, ";", 6, "1", 6},      {line, ";", 7, "", 6},     {line, ";", 1, "Schueler", 6},
        {line, ";", 0, "", 6},    {line, ";", -1, "", 6},      {"abc", ";", 1, "abc", 1}, {"a;", ";", 1, "a", 2},
        {"a;", ";", 2, "", 2},    {";", ";", 1, "", 2},        {"", ";", 1, "", 0},       {"a,,b", ",", 2, "", 3},
        {"a,,b", ",", 3, "b", 3}, {"a---b", "--", 2, "-b", 2},
    };
    for (const TTokenCase& c : cases) {
        SCOPED_TRACE(
            ("\"" + c.Text + "\" at \"" + c.Separator + "\", index " + QString::number(c.Index)).toStdString());
        EXPECT_EQ(GetToken(c.Text, c.Separator, c.Index), c.Token);
        EXPECT_EQ(TokenCount(c.Text, c.Separator), c.Count);
    }
}

// Every trailing occurrence is removed, not just one: C:\Daten with two backslashes after it
// becomes C:\Daten, and a text made only of backslashes becomes empty, while inner backslashes
// stay.
TEST(Utils, StripTrailingChar)
{
    const struct
    {
        QString In;
        QString Out;
    } cases[] = {{"C:\\Daten\\\\", "C:\\Daten"}, {"a\\b", "a\\b"}, {"\\\\", ""}, {"", ""}};
    for (const auto& c : cases) {
        QString text = c.In;
        StripTrailingChar(text, u'\\');
        EXPECT_EQ(text, c.Out) << c.In.toStdString();
    }
}

// FSaved is a default QLocale built before the test sets a new default; TearDown puts it back, so
// later tests see the locale they started with.
class DecimalSeparator : public testing::Test
{
protected:
    void TearDown() override { QLocale::setDefault(FSaved); }

    QLocale FSaved;
};

// With the German decimal comma, only the last comma becomes the separator asked for, so 1,2,3
// turns into 1,2.3. Text without a comma stays as it is, and so does any text when the separator
// asked for is the locale's own.
TEST_F(DecimalSeparator, GermanLocaleGetsDecimalPoint)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(SetLastDecimalSeparator(QStringLiteral("1.234,56"), u'.'), QStringLiteral("1.234.56"));
    EXPECT_EQ(SetLastDecimalSeparator(QStringLiteral("1,2,3"), u'.'), QStringLiteral("1,2.3"));
    EXPECT_EQ(SetLastDecimalSeparator(QStringLiteral("1234"), u'.'), QStringLiteral("1234"));
    EXPECT_EQ(SetLastDecimalSeparator(QStringLiteral("1,5"), u','), QStringLiteral("1,5"));
}

TEST_F(DecimalSeparator, SeparatorEqualToLocalesLeavesText)
{
    // With the English decimal point the roles swap: asking for a point changes nothing, and
    // asking for a comma turns the last point into one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(SetLastDecimalSeparator(QStringLiteral("1,234.5"), u'.'), QStringLiteral("1,234.5"));
    EXPECT_EQ(SetLastDecimalSeparator(QStringLiteral("1,234.5"), u','), QStringLiteral("1,234,5"));
}

// The check ignores case but is anchored at the first character, and a text shorter than the
// marker is refused.
TEST(Utils, IsRtfText)
{
    EXPECT_TRUE(IsRtfText(QStringLiteral("{\\rtf1\\ansi x}")));
    EXPECT_TRUE(IsRtfText(QStringLiteral("{\\RTF1 x}")));
    EXPECT_FALSE(IsRtfText(QStringLiteral(" {\\rtf1 x}")));
    EXPECT_FALSE(IsRtfText(QStringLiteral("{\\rt")));
    EXPECT_FALSE(IsRtfText(QString()));
}

// As WordPad saves a short letter: tables, generator, view settings, a colour, an umlaut, a euro
// sign with its fallback, bold text and two paragraphs.
const QString WordPadDocument = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\sa200\\sl276\\slmult1\\cf1\\f0\\fs22\\lang7 Der Sch\\'fcler hat 5 \\u8364?\\cf0  bezahlt.\\par\r\n"
    "Zweiter Absatz mit \\b fett\\b0 .\\par\r\n"
    "}\r\n");

TEST(Utils, RtfToPlainTextOfWordPadDocument)
{
    EXPECT_EQ(RtfToPlainText(WordPadDocument),
              QStringLiteral("Der Schüler hat 5 € bezahlt.\r\nZweiter Absatz mit fett."));
}

// When a control is passed, the document is loaded into it: the control's text is the returned
// text, and its RTF is the source unchanged. Input that is not RTF returns an empty string without
// throwing and leaves the document loaded earlier in place.
TEST(Utils, RtfToPlainTextKeepsDocumentInGivenControl)
{
    TRichEdit control;
    const QString text = RtfToPlainText(WordPadDocument, &control);
    EXPECT_EQ(control.Text(), text);
    EXPECT_EQ(control.Rtf(), WordPadDocument);

    EXPECT_EQ(RtfToPlainText(QStringLiteral("kein RTF"), &control), QString()) << "the error is swallowed";
    EXPECT_EQ(control.Text(), text) << "a failed load keeps the document";
    EXPECT_EQ(RtfToPlainText(QStringLiteral("kein RTF")), QString());
}

TEST(Utils, ProgramFolders)
{
    EXPECT_EQ(AppDir(), Native(QCoreApplication::applicationDirPath()));
    EXPECT_FALSE(AppDir().endsWith(PathDelim));
    EXPECT_EQ(ProgramFilePath(), Native(QCoreApplication::applicationFilePath()));
    EXPECT_EQ(ProgramFolder(), AppDir());
}

// Precondition: there is no ADMIN.INI beside the test binary. Without one, both the admin folder
// and the group folder are the program folder.
TEST(Utils, AppAdminAndGroupDirWithoutAdminIni)
{
    ASSERT_FALSE(QFileInfo::exists(AppDir() + Delim + "ADMIN.INI")) << "the test expects no ADMIN.INI next to it";
    EXPECT_EQ(AppAdminDir(), AppDir());
    EXPECT_EQ(AppGroupDir(), AppDir());
}

TEST(Utils, GetEnvVar)
{
    const TScopedEnv set("KLADDE_TEST_VAR", QStringLiteral("Wert"));
    const TScopedEnv unset("KLADDE_TEST_UNSET", std::nullopt);
    EXPECT_EQ(GetEnvVar(QStringLiteral("KLADDE_TEST_VAR")), QStringLiteral("Wert"));
    EXPECT_EQ(GetEnvVar(QStringLiteral("KLADDE_TEST_UNSET")), QString());
}

// Only the documents id is answered; any other id, such as 0x1A, gives an empty string.
TEST(Utils, GetSpecialFolderPathKnowsOnlyDocuments)
{
    EXPECT_EQ(GetSpecialFolderPath(CsidlPersonal), DocumentsFolder());
    EXPECT_FALSE(GetSpecialFolderPath(CsidlPersonal).isEmpty());
    EXPECT_EQ(GetSpecialFolderPath(0x1A), QString());
}

TEST(Utils, VersionOfProgramFile)
{
    const QString full = QStringLiteral("%1.%2.%3.%4")
                             .arg(KLADDE_VERSION_MAJOR)
                             .arg(KLADDE_VERSION_MINOR)
                             .arg(KLADDE_VERSION_RELEASE)
                             .arg(KLADDE_VERSION_BUILD);
    const QString short_ =
        QStringLiteral("%1.%2.%3").arg(KLADDE_VERSION_MAJOR).arg(KLADDE_VERSION_MINOR).arg(KLADDE_VERSION_RELEASE);
    // An empty file name means the running program; true asks for all four parts, and false for
    // the first three.
    EXPECT_EQ(GetFileVersionText(QString(), true), full);
    EXPECT_EQ(GetFileVersionText(QString(), false), short_);
    EXPECT_EQ(GetFileVersionText(ProgramFilePath(), true), full);
    EXPECT_EQ(GetAppVersionText(), full);

    // Seeded with 9, so the checks show that the call writes the numbers.
    quint16 major = 9, minor = 9, release = 9, build = 9;
    ASSERT_TRUE(GetFileVersionNumbers(QString(), major, minor, release, build));
    EXPECT_EQ(major, KLADDE_VERSION_MAJOR);
    EXPECT_EQ(build, KLADDE_VERSION_BUILD);
}

TEST(Utils, OtherFilesHaveNoVersion)
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.exe"));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    quint16 major = 9, minor = 9, release = 9, build = 9;
    EXPECT_FALSE(GetFileVersionNumbers(other, major, minor, release, build));
    // The sum is 0 only if each of the four, seeded with 9, was reset to 0.
    EXPECT_EQ(major + minor + release + build, 0);
    EXPECT_EQ(GetFileVersionText(other, true), QString());
    EXPECT_EQ(GetFileVersionText(dir.filePath(QStringLiteral("missing.exe")), false), QString());
}

TEST(Utils, DebugModeOverride)
{
    SetDebugModeOverride(true);
    EXPECT_TRUE(RunsUnderDebugger());
    SetDebugModeOverride(false);
    EXPECT_FALSE(RunsUnderDebugger());
    SetDebugModeOverride(std::nullopt);
}

// ADMIN.INI in a scratch folder; the documents folder is moved into it as well.
class AdminIni : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QString Folder() const { return Native(FDir.path()); }

    // Opening for writing truncates the file, so each call replaces every key written before.
    // Lines end in CR LF, sit under an [Administration] section and are stored as Latin-1.
    void WriteAdminIni(const QString& Lines)
    {
        QFile file(Folder() + Delim + "ADMIN.INI");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("[Administration]\r\n" + Lines + "\r\n").toLatin1());
    }

    QTemporaryDir FDir;
};

// Trailing delimiters are ignored on the folder passed in and on the AdminDir value, and an empty
// AdminDir counts as none. ReadAdminIni finds the key regardless of case and returns the raw value
// with its delimiters kept.
TEST_F(AdminIni, AdminDir)
{
    EXPECT_EQ(GetAdminDir(Folder()), Folder()) << "no ADMIN.INI";
    EXPECT_EQ(GetAdminDir(Folder() + Delim + Delim), Folder()) << "no ADMIN.INI, folder with delimiters";
    WriteAdminIni("AdminDir=");
    EXPECT_EQ(GetAdminDir(Folder()), Folder()) << "empty AdminDir";
    const QString admin = Native("/srv/kladde/admin");
    WriteAdminIni("AdminDir=" + admin + Delim + Delim);
    EXPECT_EQ(GetAdminDir(Folder()), admin);
    EXPECT_EQ(GetAdminDir(Folder() + Delim), admin);
    EXPECT_EQ(ReadAdminIni(Folder() + Delim, QStringLiteral("adminDIR"), QString()), admin + Delim + Delim);
}

// Without a usable GroupDir the result is AppAdminDir(), which depends on the program folder; the
// AdminDir in this scratch ADMIN.INI plays no part.
TEST_F(AdminIni, GroupDirFallsBackToAppAdminDir)
{
    EXPECT_EQ(GetGroupDir(Folder()), AppAdminDir()) << "no ADMIN.INI";
    WriteAdminIni("AdminDir=" + Native("/srv/admin") + "\r\nGroupDir=");
    EXPECT_EQ(GetGroupDir(Folder()), AppAdminDir()) << "empty GroupDir: the program folder's admin dir, not this one's";
}

TEST_F(AdminIni, GroupDirPathLosesTrailingDelimiters)
{
    const QString group = Native("/srv/kladde/gruppe");
    WriteAdminIni("GroupDir=" + group + Delim + Delim);
    EXPECT_EQ(GetGroupDir(Folder()), group);
}

// %NAME% is replaced by the variable's value, and the trailing delimiter of that value is then
// removed. A variable that is not set leads to the same fallback as an empty GroupDir.
TEST_F(AdminIni, GroupDirFromEnvironmentVariable)
{
    const TScopedEnv set("KLADDE_TEST_GROUP", Native("/srv/gruppe") + Delim);
    WriteAdminIni("GroupDir=%KLADDE_TEST_GROUP%");
    EXPECT_EQ(GetGroupDir(Folder()), Native("/srv/gruppe"));

    const TScopedEnv unset("KLADDE_TEST_UNSET", std::nullopt);
    WriteAdminIni("GroupDir=%KLADDE_TEST_UNSET%");
    EXPECT_EQ(GetGroupDir(Folder()), AppAdminDir());
}

// HOME is moved into the scratch folder and XDG_CONFIG_HOME is unset, so that the documents folder
// is looked up beneath the scratch home; the assertion stops the test if it lands elsewhere. A
// GroupDir that starts with <private> is resolved inside that documents folder, and the missing
// folder is created.
TEST_F(AdminIni, PrivateGroupDirInDocumentsIsCreated)
{
    const QString home = Folder() + Delim + "home";
    const TScopedEnv homeEnv("HOME", home);
    const TScopedEnv configEnv("XDG_CONFIG_HOME", std::nullopt);
    const QString documents = DocumentsFolder();
    ASSERT_TRUE(documents.startsWith(home)) << documents.toStdString();

    WriteAdminIni("GroupDir=<private>" + Delim + "Kladde" + Delim + "Gruppe" + Delim);
    const QString expected = documents + Delim + "Kladde" + Delim + "Gruppe";
    ASSERT_FALSE(QFileInfo::exists(expected));
    EXPECT_EQ(GetGroupDir(Folder()), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
}

} // namespace
