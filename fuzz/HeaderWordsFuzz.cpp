// Header word decoding on arbitrary bytes: no crash, and the decoded header is always valid UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/Base64.h"
#include "common/HeaderWords.h"
#include "common/QuotedPrintable.h"
#include "common/TextUtil.h"

namespace {

// Walks the text with Utf8CharLengthAt. A length of 0 marks an invalid sequence, and the byte
// offset is reported before aborting.
void RequireValidUtf8(std::string_view text, const char* what) {
    for (size_t pos = 0; pos < text.size();) {
        size_t length = common::Utf8CharLengthAt(text, pos);
        if (length == 0) {
            std::fprintf(stderr, "%s: invalid UTF-8 at byte %zu\n", what, pos);
            std::abort();
        }
        pos += length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    bool needsNextLine = false;
    RequireValidUtf8(common::DecodeHeaderText(text), "DecodeHeaderText");
    // The second decode sets the "quoted-printable first" flag and asks whether the header
    // continues on the next line.
    RequireValidUtf8(common::DecodeHeaderText(text, true, &needsNextLine),
                     "DecodeHeaderText, quoted-printable first");
    // That flag must be set exactly when the input ends in '='. For example, "abc=" sets it, while
    // "abc" and an empty input leave it false.
    if (needsNextLine != (!text.empty() && text.back() == '='))
        std::abort();
    // The Base64 and quoted-printable word decoders run with each flag value only to catch
    // crashes; their results are ignored.
    common::Base64DecodeText(text);
    common::Base64DecodeText(text, true);
    common::DecodeQuotedPrintableWord(text);
    common::DecodeQuotedPrintableWord(text, true);
    return 0;
}
