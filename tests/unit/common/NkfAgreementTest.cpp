// The ISO-2022-JP that outgoing bodies get, compared code for code with what nkf makes of the same
// CP932 text, over the whole JIS X 0208 table, the NEC row 13 and the half-width katakana.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/BodyEncoding.h"
#include "common/JisConvert.h"
#include "platform/Codepage.h"
#include "support/Process.h"

using namespace common;

namespace {

const char* const kNkf = "/usr/bin/nkf";

std::string codeBytes(uint16_t code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// Every character of JIS rows 0x21-0x74 that CP932 decodes, in CP932, eight to a group and two
// groups to a CR-LF line, with ASCII between the groups so runs open and close.
std::string jisX0208Table(int* characters) {
    std::string text;
    int count = 0;
    for (unsigned row = 0x21; row <= 0x74; ++row) {
        for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
            std::string cp932 = codeBytes(JisToSjisCode(static_cast<uint16_t>(row << 8 | cell)));
            bool decodes = false;
            platform::ToUtf8(cp932, "CP932", &decodes);
            if (!decodes)
                continue;
            text += cp932;
            ++count;
            if (count % 16 == 0)
                text += "\r\n";
            else if (count % 8 == 0)
                text += " - ";
        }
    }
    text += "\r\n";
    *characters = count;
    return text;
}

std::string necRow13() {
    std::string text;
    for (unsigned code = 0x8740; code <= 0x879C; ++code) {
        if ((code & 0xFF) == 0x7F)
            continue;
        bool decodes = false;
        platform::ToUtf8(codeBytes(static_cast<uint16_t>(code)), "CP932", &decodes);
        if (decodes)
            text += codeBytes(static_cast<uint16_t>(code));
    }
    return text + "\r\n";
}

// Half-width katakana: all of 0xA1-0xDF in a row, then every kana with a voiced form followed by
// its marks, and ｱ with a mark, which has no voiced form.
std::string halfWidthKana() {
    std::string text;
    for (unsigned byte = 0xA1; byte <= 0xDF; ++byte)
        text += static_cast<char>(byte);
    text += "\r\n";
    for (unsigned byte = 0xB6; byte <= 0xC4; ++byte) // ｶ-ｺ, ｻ-ｿ, ﾀ-ﾄ
        text += std::string{static_cast<char>(byte), '\xDE'};
    text += "\r\n";
    for (unsigned byte = 0xCA; byte <= 0xCE; ++byte) // ﾊ-ﾎ
        text += std::string{static_cast<char>(byte), '\xDE', static_cast<char>(byte), '\xDF'};
    text += "\r\n\xB3\xDE ok \xB1\xDE\r\n"; // ｳﾞ, ｱﾞ
    return text;
}

// Runs nkf with `options` on the bytes and answers what it wrote.
std::string runNkf(const std::string& input, std::vector<std::string> options) {
    options.insert(options.begin(), kNkf);
    const testsupport::ProcessRun nkf = testsupport::RunProcess(options, {.input = input});
    EXPECT_EQ(nkf.exitCode, 0) << nkf.err;
    return nkf.out;
}

// One character of an ISO-2022-JP text with the character set it is in: "A 61", "K 2522", "H 5E".
std::vector<std::string> jisCharacters(const std::string& jis) {
    std::vector<std::string> out;
    char set = 'A';
    char hex[16];
    for (size_t i = 0; i < jis.size();) {
        if (jis[i] == '\x1b' && i + 2 < jis.size()) {
            std::string escape = jis.substr(i, 3);
            set = (escape == "\x1b$B" || escape == "\x1b$@") ? 'K' : escape == "\x1b(I" ? 'H' : 'A';
            i += 3;
        } else if (set == 'K' && i + 1 < jis.size()) {
            std::snprintf(hex, sizeof hex, "K %02X%02X", static_cast<unsigned char>(jis[i]),
                          static_cast<unsigned char>(jis[i + 1]));
            out.emplace_back(hex);
            i += 2;
        } else {
            std::snprintf(hex, sizeof hex, "%c %02X", set, static_cast<unsigned char>(jis[i]));
            out.emplace_back(hex);
            ++i;
        }
    }
    return out;
}

TEST(NkfAgreementTest, TheWholeTableRoundTripsThroughIso2022Jp) {
    int characters = 0;
    std::string text = jisX0208Table(&characters) + necRow13() + halfWidthKana();
    EXPECT_EQ(characters, 6879 + 83); // JIS X 0208 and the NEC row 13 (row 0x2D)
    std::string jis = SjisToJis(text);
    for (char c : jis)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
    EXPECT_EQ(JisToSjis(jis), text);
}

TEST(NkfAgreementTest, JisX0208AndNecRow13AgreeByteForByte) {
    if (!std::filesystem::exists(kNkf))
        GTEST_SKIP() << "nkf is not installed";
    int characters = 0;
    // CR-LF line ends: nkf keeps each line end as it finds it, the body encoder writes CR-LF.
    std::string text = jisX0208Table(&characters) + necRow13();
    EXPECT_EQ(EncodeBodyToJis(text, false, 0, true), runNkf(text, {"-j", "-S"}));
}

TEST(NkfAgreementTest, LineEndsNkfKeepsAndTheBodyEncoderNormalises) {
    if (!std::filesystem::exists(kNkf))
        GTEST_SKIP() << "nkf is not installed";
    std::string text = "a\nb\rc\r\nd";
    EXPECT_EQ(runNkf(text, {"-j", "-S"}), text);
    EXPECT_EQ(EncodeBodyToJis(text, false, 0, true), "a\r\nb\r\nc\r\nd");
}

TEST(NkfAgreementTest, HalfWidthKanaAgreeExceptForMarksThatMergeWithNothing) {
    if (!std::filesystem::exists(kNkf))
        GTEST_SKIP() << "nkf is not installed";
    // Where the widening differs from nkf's. A voiced or semi-voiced mark that has no katakana to
    // merge into stays half-width in a body (it travels in an ESC ( I run and comes back as the
    // same byte), while nkf writes the full-width sign for it. The header-word widening
    // (WidenKanaForJis) writes the full-width sign too.
    struct Exception {
        const char* name;
        std::string ours;
        std::string nkf;
    };
    const std::vector<Exception> exceptions = {
        {"unmerged_voiced_mark", "H 5E", "K 212B"},      // ﾞ after ﾝ and after ｱ: ours ﾞ, nkf ゛
        {"unmerged_semi_voiced_mark", "H 5F", "K 212C"}, // ﾟ after ﾞ: ours ﾟ, nkf ゜
    };
    std::string text = halfWidthKana();
    std::vector<std::string> ours = jisCharacters(EncodeBodyToJis(text, false, 0, true));
    std::vector<std::string> theirs = jisCharacters(runNkf(text, {"-j", "-S"}));
    ASSERT_EQ(ours.size(), theirs.size());
    std::vector<std::string> seen;
    for (size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == theirs[i])
            continue;
        const Exception* known = nullptr;
        for (const Exception& exception : exceptions) {
            if (ours[i] == exception.ours && theirs[i] == exception.nkf)
                known = &exception;
        }
        ASSERT_NE(known, nullptr) << "character " << i << ": ours " << ours[i] << ", nkf " << theirs[i];
        seen.push_back(known->name);
    }
    // ﾝﾞﾟ at the end of the 0xA1-0xDF row gives one of each; ｱﾞ one more voiced mark.
    EXPECT_EQ(seen, (std::vector<std::string>{"unmerged_voiced_mark", "unmerged_semi_voiced_mark",
                                              "unmerged_voiced_mark"}));
}

} // namespace
