#include "FuzzCheck.h"
#include "uTableList.h"
#include "utils.h"

// The table list as the run reads it: the bytes of the file decoded and split into lines, the
// kind of list, and every table line taken apart into its fields.
namespace {

void CheckTableLine(const QString& Line)
{
    const TTableLine parsed = TTableLine::Parse(Line);
    const QStringList fields = {parsed.TableName, parsed.FilterKind,   parsed.ErrorFlag,
                                parsed.KeyColumn, parsed.ExclusionRaw, parsed.CopyModeFlag};
    // The fields are the line's first six, so that with at most six they make up the line again.
    const int count = TokenCount(Line, QStringLiteral(";"));
    for (int i = 0; i < fields.size(); ++i) {
        FUZZ_CHECK(!fields[i].contains(u';'));
        if (i >= count)
            FUZZ_CHECK(fields[i].isEmpty());
    }
    if (count <= 6)
        FUZZ_CHECK(fields.mid(0, count).join(u';') == Line);
    else
        FUZZ_CHECK(Line.startsWith(fields.join(u';') + u';'));

    (void)parsed.ShowErrors();
    (void)parsed.BlobMode();
    FUZZ_CHECK(!parsed.KeyColumnOrHash().isEmpty());
    const QString exclusions = parsed.ExclusionList();
    FUZZ_CHECK(exclusions.size() == parsed.ExclusionRaw.size() && !exclusions.contains(u','));
    const QString columns = WithoutIdentityFlag(exclusions);
    // Only the first "$" goes; a leading one is the identity flag.
    FUZZ_CHECK(columns.size() == exclusions.size() - (exclusions.contains(u'$') ? 1 : 0));
    if (parsed.IdentityFlag())
        FUZZ_CHECK(columns == exclusions.sliced(1));
    (void)WithoutPlaceholder(columns);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    try {
        const QString text = DecodeTextFile(FuzzBytes(Data, Size));
        const QStringList lines = SplitTextLines(text);
        qsizetype length = 0;
        for (const QString& line : lines) {
            FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));
            length += line.size();
        }
        // Only line ends are dropped: at most two characters per line.
        FUZZ_CHECK(length <= text.size() && text.size() <= length + 2 * lines.size());
        FUZZ_CHECK(lines.isEmpty() == text.isEmpty());
        (void)DetectMigType(lines);
        for (const QString& line : lines) {
            if (IsTableLine(line))
                CheckTableLine(line);
        }
    } catch (...) {
        FuzzUnexpectedException("the table list reader");
    }
    return 0;
}
