#pragma once
// Finding the next CR or LF in mail text, eight bytes at a time: the line reader and the text
// steps look for line ends in every byte of a mail, and most lines are short.

#include <bit>
#include <cstdint>
#include <cstring>

namespace parser {

// The first CR or LF in [from, end), else `end`.
inline const char* FindCrOrLf(const char* from, const char* end) {
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kTops = 0x8080808080808080ULL;
    // The lowest top bit set marks the first zero byte (bits above it may be false).
    const auto zeroBytes = [](uint64_t word) { return (word - kOnes) & ~word & kTops; };
    for (; end - from >= 8; from += 8) {
        uint64_t word;
        std::memcpy(&word, from, 8);
        if (uint64_t found = zeroBytes(word ^ ('\r' * kOnes)) | zeroBytes(word ^ ('\n' * kOnes)))
            return from + std::countr_zero(found) / 8;
    }
    while (from < end && *from != '\r' && *from != '\n')
        ++from;
    return from;
}

} // namespace parser
