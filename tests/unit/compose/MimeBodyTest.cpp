/*
 * Tests BuildMimeBody, which turns an HTML page and optional attachments into the MIME text of a
 * mail. The tests cover the top-level multipart type and part order, depending on whether images
 * and attachments exist. They also cover which images become embedded parts with content ids, how
 * missing attachments are reported, the charset chosen for each text part, line length limits, and
 * long pages. The fixture writes image and file bytes into a temporary directory. The helpers undo
 * quoted-printable, cut out one part's body and collect regex captures, so the output can be
 * checked by content.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "common/JisConvert.h"
#include "compose/MimeBody.h"
#include "platform/Codepage.h"
#include "support/TempDir.h"

using namespace compose;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// A '=' followed by CRLF is a soft break and is dropped. Otherwise the next two characters are
// read as hex, so the input must hold well-formed escapes.
std::string DecodeQp(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (text.substr(i + 1, 2) == "\r\n") {
            i += 2;
        } else {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// The body of the part whose header holds `contentType`, up to the next boundary line.
std::string PartBody(const std::string& mime, std::string_view contentType) {
    // Uses the first occurrence of contentType, so the value must be unique in the text. The body
    // starts after the next blank line.
    const std::size_t header = mime.find(contentType);
    const std::size_t start = mime.find("\r\n\r\n", header) + 4;
    // The boundary line begins with CRLF and "--", so the CRLF that ends the body is left out of
    // the result.
    const std::size_t end = mime.find("\r\n--", start);
    return mime.substr(start, end - start);
}

std::multiset<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::multiset<std::string> found;
    const std::regex re(pattern);
    // Keeps capture group 1 of each match. A multiset keeps repeats, so occurrences can be
    // counted.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1]);
    return found;
}

struct MimeBodyFixture : ::testing::Test {
    TempDir dir;
    // The page's images live in dir/item, the folder handed to BuildMimeBody. secret.png and
    // inserted.png sit one level up, outside that folder.
    std::filesystem::path item = dir / "item";
    void SetUp() override {
        WriteFile(item / "a.png", "\x89PNG-a");
        WriteFile(item / "img/b.gif", "GIF89a-b");
        WriteFile(dir / "secret.png", "SECRET-BYTES");
        WriteFile(dir / "inserted.png", "INSERTED");
        WriteFile(dir / "report.pdf", "%PDF-1.4");
    }
    MimeBodyInput Input(std::string page) {
        MimeBodyInput input;
        input.html = std::move(page);
        input.folder = item;
        input.seed = 7;
        return input;
    }
};

// Each row names substrings that must appear in the given order, each one found after the previous
// match. An image adds multipart/related around the alternative pair, and an attachment wraps
// everything in multipart/mixed.
TEST_F(MimeBodyFixture, KindsHaveTheirHeadersAndPartOrder) {
    const std::string withImage = "<img src=\"a.png\">";
    const std::string pdf = (dir / "report.pdf").string();
    struct Row {
        std::string page, attachments, topType;
        std::vector<std::string> order;
    } rows[] = {
        {"<p>x</p>",
         "",
         "Content-Type: multipart/alternative;\r\n       boundary=\"----=_NextPart_",
         {"text/plain", "text/html"}},
        {"<p>x</p>",
         pdf,
         "Content-Type: multipart/mixed;\r\n       boundary=\"",
         {"multipart/alternative", "text/plain", "text/html", "application/pdf"}},
        {withImage,
         "",
         "Content-Type: multipart/related;\r\n       type=\"multipart/alternative\";\r\n      boundary=\"",
         {"multipart/alternative", "text/plain", "text/html", "Content-ID:"}},
        {withImage,
         pdf,
         "Content-Type: multipart/mixed;\r\n",
         {"multipart/related;\r\n       type=\"multipart/alternative\";\r\n       boundary",
          "multipart/alternative", "text/plain", "text/html", "Content-ID:", "application/pdf"}},
    };
    for (const Row& row : rows) {
        MimeBodyInput input = Input(row.page);
        input.attachments = row.attachments;
        input.headerLine1 = "X-Priority: 2";
        const MimeBodyResult result = BuildMimeBody(input);
        EXPECT_TRUE(result.success);
        ASSERT_TRUE(result.text.starts_with("MIME-Version: 1.0\r\n" + row.topType)) << result.text;
        // The extra header line comes before X-Mailer, then the blank line and the preamble.
        EXPECT_NE(result.text.find("\r\nX-Priority: 2\r\nX-Mailer: Velmarquist 1.30E\r\n\r\n"
                                   "This is a multi-part message in MIME format.\r\n\r\n--"),
                  std::string::npos);
        std::size_t at = 0;
        for (const std::string& part : row.order) {
            at = result.text.find(part, at);
            ASSERT_NE(at, std::string::npos) << part << " in\n" << result.text;
        }
        // Every opened boundary is closed.
        for (const std::string& boundary : Matches(result.text, "boundary=\"([^\"]+)\""))
            EXPECT_NE(result.text.find("--" + boundary + "--\r\n"), std::string::npos) << boundary;
        EXPECT_TRUE(result.text.ends_with("--\r\n"));
    }
}

// Only images inside the item folder, whether relative or absolute, and those listed in
// insertedImages are embedded. Paths leading outside the folder, remote links, data links and
// missing files are not.
TEST_F(MimeBodyFixture, OnlyInsertedAndItemFolderImagesAreEmbedded) {
    const std::string secret = (dir / "secret.png").string();
    const std::string inserted = (dir / "inserted.png").string();
    MimeBodyInput input = Input("<body background=\"img/b.gif\"><img src=\"a.png\"><img src=\"file://" +
                                secret + "\"><img src=\"../secret.png\"><img src=\"" + inserted +
                                "\"><img src=\"" + (item / "a.png").string() +
                                "\"><img src=\"a.png\"><img src=\"http://h/r.png\">"
                                "<img src=\"data:image/png;base64,AAAA\"><img src=\"missing.png\">");
    input.insertedImages = {dir / "inserted.png"};
    const MimeBodyResult result = BuildMimeBody(input);
    EXPECT_EQ(result.text.find("SECRET"), std::string::npos);
    EXPECT_EQ(result.text.find("secret.png"), std::string::npos);
    EXPECT_EQ(result.text.find("missing.png"), std::string::npos);
    std::set<std::filesystem::path> embedded(result.embeddedImages.begin(), result.embeddedImages.end());
    EXPECT_EQ(embedded, (std::set<std::filesystem::path>{std::filesystem::canonical(item / "a.png"),
                                                         std::filesystem::canonical(item / "img/b.gif"),
                                                         std::filesystem::canonical(dir / "inserted.png")}));
    // Five cid links share three ids: three for a.png (relative twice, absolute once), one for the
    // background b.gif and one for inserted.png.
    EXPECT_EQ(result.embeddedImages.size(), 3u); // a.png three times is one part
    // Here the HTML part is quoted-printable ISO-2022-JP. It is decoded and converted to Shift_JIS
    // before the ASCII links are matched.
    const std::string page = common::JisToSjis(DecodeQp(PartBody(result.text, "text/html")));
    const std::multiset<std::string> cids = Matches(page, "cid:([^\"]+)");
    const std::multiset<std::string> ids = Matches(result.text, "Content-ID: <([^>]+)>");
    EXPECT_EQ(cids.size(), 5u);
    EXPECT_EQ(std::set<std::string>(cids.begin(), cids.end()), std::set<std::string>(ids.begin(), ids.end()));
    EXPECT_EQ(ids.size(), 3u);
    for (const std::string& id : ids)
        EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{16}@velmarquist"))) << id;
    // Remote and data images stay in the page unchanged.
    EXPECT_NE(page.find("<img src=\"http://h/r.png\">"), std::string::npos);
    EXPECT_NE(page.find("<img src=\"data:image/png;base64,AAAA\">"), std::string::npos);
}

// A missing attachment sets success to false and is listed. The remaining file is still attached,
// and the missing one's name does not appear.
TEST_F(MimeBodyFixture, MissingAttachmentIsReportedAndTheRestGoes) {
    MimeBodyInput input = Input("<p>x</p>");
    input.attachments = "/no/such/file.zip|" + (dir / "report.pdf").string();
    const MimeBodyResult result = BuildMimeBody(input);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.missingAttachments, std::vector<std::string>{"/no/such/file.zip"});
    EXPECT_NE(result.text.find("filename=\"report.pdf\""), std::string::npos);
    EXPECT_EQ(result.text.find("file.zip"), std::string::npos);
}

// The first page's characters fit ISO-2022-JP, so both parts use it and the page's meta charset is
// rewritten. The second page has an emoji, so both parts go as UTF-8 and its shift_jis meta
// becomes utf-8.
TEST_F(MimeBodyFixture, CharsetsFollowWhatIso2022JpCanCarry) {
    const std::string japanese =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
        "</head><body>日本語 ①㈱ ｶﾞ</body></html>";
    const MimeBodyResult jis = BuildMimeBody(Input(japanese));
    EXPECT_NE(jis.text.find("text/plain;\tcharset=\"iso-2022-jp\"\r\nContent-Transfer-Encoding: 7bit"),
              std::string::npos);
    const std::string page = common::JisToSjis(DecodeQp(PartBody(jis.text, "text/html")));
    EXPECT_NE(page.find("charset=iso-2022-jp\""), std::string::npos);
    // NEC special characters survive the JIS arithmetic; half-width kana travel widened.
    EXPECT_NE(
        page.find(common::JisToSjis(common::SjisToJis("\x93\xfa\x96\x7b\x8c\xea \x87\x40\x87\x8a \x83\x4b"))),
        std::string::npos);

    const std::string emoji = "<html><head><meta charset=\"shift_jis\"></head><body>Café 😀</body></html>";
    const MimeBodyResult utf8 = BuildMimeBody(Input(emoji));
    EXPECT_NE(utf8.text.find("text/plain;\tcharset=\"utf-8\"\r\nContent-Transfer-Encoding: base64"),
              std::string::npos);
    EXPECT_NE(utf8.text.find("text/html;\tcharset=\"utf-8\"\r\nContent-Transfer-Encoding: quoted-printable"),
              std::string::npos);
    // The HTML part comes back with one CRLF appended.
    EXPECT_EQ(DecodeQp(PartBody(utf8.text, "text/html")),
              "<html><head><meta charset=\"utf-8\"></head><body>Café 😀</body></html>\r\n");
}

TEST_F(MimeBodyFixture, NoLineOver998Octets) {
    // 5000 characters without a break force the plain part into quoted-printable, whose soft
    // breaks keep each line within 998 octets.
    const std::string longLine(5000, 'x');
    const MimeBodyResult result = BuildMimeBody(Input("<p>" + longLine + "</p>"));
    std::size_t start = 0;
    for (std::size_t end = result.text.find("\r\n"); end != std::string::npos;
         end = result.text.find("\r\n", start)) {
        EXPECT_LE(end - start, 998u);
        start = end + 2;
    }
    EXPECT_NE(result.text.find(
                  "text/plain;\tcharset=\"iso-2022-jp\"\r\nContent-Transfer-Encoding: quoted-printable"),
              std::string::npos);
}

} // namespace

namespace {

// A page far longer than one conversion piece and without line ends comes back whole; a character
// ISO-2022-JP cannot carry near its end turns the whole part to UTF-8.
TEST_F(MimeBodyFixture, LongPagesComeBackWhole) {
    // The expected text is the whole page converted through CP932 and JIS in one go. Any piece
    // boundary that splits or drops bytes therefore shows as a mismatch.
    std::string page = "<html><head><title>件名</title></head><body>";
    for (int i = 0; i < 6000; ++i)
        page += "<td>日本語の表 " + std::to_string(i) + "</td>";
    const MimeBodyResult jis = BuildMimeBody(Input(page + "</body></html>"));
    EXPECT_EQ(common::JisToSjis(DecodeQp(PartBody(jis.text, "text/html"))),
              common::JisToSjis(common::SjisToJis(platform::Utf8ToCp932(page + "</body></html>\r\n"))));

    // The emoji comes after all the JIS-safe cells, so the charset choice has to look at the whole
    // page.
    const MimeBodyResult utf8 = BuildMimeBody(Input(page + "😀</body></html>"));
    EXPECT_NE(utf8.text.find("text/html;\tcharset=\"utf-8\""), std::string::npos);
    EXPECT_EQ(DecodeQp(PartBody(utf8.text, "text/html")), page + "😀</body></html>\r\n");
}

} // namespace
