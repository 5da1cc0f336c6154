// Which charset a text attachment declares: the bytes decide, also when a character falls across
// the blocks the file is read in.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "mime/TextFileCharset.h"
#include "support/TempDir.h"

namespace {

TEST(TextFileCharsetTest, TheBytesDecideTheCharset) {
    struct Case {
        std::string bytes;
        std::optional<std::string> charset;
    };
    const Case cases[] = {
        {"", "utf-8"},
        {"plain ascii\r\n", "utf-8"},
        {"Grüße 😀", "utf-8"},
        {"\x1B$B$3$s\x1B(B", "iso-2022-jp"},
        {"colour \x1B[31mred\x1B[0m", "utf-8"}, // an ESC that starts no JIS text
        {"\x82\xB1\x82\xF1", "shift_jis"},
        {"\xA4\xB3\xA4\xF3", "euc-jp"},
        {"\xED\xA0\x80", std::nullopt},     // a UTF-16 surrogate
        {"\x82", std::nullopt},             // a lead byte at the end
        {"\xFF\xFE\x41\x00", std::nullopt}, // UTF-16 with a byte order mark
    };
    for (const Case& c : cases)
        EXPECT_EQ(mime::TextCharset(c.bytes), c.charset) << c.bytes;
}

TEST(TextFileCharsetTest, ACharacterAcrossTwoBlocksStaysWhole) {
    testsupport::TempDir dir;
    // 65,535 ASCII bytes put the three bytes of "日" across the first 64 KiB block's end.
    const std::string text = std::string(65535, 'a') + "日本";
    testsupport::WriteFile(dir / "long.txt", text);
    EXPECT_EQ(mime::TextFileCharset(dir / "long.txt"), "utf-8");
    // Cut inside "本": a lead byte at the end fits no charset.
    testsupport::WriteFile(dir / "cut.txt", text.substr(0, text.size() - 2));
    EXPECT_EQ(mime::TextFileCharset(dir / "cut.txt"), std::nullopt);
    EXPECT_EQ(mime::TextFileCharset(dir / "missing.txt"), std::nullopt);
}

} // namespace
