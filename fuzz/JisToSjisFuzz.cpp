// ISO-2022-JP <-> Shift-JIS and the katakana widening on arbitrary bytes. Besides "no crash", it
// checks what must hold for any input:
// - JisToSjis never makes the text longer;
// - the one-pass body encoder equals the line-by-line widening and conversion;
// - a text without ESC whose double-byte pairs all lie in the seven-bit JIS range comes back
//   unchanged from SjisToJis and JisToSjis, half-width katakana and marks anywhere included.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/BodyEncoding.h"
#include "common/JisConvert.h"
#include "common/KanaWidth.h"
#include "common/ShiftJis.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// True when every pair the lead-byte rule finds has lead 0x81-0x9F or 0xE0-0xEF and a second byte
// 0x40-0x7E or 0x80-0xFC, and there is no ESC: the inputs that must round-trip.
bool roundTrips(std::string_view cp932) {
    for (size_t i = 0; i < cp932.size();) {
        auto byte = static_cast<unsigned char>(cp932[i]);
        if (byte == 0x1B)
            return false;
        if (!common::IsSjisLeadByte(cp932, i)) {
            ++i;
            continue;
        }
        auto second = static_cast<unsigned char>(cp932[i + 1]);
        bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xEF);
        bool trail = (second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFC);
        if (!lead || !trail)
            return false;
        i += 2;
    }
    return true;
}

std::string encodeLineByLine(std::string_view cp932) {
    std::string out;
    size_t start = 0;
    for (size_t i = 0;; ++i) {
        if (i == cp932.size() || cp932[i] == '\r' || cp932[i] == '\n') {
            out += common::SjisToJis(common::HalfWidthKanaToFullWidth(cp932.substr(start, i - start)));
            if (i == cp932.size())
                break;
            out += "\r\n";
            if (cp932[i] == '\r' && i + 1 < cp932.size() && cp932[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    check(common::JisToSjis(input).size() <= input.size());

    std::string jis = common::SjisToJis(input);
    std::string back = common::JisToSjis(jis);
    if (roundTrips(input))
        check(back == input);

    common::WidenKanaForJis(input);
    check(common::EncodeBodyToJis(input, false, 0, true) == encodeLineByLine(input));
    int width = size > 0 ? data[0] % 80 : 0;
    common::EncodeBodyToJis(input, true, width, true);
    common::EncodeBodyToJis(input, true, width, false);
    return 0;
}
