// Decoding header texts with encoded words into UTF-8, compared with Python's email.header where
// both follow the same rules.

#include <gtest/gtest.h>

#include <optional>

#include "common/HeaderWords.h"
#include "common/TextUtil.h"
#include "support/Process.h"

using common::DecodeHeaderText;

namespace {

// Walks the text one character at a time with Utf8CharLengthAt. A length of 0 marks bytes that are
// not UTF-8; returning there also keeps pos from standing still.
bool IsValidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        size_t length = common::Utf8CharLengthAt(text, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

// Python's email.header reading of `text`; nothing when Python failed.
std::optional<std::string> PythonDecode(std::string_view text) {
    // The text goes in on standard input, and print with end='' adds no newline, so run.out can be
    // compared byte for byte. Any nonzero exit gives nullopt.
    const testsupport::ProcessRun run =
        testsupport::RunProcess({"/usr/bin/python3", "-c",
                                 "import sys; from email.header import decode_header, make_header; "
                                 "print(str(make_header(decode_header(sys.stdin.read()))), end='')"},
                                {.input = std::string(text)});
    if (run.exitCode != 0)
        return std::nullopt;
    return run.out;
}

// One table row: the raw header text, the UTF-8 expected from DecodeHeaderText with its default
// arguments, and whether the Python comparison applies to it.
struct HeaderCase {
    const char* name;
    std::string_view text;
    std::string_view decoded;
    // Why Python's email.header gives another result, or nullptr when it must give the same.
    const char* pythonDiffers = nullptr;
};

// A case reads as its name in a test's failure message.
void PrintTo(const HeaderCase& c, std::ostream* out) {
    *out << c.name;
}

// Shared reason for the rows where a blank after a closing ?= is dropped; for example
// "=?utf-8?q?a?= b" decodes here to "ab".
constexpr const char* kBlankAfterWord = "blanks after ?= vanish here; RFC 2047 keeps them before plain text";

const HeaderCase kCases[] = {
    // Cases on which the rules here and RFC 2047 (as Python reads it) agree.
    {"PlainAscii", "Hello world", "Hello world"},
    {"Empty", "", ""},
    {"JisQ", "=?ISO-2022-JP?Q?=1B$B$3$s$K$A$O=1B(B?=", "こんにちは"},
    {"JisBLowerCase", "=?iso-2022-jp?b?GyRCJDMkcyRLJEEkTxsoQg==?=", "こんにちは"},
    {"JisBUpperCase", "=?ISO-2022-JP?B?GyRCJDMkcyRLJEEkTxsoQg==?=", "こんにちは"},
    {"ReplyPrefixThenWord", "Re: =?ISO-2022-JP?B?GyRCMnE1RCROJCpDTiRpJDsbKEI=?=", "Re: 会議のお知らせ"},
    {"JisWordsOnFoldedLines",
     "=?iso-2022-jp?B?GyRCOzNFRBsoQg==?=\r\n =?iso-2022-jp?B?GyRCQkBPOhsoQg==?=", "山田太郎"},
    {"ShiftJisB", "=?Shift_JIS?B?grGC8YLJgr+CzQ==?=", "こんにちは"},
    {"ShiftJisQWithAsciiTrailByte", "=?shift_jis?q?=83=5C=83t=83g?=", "ソフト"},
    {"UsAsciiQ", "=?us-ascii?q?Hello_World?=", "Hello World"},
    {"Utf8B", "=?utf-8?B?5pel5pys6Kqe44Gu44Oh44O844Or?=", "日本語のメール"},
    {"Utf8Q", "=?utf-8?q?Gr=C3=BC=C3=9Fe_aus_Berlin?=", "Grüße aus Berlin"},
    {"Utf8SplitAcrossTwoWords", "=?UTF-8?B?44GC4w==?= =?UTF-8?B?gYQ=?=", "あい"},
    {"Utf8MissingPadding", "=?utf-8?b?R3LDvMOfZQ?=", "Grüße"},
    {"MixedCharsetsKeepTheirOrder", "=?utf-8?b?44GC?= =?iso-2022-jp?b?GyRCJCQbKEI=?=", "あい"},
    {"PlainTextThenWord", "Hello =?utf-8?q?W=C3=B6rld?=", "Hello Wörld"},
    {"EucJp", "=?euc-jp?b?xvzL3Ljs?=", "日本語"},
    {"Iso88591", "=?ISO-8859-1?Q?Caf=E9?=", "Café"},
    {"Iso88591ThreeCharacterWord", "=?iso-8859-1?q?=E9?=", "é"},
    {"Windows1252", "=?windows-1252?q?=80_100?=", "€ 100"},
    {"Koi8R", "=?koi8-r?b?8NLJ18XU?=", "Привет"},
    {"Gb2312", "=?gb2312?b?1tDOxA==?=", "中文"},
    {"Big5", "=?big5?b?pKSk5Q==?=", "中文"},
    {"Utf7", "=?utf-7?q?+ZeVnLIqe-?=", "日本語"},
    {"EmptyWord",
     "=?utf-8?b?"
     "?=",
     ""},
    {"UnknownEncodingLetter", "=?utf-8?x?abc?=", "=?utf-8?x?abc?="},
    {"RawUtf8", "Réunion 会議 🎉", "Réunion 会議 🎉"},
    {"DoubleBlanksInPlainText", "a  b", "a  b"},

    // Cases where the rules here differ from Python's.
    {"WordThenPlainText", "=?utf-8?q?a?= b", "ab", kBlankAfterWord},
    {"FromWithDisplayName", "=?ISO-2022-JP?B?GyRCOzNFREJATzobKEI=?= <taro@example.jp>",
     "山田太郎<taro@example.jp>", kBlankAfterWord},
    {"MisspeltIso2202Jp", "=?iso-2202-jp?B?GyRCJDMkcyRLJEEkTxsoQg==?=", "こんにちは",
     "Python knows no charset iso-2202-jp"},
    {"XSjis", "=?x-sjis?B?grGC8YLJgr+CzQ==?=", "こんにちは", "Python knows no charset x-sjis"},
    {"UnknownCharsetStays",
     "=?x-unknown?B?QUJD?=", "=?x-unknown?B?QUJD?=", "Python fails on an unknown charset"},
    {"LanguageSuffix", "=?utf-8*ja?b?5pel5pys6Kqe?=", "日本語", "Python does not strip an RFC 2231 language"},
    {"BadBase64Digit", "=?utf-8?b?QUJD*EVG?=", "ABC",
     "Python skips a bad digit; here it ends its group's bytes"},
    {"PaddingInside", "=?utf-8?b?QQ==QQ==?=", "AA", "Python stops at the first padding"},
    {"MissingEnd", "Re: =?utf-8?q?caf=C3=A9", "Re: café", "Python leaves a word without ?= undecoded"},
    {"RawJisInPlainText", "Re: \x1b$B$3$s$K$A$O\x1b(B =?utf-8?q?x?=", "Re: こんにちは x",
     "Python leaves raw ISO-2022-JP bytes as they are"},
    {"RawJisWithoutReturnToAscii", "\x1b$B$3$s", "こん", "Python leaves raw ISO-2022-JP bytes as they are"},
    {"RawCp932", "Re: \x83\x65\x83X\x83g", "Re: テスト", "not UTF-8: Python cannot read the input"},
    {"RawCp932WithAsciiTrailByte", "\x95\\\x8e\xa6 ok", "表示 ok", "not UTF-8: Python cannot read the input"},
    {"RawCp932HalfWidthKana", "\xc3\xbd\xc4", "ﾃｽﾄ", "not UTF-8: Python cannot read the input"},
    {"TabBecomesBlank", "a\tb", "a b", "tabs become blanks here"},
    {"WaveDash", "=?ISO-2022-JP?B?GyRCIUEbKEI=?=", "～",
     "CP932 maps JIS 0x2141 to U+FF5E, Python's ISO-2022-JP to U+301C"},
    {"NecSpecialCharacter", "=?ISO-2022-JP?B?GyRCLSEbKEI=?=", "①",
     "Python's ISO-2022-JP rejects the CP932 extensions"},
    {"InvalidUtf8InWord", "=?utf-8?b?//5B?=", "\uFFFD\uFFFDA", "Python fails on invalid UTF-8"},
    {"Utf8WordCutAtTheEnd", "=?utf-8?b?44GC4w==?=", "あ\uFFFD", "Python fails on invalid UTF-8"},
    {"CutRawUtf8IsReadAsCp932", "x\xE3\x81", "x縺", "not UTF-8: Python cannot read the input"},
    {"LoneRawLeadByte", "x\xE3", "x\uFFFD", "not UTF-8: Python cannot read the input"},
};

// Empty fixture that only binds HeaderCase as the parameter type for TEST_P.
class HeaderWordsCase : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderWordsCase, Decodes) {
    const HeaderCase& c = GetParam();
    // Called with its defaults, so no quoted-printable pass runs first, as the last check of
    // QuotedPrintableFirstUnescapesTheWholeText shows.
    std::string decoded = DecodeHeaderText(c.text);
    EXPECT_EQ(decoded, c.decoded);
    // Checked on every row, including those whose expected text contains U+FFFD, where the decoder
    // substitutes instead of copying bad bytes.
    EXPECT_TRUE(IsValidUtf8(decoded));
    // Rows with a reason skip Python entirely, so Python failing on them, for example on input
    // that is not UTF-8, cannot fail the test.
    if (c.pythonDiffers)
        return;
    std::optional<std::string> python = PythonDecode(c.text);
    // ASSERT ends the test here; otherwise the next line would read an empty optional.
    ASSERT_TRUE(python.has_value()) << "python failed";
    EXPECT_EQ(decoded, *python);
}

// The lambda names each instance after HeaderCase::name, so a failure reads as
// Headers/HeaderWordsCase.Decodes/JisQ rather than a numeric index.
INSTANTIATE_TEST_SUITE_P(Headers, HeaderWordsCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HeaderCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

// The second argument turns on a quoted-printable pass over the whole text before words are
// decoded. The third reports whether the text ended in a soft line break, and each call sets it,
// here back to false.
TEST(HeaderWords, QuotedPrintableFirstUnescapesTheWholeText) {
    bool needsNextLine = true;
    EXPECT_EQ(DecodeHeaderText("=E6=97=A5=E6=9C=AC", true, &needsNextLine), "日本");
    EXPECT_FALSE(needsNextLine);
    EXPECT_EQ(DecodeHeaderText("a=\r\nb=\nc", true, &needsNextLine), "abc");
    EXPECT_FALSE(needsNextLine);
    // Words survive the pass: "?" is no hexadecimal digit.
    EXPECT_EQ(DecodeHeaderText("=?utf-8?q?=E3=81=82?= x=41", true), "あx"
                                                                    "A");
    // =ZZ is no escape because Z is no hexadecimal digit, so the pass keeps the equals sign and
    // both letters.
    EXPECT_EQ(DecodeHeaderText("100=ZZ", true), "100=ZZ");
    // Without the pass the escapes stay.
    EXPECT_EQ(DecodeHeaderText("=E6=97=A5"), "=E6=97=A5");
}

// A trailing '=' is a quoted-printable soft line break: it is removed, and needsNextLine tells the
// caller to join the next line before decoding again.
TEST(HeaderWords, TrailingEqualsAsksForTheNextLine) {
    bool needsNextLine = false;
    EXPECT_EQ(DecodeHeaderText("Subject text=", true, &needsNextLine), "Subject text");
    EXPECT_TRUE(needsNextLine);
    EXPECT_EQ(DecodeHeaderText("=", true, &needsNextLine), "");
    EXPECT_TRUE(needsNextLine);
    EXPECT_EQ(DecodeHeaderText("=E3=", true, &needsNextLine), "\uFFFD"); // a lone CP932 lead byte
    EXPECT_TRUE(needsNextLine);
    // Only the quoted-printable pass knows soft line breaks.
    EXPECT_EQ(DecodeHeaderText("Subject text=", false, &needsNextLine), "Subject text=");
    EXPECT_FALSE(needsNextLine);
    // The out-parameter is optional; without it the trailing '=' is still dropped.
    EXPECT_EQ(DecodeHeaderText("x=", true), "x");
}

TEST(HeaderWords, WordsInQWithJisEscapesAndBlanks) {
    // In a Q word, '_' becomes a blank and =41 a plain byte, even in an ISO-2022-JP word with no
    // escape sequence.
    EXPECT_EQ(DecodeHeaderText("=?iso-2022-jp?q?=41_b?="), "A b");
    // The tab between the two words vanishes, as blanks between words do, and the two blanks
    // before plain z vanish under the WordThenPlainText rule.
    EXPECT_EQ(DecodeHeaderText("=?us-ascii?Q?x?=\t=?us-ascii?Q?y?=  z"), "xyz");
}

// A large plain text must come back whole, and texts made of many unclosed constructs must still
// decode to UTF-8.
TEST(HeaderWords, OneMegabyteLinesAndGarbage) {
    const size_t size = 1 << 20;
    std::string ascii(size, 'a');
    EXPECT_EQ(DecodeHeaderText(ascii), ascii);

    std::string words;
    while (words.size() < size)
        words += "=?UTF-8?B?44GC4w==?= =?UTF-8?B?gYQ=?= ";
    std::string decoded = DecodeHeaderText(words);
    EXPECT_TRUE(IsValidUtf8(decoded));
    EXPECT_EQ(decoded.find("\uFFFD"), std::string::npos);

    // Long texts that start many words or runs and close none of them.
    for (std::string_view unit : {"=?", "=?x-unknown?q?", "=?utf-8?b?", "\x1b$B", "\x1b", "\x83", "\xE3\x81",
                                  "=", "?=", "=?iso-2022-jp?q?=1B$B"}) {
        std::string text;
        while (text.size() < size)
            text += unit;
        for (bool qp : {false, true})
            EXPECT_TRUE(IsValidUtf8(DecodeHeaderText(text, qp))) << unit;
    }
    // A word with no closing ?= is still decoded to the end of the text, as in MissingEnd, so all
    // the x bytes come back.
    std::string unclosed = "=?utf-8?q?" + std::string(size, 'x');
    EXPECT_EQ(DecodeHeaderText(unclosed), std::string(size, 'x'));
}

// Covers every first byte and every fifth second byte (0, 5, ..., 255, which is 52 values), so
// each prefix gives 13312 texts. ASSERT stops at the first output that is not UTF-8 and reports
// the prefix and both bytes.
TEST(HeaderWords, EveryByteStringGivesValidUtf8) {
    // Every pair of bytes after word and run starts.
    for (std::string_view prefix : {"", "=?utf-8?b?", "=?utf-8?q?", "=?shift_jis?q?",
                                    "=?iso-2022-jp?q?\x1b$B", "\x1b$B", "\x1b(I", "=?utf-16?q?"}) {
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; b += 5) {
                std::string text(prefix);
                text += static_cast<char>(a);
                text += static_cast<char>(b);
                ASSERT_TRUE(IsValidUtf8(DecodeHeaderText(text))) << prefix << " " << a << " " << b;
            }
        }
    }
}
