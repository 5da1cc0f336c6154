// The byte finder against a plain loop, at every place and length through its 16- and 8-byte steps.

#include <gtest/gtest.h>

#include <string>

#include "parser/ByteScan.h"

namespace {

TEST(ByteScan, FindsTheFirstOfEitherByteWhereverItStands) {
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t first = 0; first <= length; ++first) {
            // Bytes close to CR and LF (one bit off, or with the top bit set), then the byte to
            // find at `first` and another one behind it.
            std::string text(length, '\0');
            for (std::size_t i = 0; i < length; ++i)
                text[i] = static_cast<char>(i % 2 ? '\r' ^ 0x01 : 0x80 | '\n');
            if (first < length)
                text[first] = first % 3 ? '\n' : '\r';
            if (first + 5 < length)
                text[first + 5] = '\r';
            const char* begin = text.data();
            const char* end = begin + text.size();
            ASSERT_EQ(parser::FindCrOrLf(begin, end) - begin, static_cast<std::ptrdiff_t>(first))
                << "length " << length;
            ASSERT_EQ(parser::FindEitherByte(begin, end, ';', ' ') - begin,
                      static_cast<std::ptrdiff_t>(length));
        }
    }
}

} // namespace
