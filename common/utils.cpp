/*
 * Shared helpers resolve the program's folders, read the administration INI file, report the
 * program's compiled-in version, split texts into fields, swap a decimal separator, turn RTF into
 * plain text and parse integers. AppDir, AppAdminDir and AppGroupDir keep their result in a
 * function-local static once it is non-empty, so an empty result is computed again on the next
 * call. The group folder falls back to the administration folder, which falls back to the program
 * folder. GetGroupDir reads the GroupDir key and puts in the documents folder for a marker or
 * reads a named environment variable. Every folder result has its trailing delimiters stripped.
 */
#include "utils.h"

#include "Platform.h"
#include "TIniFile.h"
#include "TRichEdit.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// Every ReadAdminIni lookup reads this one section.
const QString AdminSection = QStringLiteral("Administration");
// Matched in any case, so "<private>" is replaced as well.
const QString PrivateMarker = QStringLiteral("<PRIVATE>");

// Holds major, minor, release and build in that order, once Filled is set.
struct TVersionCache
{
    bool Filled = false;
    quint16 Numbers[4] = {};
};

// An empty name stands for the program itself. Otherwise canonical paths are compared, so a
// relative path or a link to the program also counts. A file that does not exist is never the
// program.
bool IsProgramFile(const QString& FileName)
{
    if (FileName.isEmpty())
        return true;
    const QFileInfo given(FileName);
    const QFileInfo program(ProgramFilePath());
    return given.exists() && given.canonicalFilePath() == program.canonicalFilePath();
}

} // namespace

QString AppDir()
{
    static QString cache;
    // An empty cache means it has not been computed yet.
    if (cache.isEmpty()) {
        cache = ProgramFolder();
        // Callers append PathDelim and a name, so a trailing delimiter would double it.
        StripTrailingChar(cache, PathDelim);
    }
    return cache;
}

void StripTrailingChar(QString& S, QChar C)
{
    qsizetype end = S.size();
    // Every trailing C is removed, so "D:\\App\\\\" becomes "D:\\App". A text made only of C
    // becomes empty.
    while (end > 0 && S[end - 1] == C)
        --end;
    S.truncate(end);
}

QString GetEnvVar(const QString& Name)
{
    if (Name.isEmpty())
        return QString();
    // The name goes through the local 8-bit encoding because qEnvironmentVariable takes a char
    // pointer.
    return qEnvironmentVariable(Name.toLocal8Bit().constData());
}

QString GetSpecialFolderPath(int CSIDL)
{
    // Only the documents folder is known here; any other identifier gives the empty text.
    if (CSIDL != CsidlPersonal)
        return QString();
    return DocumentsFolder();
}

QString ReadAdminIni(const QString& Folder, const QString& Key, const QString& Default)
{
    QString folder = Folder;
    // Exactly one delimiter is put back, so "D:\\App\\" and "D:\\App" both read
    // "D:\\App\\ADMIN.INI".
    StripTrailingChar(folder, PathDelim);
    return TIniFile(folder + PathDelim + QStringLiteral("ADMIN.INI")).ReadString(AdminSection, Key, Default);
}

QString GetAdminDir(const QString& Folder)
{
    // Folder is the default, so a missing file or key gives Folder. An explicitly empty value is
    // caught just below.
    QString dir = ReadAdminIni(Folder, QStringLiteral("AdminDir"), Folder);
    if (dir.isEmpty())
        dir = Folder;
    StripTrailingChar(dir, PathDelim);
    return dir;
}

QString AppAdminDir()
{
    static QString cache;
    if (cache.isEmpty())
        cache = GetAdminDir(AppDir());
    return cache;
}

QString GetGroupDir(const QString& Folder)
{
    // The default is empty so that a missing key and an empty one both fall back to AppAdminDir.
    QString dir = ReadAdminIni(Folder, QStringLiteral("GroupDir"), QString());
    if (dir.isEmpty()) {
        dir = AppAdminDir();
    } else if (const qsizetype marker = dir.indexOf(PrivateMarker, 0, Qt::CaseInsensitive); marker >= 0) {
        QString documents = GetSpecialFolderPath(CsidlPersonal);
        StripTrailingChar(documents, PathDelim);
        dir.replace(marker, PrivateMarker.size(), documents);
        // The group directory must exist for the programs' file dialogs; failing to create it is
        // not an error here.
        if (!QFileInfo::exists(dir))
            QDir().mkpath(dir);
    } else if (dir.startsWith(u'%') && dir.endsWith(u'%')) {
        // All '%' signs are removed, so "%GROUPDIR%" reads the variable GROUPDIR. A lone "%" gives
        // an empty name, hence an empty value and the fallback.
        dir = GetEnvVar(QString(dir).remove(u'%'));
        if (dir.isEmpty())
            dir = AppAdminDir();
    }
    // This also strips a delimiter that an environment variable's value ends with.
    StripTrailingChar(dir, PathDelim);
    return dir;
}

QString AppGroupDir()
{
    static QString cache;
    if (cache.isEmpty())
        cache = GetGroupDir(AppDir());
    return cache;
}

