#include "Exception.h"
#include "FuzzCheck.h"
#include "RtfReader.h"

#include <algorithm>

// The RTF reader on any text. Only a text that does not start with "{\rtf" may be refused, and
// only with Exception. No item of RTF gives more characters of text than it is long ("\line" and
// "\par" give two, a character one), so the text is never longer than the RTF.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const QString rtf = FuzzText(Data, Size);
    const bool isRtf = rtf.startsWith(QStringLiteral("{\\rtf"), Qt::CaseInsensitive);
    try {
        const QString text = RtfPlainText(rtf);
        FUZZ_CHECK(isRtf);
        FUZZ_CHECK(text.size() <= rtf.size());
        // Text without any RTF syntax after the header comes through unchanged.
        const QString header = QStringLiteral("{\\rtf1 ");
        const QString body = rtf.mid(header.size());
        const auto syntax = [](QChar Ch) {
            return Ch == u'\\' || Ch == u'{' || Ch == u'}' || Ch == u'\r' || Ch == u'\n';
        };
        if (rtf.startsWith(header) && std::none_of(body.begin(), body.end(), syntax))
            FUZZ_CHECK(text == body);
    } catch (const Exception&) {
        FUZZ_CHECK(!isRtf);
    } catch (...) {
        FuzzUnexpectedException("RtfPlainText");
    }
    return 0;
}
