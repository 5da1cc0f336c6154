// The body decoders fed line by line give what decoding the whole body at once gives.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/Base64.h"
#include "common/MailRecords.h"
#include "parser/BodyDecoder.h"
#include "parser/BodyText.h"

namespace {

using common::SubHeader;

// Feeds the lines one by one, as the parser would. Finish is needed to emit what is left of a
// short last base64 group, as "QUJDRA" giving its final "D" shows.
std::string DecodeLines(int encoding, const std::vector<std::string>& lines) {
    parser::BodyDecoder decoder;
    decoder.Begin(encoding);
    std::string out;
    for (const std::string& line : lines)
        decoder.AddLine(line, out);
    decoder.Finish(out);
    return out;
}

// The body as the parser collected it before decoding: base64 lines joined, other lines with CR LF.
std::string WholeBody(int encoding, const std::vector<std::string>& lines) {
    // Base64 line ends carry no data, so those lines are joined as they are; quoted-printable line
    // ends are hard breaks and are kept as CR LF.
    std::string body;
    for (const std::string& line : lines)
        body += encoding == SubHeader::kEncodingBase64 ? line : line + "\r\n";
    return body;
}

// The whole body decoded at once by the library decoders gives the result the line decoder must
// equal.
std::string Reference(int encoding, const std::vector<std::string>& lines) {
    std::string body = WholeBody(encoding, lines);
    return encoding == SubHeader::kEncodingBase64 ? common::Base64DecodeText(body)
                                                  : parser::DecodeQuotedPrintable(body);
}

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Traced: "QQ==QUJD" gives "A" from the padded group, then "ABC". In "QU.DREVG" the '.' ends the
// group "QU.D", which yields only "A", and "REVG" gives "DEF". A lone leftover digit yields
// nothing, while two leftover digits yield one byte.
TEST(BodyDecoder, Base64GroupsRunAcrossLinesAndBadDigitsEndOnlyTheirGroup) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string bytes;
    } cases[] = {
        {"whole groups", {"QUJD", "REVG"}, "ABCDEF"},
        {"a group split over lines", {"QU", "JDR", "EVG"}, "ABCDEF"},
        {"blanks inside and behind", {"QU JD\t", " REVG  "}, "ABCDEF"},
        {"padding in the middle", {"QQ==QUJD"}, "AABC"},
        {"a bad digit ends its group", {"QU.DREVG"}, "ADEF"},
        {"a short last group", {"QUJDRA"}, "ABCD"},
        {"one digit left over", {"QUJDR"}, "ABC"},
        {"nothing but blanks", {"  ", ""}, ""},
        {"a long line", {Repeated("QUJD", 1000) + "RA"}, Repeated("ABC", 1000) + "D"},
    };
    // Both decoders are checked against the expected bytes, so the reference itself is pinned
    // before the random test compares against it.
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeLines(SubHeader::kEncodingBase64, c.lines), c.bytes) << c.name;
        EXPECT_EQ(Reference(SubHeader::kEncodingBase64, c.lines), c.bytes) << c.name;
    }
}

// An escape cut by the line end stays as written, with its line break. A line of only "=" is a
// soft break and gives nothing, not even CR LF.
TEST(BodyDecoder, QuotedPrintableSoftBreaksAndBrokenEscapes) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string bytes;
    } cases[] = {
        {"escapes either case", {"a=3D=3db"}, "a==b\r\n"},
        {"a soft break joins the lines", {"ab=", "cd"}, "abcd\r\n"},
        {"an escape cut by the line end", {"ab=4", "1"}, "ab=4\r\n1\r\n"},
        {"not hexadecimal", {"=G1=1G"}, "=G1=1G\r\n"},
        {"line ends written as escapes", {"a=0D=0Ab"}, "a\r\nb\r\n"},
        {"an empty line", {""}, "\r\n"},
        {"a lone =", {"="}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeLines(SubHeader::kEncodingQuotedPrintable, c.lines), c.bytes) << c.name;
        EXPECT_EQ(Reference(SubHeader::kEncodingQuotedPrintable, c.lines), c.bytes) << c.name;
    }
}

// Random bodies of digits, escapes, padding, blanks and stray bytes, cut into random lines.
TEST(BodyDecoder, RandomBodiesDecodeAsTheWholeBodyDoes) {
    // The alphabet mixes base64 digits, '=', blanks, hexadecimal digits for escapes, bytes that
    // neither encoding allows, and one byte with the top bit set.
    const std::string alphabet = "QUJDREVGabz019+/=  \t.-3dDA\x80";
    std::mt19937 random(20240611);
    for (int encoding : {SubHeader::kEncodingBase64, SubHeader::kEncodingQuotedPrintable}) {
        for (int round = 0; round < 2000; ++round) {
            // Each round makes 0 to 5 lines of 0 to 29 bytes. 2000 rounds per encoding make 4000
            // bodies from a fixed seed, so a failure repeats.
            std::vector<std::string> lines(random() % 6);
            for (std::string& line : lines) {
                line.resize(random() % 30);
                for (char& c : line)
                    c = alphabet[random() % alphabet.size()];
            }
            // ASSERT stops at the first difference and prints the joined body.
            ASSERT_EQ(DecodeLines(encoding, lines), Reference(encoding, lines))
                << "encoding " << encoding << ", body \"" << WholeBody(encoding, lines) << "\"";
        }
    }
}

TEST(BodyDecoder, TheRawStartIsTheBodyAsWritten) {
    parser::BodyDecoder decoder;
    std::string out;
    decoder.Begin(SubHeader::kEncodingQuotedPrintable);
    decoder.AddLine("=54his", out);
    decoder.AddLine("x", out);
    // The raw start of quoted-printable keeps each line followed by its CR LF.
    EXPECT_EQ(decoder.rawStart(), "=54his\r\nx\r\n");
    // Begin starts a new raw start, and nothing of the quoted-printable lines remains.
    decoder.Begin(SubHeader::kEncodingBase64);
    decoder.AddLine("VGhp", out);
    decoder.AddLine(std::string(100, 'c'), out);
    // Base64 lines are joined without line ends, and the raw start holds only kRawStartBytes
    // bytes, so of the 100 'c' only kRawStartBytes − 4 are kept.
    EXPECT_EQ(decoder.rawStart(), "VGhp" + std::string(parser::BodyDecoder::kRawStartBytes - 4, 'c'));
}

} // namespace
