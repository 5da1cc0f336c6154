/*
 * Table-driven checks of CheckMailAddress and CheckMailAddressDomain. CheckMailAddress gives one
 * result code per address. CheckMailAddressDomain gives the byte offset of the first bad domain
 * byte. Rows are grouped by the code they expect, and only code 5 rows carry a position. The huge
 * and NUL-bearing inputs show that the overall length check comes before every other finding and
 * that a NUL is an ordinary byte.
 */
#include "common/AddressCheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace common;

namespace {

// Only code 5 rows set position. The default nullopt means CheckMailAddressDomain must find no bad
// domain byte at all.
struct AddressRow {
    const char* name;
    std::string address;
    int code;
    std::optional<std::size_t> position = std::nullopt;
};

// "あ" is three UTF-8 bytes and two Shift-JIS bytes.
std::string Repeat(const std::string& piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

} // namespace

TEST(AddressCheckTest, Codes) {
    const std::string local64(64, 'a');
    // 187 letters and ".com" make 191 bytes, so local64, "@" and domain191 total 64 + 1 + 191 =
    // 256, the longest address that is still valid. One more "m" gives code 1.
    const std::string domain191 = Repeat("d", 187) + ".com";
    // Each "あ" is two Shift-JIS bytes. "a@", 127 of them and "x" make 2 + 254 + 1 = 257 bytes. 33
    // of them make a 66-byte local part, past the 64 that "local_part_64_bytes" still allows.
    const std::vector<AddressRow> rows = {
        // 0
        {"plain", "user@example.com", 0},
        {"dotted_local", "first.last@mail.example.co.jp", 0},
        {"atext_symbols", "!#$%&'*+-/=?^_`{|}~@example.com", 0},
        {"quoted_escaped_blank", "\"a\\ b\"@example.com", 0},
        {"quoted_escaped_quote", "\"a\\\"b\"@example.com", 0},
        {"quoted_escaped_backslash_then_close", "\"a\\\\\"@example.com", 0},
        {"quoted_specials_and_at", "\"a(b)<c>[d]:;@,e.\"@example.com", 0},
        {"quoted_parts_joined_by_dots", "\"a\".b.\"c\"@example.com", 0},
        {"address_literal", "user@[192.168.0.1]", 0},
        {"literal_numbers_not_range_tested", "user@[999.1.2.3]", 0},
        {"domain_any_dots", "user@example..com", 0},
        {"exactly_256_bytes", local64 + "@" + domain191, 0},
        {"local_part_64_bytes", local64 + "@example.com", 0},
        // 1
        {"257_bytes", local64 + "@" + domain191 + "m", 1},
        {"257_shift_jis_bytes", "a@" + Repeat("あ", 127) + "x", 1},
        // 2
        {"empty", "", 2},
        {"no_at", "userexample.com", 2},
        {"at_first", "@example.com", 2},
        {"at_only_in_quotes", "\"user@example.com\"", 2},
        {"unclosed_quote_hides_at", "\"user@example.com", 2},
        {"escaped_quote_keeps_quote_open", "\"a\\\"@example.com", 2},
        // 3
        {"local_part_65_bytes", local64 + "a@example.com", 3},
        {"local_part_66_shift_jis_bytes", Repeat("あ", 33) + "@example.com", 3},
        // 4
        {"double_dot", "a..b@example.com", 4},
        {"leading_dot", ".a@example.com", 4},
        {"trailing_dot", "a.@example.com", 4},
        {"quoted_blank", "\"a b\"@example.com", 4},
        {"blank_outside_quotes", "a b@example.com", 4},
        {"special_outside_quotes", "a(b)@example.com", 4},
        {"double_byte_character", Repeat("あ", 32) + "@example.com", 4},
        {"control_character",
         "a\x01"
         "b@example.com",
         4},
        {"quoted_control_character", "\"a\x01\"@example.com", 4},
        {"quoted_del", "\"a\x7f\"@example.com", 4},
        {"quoted_non_ascii", "\"aé\"@example.com", 4},
        {"escaped_control_character", "\"a\\\x01\"@example.com", 4},
        // 5
        {"domain_leading_hyphen", "user@-example.com", 5, 5},
        {"domain_leading_dot", "user@.example.com", 5, 5},
        {"domain_underscore", "user@exa_mple.com", 5, 8},
        {"domain_blank", "user@example.com ", 5, 16},
        {"domain_second_at", "user@a@b", 5, 6},
        {"domain_non_ascii_byte_offset", "user@例え.jp", 5, 5},
        {"domain_non_ascii_later", "\"x\"@ab例.jp", 5, 6},
        // 6
        {"literal_two_dots", "user@[192.168.0]", 6},
        {"literal_dots_in_a_row", "user@[192..168.0.1]", 6},
        {"literal_dot_first", "user@[.192.168.0.1]", 6},
        {"literal_dot_last", "user@[192.168.0.]", 6},
        {"literal_letter", "user@[192.168.0.a]", 6},
        {"literal_empty", "user@[]", 6},
        {"literal_no_closing_bracket", "user@[192.168.0.1", 6},
        {"literal_no_opening_bracket", "user@192.168.0.1]", 6},
        // 7
        {"nothing_after_at", "user@", 7},
        {"nothing_after_at_bad_local", "a..b@", 7},
        {"quoted_nothing_after_at", "\"a b\"@", 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CheckMailAddress(row.address), row.code);
        EXPECT_EQ(CheckMailAddressDomain(row.address), row.position);
        if (row.position) {
            EXPECT_LT(*row.position, row.address.size());
        }
    }
}

// The limits count Shift-JIS bytes, not UTF-8 bytes: 300 UTF-8 bytes of kanji are 200 bytes.
TEST(AddressCheckTest, LengthsCountShiftJisBytes) {
    // The 302 UTF-8 bytes are 202 Shift-JIS bytes, so the length check passes. The first non-ASCII
    // domain byte, at offset 2, then gives code 5.
    const std::string address = "a@" + Repeat("例", 100);
    ASSERT_GE(address.size(), 257u);
    EXPECT_EQ(CheckMailAddress(address), 5);
    EXPECT_EQ(CheckMailAddressDomain(address), 2u);
    EXPECT_EQ(CheckMailAddress("a@" + Repeat("例", 127)), 5);  // 256 Shift-JIS bytes
    EXPECT_EQ(CheckMailAddress("ab@" + Repeat("例", 127)), 1); // 257
}

TEST(AddressCheckTest, HugeInputs) {
    const std::size_t megabyte = 1 << 20;
    // Every input here is one mebibyte. Even "a@" followed by hyphens gives code 1 and no
    // position, so the length check stops the domain search.
    for (const std::string& address :
         {std::string(megabyte, 'a'), std::string(megabyte, '@'), std::string(megabyte, '"'),
          std::string(megabyte, '\\'), std::string(megabyte, '\xff'), "a@" + std::string(megabyte, '-')}) {
        EXPECT_EQ(CheckMailAddress(address), 1);
        EXPECT_EQ(CheckMailAddressDomain(address), std::nullopt);
    }
    // The explicit length 15 keeps the embedded NUL. In the local part it gives code 4, and in the
    // domain code 5 at offset 6, so a NUL does not end the text.
    EXPECT_EQ(CheckMailAddress(std::string("a\0b@example.com", 15)), 4);
    EXPECT_EQ(CheckMailAddress(std::string("ab@exa\0mple.com", 15)), 5);
    EXPECT_EQ(CheckMailAddressDomain(std::string("ab@exa\0mple.com", 15)), 6u);
}