bool GetFileVersionNumbers(const QString& FileName, quint16& Major, quint16& Minor, quint16& Release, quint16& Build)
{
    static TVersionCache cache;
    // The outputs are zeroed first, so a false result leaves all four numbers at 0.
    Major = Minor = Release = Build = 0;
    if (!IsProgramFile(FileName))
        return false;
    // The numbers come from compile-time macros, so they are filled only once.
    if (!cache.Filled) {
        // The program's version resource is the project version compiled into every target.
        cache.Numbers[0] = KLADDE_VERSION_MAJOR;
        cache.Numbers[1] = KLADDE_VERSION_MINOR;
        cache.Numbers[2] = KLADDE_VERSION_RELEASE;
        cache.Numbers[3] = KLADDE_VERSION_BUILD;
        cache.Filled = true;
    }
    Major = cache.Numbers[0];
    Minor = cache.Numbers[1];
    Release = cache.Numbers[2];
    Build = cache.Numbers[3];
    return true;
}

QString GetFileVersionText(const QString& FileName, bool WithBuild)
{
    quint16 major, minor, release, build;
    if (!GetFileVersionNumbers(FileName, major, minor, release, build))
        return QString();
    if (WithBuild)
        return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(release);
}

QString GetAppVersionText()
{
    // An empty file name stands for the running program.
    return GetFileVersionText(QString(), true);
}

int TokenCount(const QString& S, const QString& Separator)
{
    if (S.isEmpty())
        return 0;
    if (Separator.isEmpty())
        return 1;
    // QString::count would count overlapping occurrences ("--" twice in "---").
    int count = 1;
    // The search resumes past each match, so occurrences never overlap. "a--b--" with "--" gives 3
    // fields, the last one empty.
    for (qsizetype at = S.indexOf(Separator); at >= 0; at = S.indexOf(Separator, at + Separator.size()))
        ++count;
    return count;
}

QString GetToken(const QString& S, const QString& Separator, int Index)
{
    if (Index < 1 || S.isEmpty())
        return QString();
    if (Separator.isEmpty())
        return Index == 1 ? S : QString();
    // Walks to the field instead of splitting the whole text: callers take the fields of a line
    // one by one, and a split per field made that quadratic in the number of fields.
    qsizetype start = 0;
    // Each earlier field skips one separator. In "a;b;;c", Index 3 starts at offset 4, where the
    // next ';' also is, so the field is empty; Index 4 gives "c".
    for (int field = 1; field < Index; ++field) {
        const qsizetype at = S.indexOf(Separator, start);
        if (at < 0)
            return QString();
        start = at + Separator.size();
    }
    const qsizetype end = S.indexOf(Separator, start);
    return end < 0 ? S.sliced(start) : S.sliced(start, end - start);
}

QString SetLastDecimalSeparator(const QString& S, QChar C)
{
    // In Qt 6 the decimal point is a text, so the code compares texts rather than characters.
    const QString separator = QLocale().decimalPoint();
    if (separator.isEmpty() || separator == QString(C))
        return S;
    const qsizetype position = S.lastIndexOf(separator);
    if (position < 0)
        return S;
    // In a locale with ',' and C '.', "3,14" becomes "3.14". Only the last separator changes.
    return QString(S).replace(position, separator.size(), C);
}

bool IsRtfText(const QString& S)
{
    return S.startsWith(QStringLiteral("{\\rtf"), Qt::CaseInsensitive);
}

QString RtfToPlainText(const QString& Rtf, TRichEdit* Control)
{
    // Any exception, from either control, yields the empty text.
    try {
        if (Control) {
            Control->LoadRtf(Rtf);
            return Control->Text();
        }
        // The temporary control lives only for this call.
        TRichEdit temporary;
        temporary.LoadRtf(Rtf);
        return temporary.Text();
    } catch (...) {
        return QString();
    }
}

namespace {

// The value of a digit in Base (10 or 16), or -1.
int DigitValue(QChar Ch, int Base)
{
    // Only ASCII digits and letters count; other Unicode digits give -1.
    const char16_t c = Ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (Base == 16 && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (Base == 16 && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

std::optional<int> ParseInteger(QStringView Text)
{
    // The sign comes before the prefix, so "-$10" is -16 while "$-10" is rejected.
    bool negative = false;
    if (!Text.isEmpty() && (Text.front() == u'-' || Text.front() == u'+')) {
        negative = Text.front() == u'-';
        Text = Text.sliced(1);
    }
    int base = 10;
    if (Text.startsWith(u'$')) {
        base = 16;
        Text = Text.sliced(1);
    } else if (Text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        Text = Text.sliced(2);
    }
    if (Text.isEmpty())
        return std::nullopt;
    // Hexadecimal takes all 32 bits ("$FFFFFFFF" is -1); decimal must fit the signed range.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 value = 0;
    for (const QChar ch : Text) {
        const int digit = DigitValue(ch, base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + static_cast<quint64>(digit);
        // The check runs after every digit, and the value stays far within quint64 before it,
        // since at most one digit is added past a 32-bit limit.
        if (value > limit)
            return std::nullopt;
    }
    const auto bits = static_cast<quint32>(value);
    // Negation happens in unsigned 32 bits and is then read as signed: "-5" gives 0xFFFFFFFB,
    // which is -5, and "$FFFFFFFF" is -1.
    return static_cast<qint32>(negative ? 0u - bits : bits);
}
