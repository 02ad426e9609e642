#include "FuzzCheck.h"
#include "utils.h"

#include <QStringList>

// The fields of a text (TokenCount, GetToken). Input: a signed byte for the field index, a byte
// whose low two bits give the separator's length, then the text, whose first characters are the
// separator as well. The fields are those of QString::split, hold no separator, and joined with
// the separator give the text; an index out of range gives the empty text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size < 2)
        return 0;
    const int index = static_cast<std::int8_t>(Data[0]);
    const qsizetype separatorLength = Data[1] & 3;
    const QString text = FuzzText(Data + 2, Size - 2);
    const QString separator = text.left(separatorLength);
    try {
        // The fields as QString::split sees them, the reference of both routines.
        const QStringList expected = text.isEmpty()        ? QStringList()
                                     : separator.isEmpty() ? QStringList{text}
                                                           : text.split(separator);
        const int count = TokenCount(text, separator);
        FUZZ_CHECK(count == expected.size());
        QStringList fields;
        for (int i = 1; i <= count; ++i) {
            fields.append(GetToken(text, separator, i));
            FUZZ_CHECK(fields.last() == expected[i - 1]);
            FUZZ_CHECK(separator.isEmpty() || !fields.last().contains(separator));
        }
        FUZZ_CHECK(fields.join(separator) == text);
        const QString field = GetToken(text, separator, index);
        FUZZ_CHECK(index >= 1 && index <= count ? field == fields[index - 1] : field.isEmpty());
        FUZZ_CHECK(GetToken(text, separator, count + 1).isEmpty());
    } catch (...) {
        FuzzUnexpectedException("GetToken");
    }
    return 0;
}
