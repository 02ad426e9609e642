#include "FuzzCheck.h"
#include "IntegerText.h"
#include "TDBVersion.h"

// The version texts of the updater ("V1.V2.V3.V4" from the database and the update scripts) and
// the strict integer conversion beneath them.
namespace {

// The text of a number as the strict conversion accepts it: sign, then digits without leading zeros.
QString Canonical(const QString& Text)
{
    QString digits = Text;
    bool negative = false;
    if (digits.startsWith(u'+') || digits.startsWith(u'-')) {
        negative = digits.front() == u'-';
        digits.remove(0, 1);
    }
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    return negative && digits != u"0" ? u'-' + digits : digits;
}

void CheckInteger(const QString& Text)
{
    int value = 12345;
    if (TryStrToInt(Text, value))
        FUZZ_CHECK(QString::number(value) == Canonical(Text));
    else
        FUZZ_CHECK(value == 12345);
}

void CheckVersion(const QString& Text)
{
    const TDBVersion before{7, 8, 9, 10};
    TDBVersion version = before;
    const bool complete = version.FromString(Text);
    if (complete) {
        // A version read completely is written back as a text that reads as the same version.
        TDBVersion again;
        FUZZ_CHECK(again.FromString(version.ToString()));
        FUZZ_CHECK(again.IsSame(version));
    }
    // Ordering: never both older, and the same exactly when neither is older.
    const bool newer = version.IsOlderAs(before);
    const bool older = before.IsOlderAs(version);
    FUZZ_CHECK(!(newer && older));
    FUZZ_CHECK(version.IsSame(before) == (!newer && !older));

    version.CheckMaxValues();
    FUZZ_CHECK(version.V1 >= 0 && version.V2 >= 0 && version.V3 >= 0 && version.V4 >= 0);
    FUZZ_CHECK(version.V1 > 0 || version.V2 > 0 || version.V3 > 0 || version.V4 >= 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const QString text = FuzzText(Data, Size);
    try {
        CheckInteger(text);
        CheckVersion(text);
    } catch (...) {
        FuzzUnexpectedException("the version parser");
    }
    return 0;
}
