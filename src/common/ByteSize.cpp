/*
 * Turns a byte count into a size text, choosing bytes, KB, MB or GB by thresholds of 1024, 1 MiB
 * and 1 GiB.
 */
#include "common/ByteSize.h"

#include <cstdio>

namespace common {

std::string FormatByteSize(int64_t size) {
    constexpr int64_t kKiB = 1024, kMiB = 0x100000, kGiB = 0x40000000;
    if (size < 0)
        size = 0;
    char text[64];
    auto format = [&](const char* pattern, int64_t unit, int digits, int64_t scale) {
        long long whole = size / unit;
        // The fraction is cut, not rounded: 1,572,864 bytes in MB give 1 and 524288 * 100 /
        // 1048576 = 50, so the text is "1.50 MB". The width field pads 5 to "05".
        long long fraction = (size % unit) * scale / unit;
        std::snprintf(text, sizeof text, pattern, whole, digits, fraction);
    };
    if (size < kKiB)
        std::snprintf(text, sizeof text, "%lld ﾊﾞｲﾄ", static_cast<long long>(size));
    else if (size < kMiB)
        format("%lld.%0*lld KB", kKiB, 1, 10);
    else if (size < kGiB)
        format("%lld.%0*lld MB", kMiB, 2, 100);
    else
        format("%lld.%0*lld GB", kGiB, 2, 100);
    return text;
}

} // namespace common
