#pragma once
// Finding the next of two bytes in mail text, many bytes at a time: the line reader and the text
// steps look for line ends in every byte of a mail, the header scan for the end of each token.

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace parser {

// The first byte in [from, end) that is `a` or `b`, else `end`.
inline const char* FindEitherByte(const char* from, const char* end, char a, char b) {
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor has it (every x86-64 one).
    const __m128i first = _mm_set1_epi8(a);
    const __m128i second = _mm_set1_epi8(b);
    for (; end - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second)));
        if (found)
            return from + std::countr_zero(static_cast<unsigned>(found));
    }
#endif
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kTops = 0x8080808080808080ULL;
    // The lowest top bit set marks the first zero byte (bits above it may be false).
    const auto zeroBytes = [](uint64_t word) { return (word - kOnes) & ~word & kTops; };
    const uint64_t firstBytes = static_cast<unsigned char>(a) * kOnes;
    const uint64_t secondBytes = static_cast<unsigned char>(b) * kOnes;
    for (; end - from >= 8; from += 8) {
        uint64_t word;
        std::memcpy(&word, from, 8);
        if (uint64_t found = zeroBytes(word ^ firstBytes) | zeroBytes(word ^ secondBytes))
            return from + std::countr_zero(found) / 8;
    }
    while (from < end && *from != a && *from != b)
        ++from;
    return from;
}

// The first CR or LF in [from, end), else `end`.
inline const char* FindCrOrLf(const char* from, const char* end) {
    return FindEitherByte(from, end, '\r', '\n');
}

} // namespace parser
