// One recipient's broadcast mail, read back by Python's email package: the name arrives whole in
// To, the subject and the body of plain and HTML mail; names from outside never add a header or a
// recipient; Cc and Bcc ride only where asked; a bad address or a missing attachment fails the row.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "addressbook/BroadcastSample.h"
#include "common/HeaderWords.h"
#include "compose/BroadcastPersonalMail.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

// Every HTML body in these tests is this head, a fragment and kHtmlTail. Inside the HTML the
// placeholder is written escaped, as &lt;NAME&gt;, and the tests expect it to be replaced there
// too.
constexpr const char* kHtmlHead = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
                                  "<HTML><HEAD><META http-equiv=Content-Type content=\"text/html; "
                                  "charset=iso-2022-jp\"></HEAD><BODY>";
constexpr const char* kHtmlTail = "</BODY></HTML>\r\n";

// What Python's email package reads from a mail.
struct ReadBack {
    // There is one field for each value the Python script joins, in the same order. toName holds
    // the display name only when To has exactly one address; otherwise it holds a "<n addresses>"
    // marker, so a name that slipped in a second address fails the comparison. plain and html are
    // empty when the mail has no part of that type, and cc and bcc are empty when the header is
    // absent.
    std::string toName, toAddress, subject, plain, html, cc, bcc;
};

// Splits at every separator and keeps empty pieces, so n separators give n + 1 parts. For example,
// "a\x1fb\x1f" gives "a", "b" and "". An empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Sends all mails to a single python3 process, each mail followed by a form feed. The script
// splits on form feeds and drops the empty piece after the last one. It writes each mail back as
// seven fields joined by \x1f, with mails joined by \x1e, so result i belongs to input mail i.
std::vector<ReadBack> PythonRead(const std::vector<std::string>& mails) {
    std::string input;
    for (const std::string& mail : mails)
        input += mail + "\f";
    const testsupport::ProcessRun run = testsupport::RunProcess(
        {"/usr/bin/python3", "-c",
         "import sys, email\nfrom email import policy\n"
         "data = sys.stdin.buffer.read().split(b'\\f')[:-1]\n"
         "out = []\n"
         "for raw in data:\n"
         "    m = email.message_from_bytes(raw, policy=policy.default)\n"
         "    a = m['To'].addresses\n"
         "    parts = {'text/plain': '', 'text/html': ''}\n"
         "    for p in m.walk():\n"
         "        if p.get_content_type() in parts:\n"
         "            parts[p.get_content_type()] = p.get_content()\n"
         "    fields = [a[0].display_name if len(a) == 1 else '<%d addresses>' % len(a),\n"
         "              a[0].addr_spec if a else '', str(m['Subject']), parts['text/plain'],\n"
         "              parts['text/html'], str(m['Cc'] or ''), str(m['Bcc'] or '')]\n"
         "    out.append('\\x1f'.join(fields))\n"
         "sys.stdout.buffer.write('\\x1e'.join(out).encode('utf-8'))\n"},
        {.input = input});
    // A failing script is reported with its stderr but does not stop the caller. The caller's size
    // check then reports the missing rows.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<ReadBack> read;
    // Empty output still splits into one empty piece. That piece has a single field and is dropped
    // by the size check below, as is any mail whose fields contain \x1f.
    for (const std::string& mail : Split(run.out, '\x1e')) {
        const std::vector<std::string> f = Split(mail, '\x1f');
        if (f.size() == 7)
            read.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
    }
    return read;
}

// The display name of a mail's To field, unfolded and decoded as the program reads a header.
std::string ToNameOf(const std::string& mail) {
    // Starts just after the first "\r\nTo: ", so the To header must follow another header line.
    const std::size_t start = mail.find("\r\nTo: ") + 6;
    std::size_t end = start;
    // Extends end over folded lines. A CR LF followed by a space or tab continues the value, so
    // the loop stops at the first CR LF that starts a new header.
    while ((end = mail.find("\r\n", end)) != std::string::npos &&
           (mail[end + 2] == ' ' || mail[end + 2] == '\t'))
        end += 2;
    // Unfolding removes only CR and LF. The blank that began each continuation line stays in the
    // value.
    std::string value;
    for (char c : mail.substr(start, end - start))
        if (c != '\r' && c != '\n')
            value += c;
    // Keeps what precedes the last " <", which drops the address in angle brackets, and decodes
    // the rest with the program's own header reader. If there is no " <", the whole value is
    // decoded.
    return common::DecodeHeaderText(value.substr(0, value.rfind(" <")));
}

// Each test gets a fresh temporary directory. It is both the data folder of the mail options and
// the base of the body path.
struct PersonalMailFixture : ::testing::Test {
    TempDir dir;

    // By default the subject puts the placeholder before a fixed suffix, so the tests can expect
    // the name followed by "さんへのお知らせ". Cc and Bcc are always filled in here; the tests show they
    // reach a mail only when withCopies is set.
    compose::BroadcastTemplate Body(std::string text, std::string subject = "<NAME>さんへのお知らせ") {
        compose::BroadcastTemplate body;
        body.bodyPath = dir / "Doho/Text/body.txt";
        body.record.from = "差出人 <sender@example.jp>";
        body.record.subject = std::move(subject);
        body.record.body = std::move(text);
        body.record.cc = "cc@example.jp";
        body.record.bcc = "bcc@example.jp";
        return body;
    }

    // With honorific on, 様 is appended to the name in To, the subject and mail.name, as the first
    // test checks.
    compose::BroadcastMailOptions Options(bool honorific = false) {
        compose::BroadcastMailOptions options;
        options.honorific = honorific;
        options.mail.dataFolder = dir.path();
        options.seed = 7;
        return options;
    }
};

// Builds each of the seven names in plain and HTML, with and without honorific: 7 × 2 × 2 = 28
// mails. It checks the builder's own fields at once, then reads all 28 back in one Python run and
// pairs them by index with the expected list, which was filled in the same order.
TEST_F(PersonalMailFixture, NameArrivesWholeInToSubjectAndBody) {
    const struct {
        const char* label;
        // rosterName is the raw roster field. The half-width kana row expects full-width kana in
        // the mail. The csv quotes row expects the outer quotes dropped and each doubled quote
        // made single.
        const char* rosterName;
        const char* shown; // the name as the mail carries it, without honorific
    } names[] = {
        {"ascii", "Taro Yamada", "Taro Yamada"},
        {"kanji", "山田 太郎", "山田 太郎"},
        {"half-width kana", "ﾔﾏﾀﾞ ﾀﾛｳ", "ヤマダ タロウ"},
        {"empty", "", ""},
        {"comma", "Yamada, Taro", "Yamada, Taro"},
        {"csv quotes", "\"Yamada, \"\"T\"\"\"", "Yamada, \"T\""},
        {"markup", "<b>A&B</b>", "<b>A&B</b>"},
    };
    // Both bodies carry the placeholder once, followed by a literal 様. The HTML body writes the
    // placeholder escaped, as text inside a paragraph.
    const std::string plainBody = "<NAME>様\r\n本文です。\r\n";
    const std::string htmlBody =
        std::string(kHtmlHead) + "<P>&lt;NAME&gt;様</P><P>本文です。</P>" + kHtmlTail;

    // name is what To, the subject and mail.name must show, including 様 when honorific is on.
    // shown is the bare name that the bodies must carry.
    struct Expected {
        std::string label, name, shown;
        bool html;
    };
    std::vector<std::string> mails;
    std::vector<Expected> expected;
    for (const bool html : {false, true}) {
        const compose::BroadcastTemplate body = Body(html ? htmlBody : plainBody);
        for (const bool honorific : {false, true}) {
            for (const auto& n : names) {
                const compose::BroadcastMail mail =
                    compose::BuildBroadcastMail(body, {"to@example.jp", n.rosterName}, Options(honorific));
                ASSERT_TRUE(mail.message) << n.label << ": " << mail.errorText;
                mails.push_back(mail.bytes);
                // For example, "山田 太郎" with honorific gives "山田 太郎様", and the empty name with
                // honorific gives just "様".
                const std::string name = std::string(n.shown) + (honorific ? "様" : "");
                expected.push_back(
                    {std::string(n.label) + (html ? " html" : " plain") + (honorific ? " honorific" : ""),
                     name, n.shown, html});
                EXPECT_EQ(mail.name, name);
                // With these options the template's Cc and Bcc are not recipients; only the To
                // address is.
                EXPECT_EQ(mail.recipients, std::vector<std::string>{"to@example.jp"}) << n.label;
            }
        }
    }
    const std::vector<ReadBack> read = PythonRead(mails);
    // There must be exactly one ReadBack per mail, in order, or the index pairing below compares
    // the wrong mails.
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const Expected& e = expected[i];
        const ReadBack& r = read[i];
        EXPECT_EQ(r.toName, e.name) << e.label;
        EXPECT_EQ(r.toAddress, "to@example.jp") << e.label;
        EXPECT_EQ(r.subject, e.name + "さんへのお知らせ") << e.label;
        // The body writes the honorific after the placeholder itself: it stands there once.
        EXPECT_NE(r.plain.find(e.shown + "様"), std::string::npos) << e.label << "\n" << r.plain;
        EXPECT_EQ(r.plain.find("様様"), std::string::npos) << e.label << "\n" << r.plain;
        // The HTML part must carry the name escaped as HTML text. For example, "<b>A&B</b>" must
        // appear as "&lt;b&gt;A&amp;B&lt;/b&gt;", followed by 様, inside the paragraph.
        if (e.html) {
            std::string escaped;
            for (const char c : e.shown)
                escaped += c == '<'   ? "&lt;"
                           : c == '>' ? "&gt;"
                           : c == '&' ? "&amp;"
                           : c == '"' ? "&quot;"
                                      : std::string(1, c);
            EXPECT_NE(r.html.find("<P>" + escaped + "様</P>"), std::string::npos) << e.label << "\n"
                                                                                  << r.html;
        }
        // The template sets Cc, but no mail here carries it, because copies were not asked for.
        EXPECT_EQ(r.cc, "") << e.label;
    }
}

// Names of about 10000 bytes must be folded so that no header line is longer than 998 characters
// before its CR LF. They must still arrive whole in To and in the subject.
TEST_F(PersonalMailFixture, NameLongerThanAHeaderLineIsFoldedAndArrivesWhole) {
    std::string kanji;
    // Grows two characters, six UTF-8 bytes, per pass until the name is at least 10000 bytes; it
    // stops at 10002.
    while (kanji.size() < 10000)
        kanji += "山田";
    const struct {
        const char* label;
        // The rows cover a name with no blank to fold at, one wrapped in angle brackets like an
        // address, one with a single blank in the middle, and non-ASCII text.
        std::string name;
    } names[] = {
        {"ascii", std::string(10000, 'a')},
        {"ascii with brackets", "<" + std::string(10000, 'b') + ">"},
        {"ascii with blanks", std::string(5000, 'c') + " " + std::string(5000, 'd')},
        {"kanji", kanji},
    };
    std::vector<std::string> mails;
    for (const auto& n : names) {
        for (const bool html : {false, true}) {
            const compose::BroadcastTemplate body =
                Body(html ? std::string(kHtmlHead) + "<P>&lt;NAME&gt;</P>" + kHtmlTail
                          : std::string("<NAME>\r\n"));
            const compose::BroadcastMail mail =
                compose::BuildBroadcastMail(body, {"to@example.jp", n.name}, Options());
            ASSERT_TRUE(mail.message) << n.label << ": " << mail.errorText;
            // The header runs up to and including the CR LF that ends its last line, so each
            // header line below is seen with its terminator.
            const std::string header = mail.bytes.substr(0, mail.bytes.find("\r\n\r\n") + 2);
            // end - start is the length of a line without its CR LF. 998 is the line limit of RFC
            // 5322.
            for (std::size_t start = 0, end; (end = header.find("\r\n", start)) != std::string::npos;
                 start = end + 2)
                EXPECT_LE(end - start, 998u) << n.label << ": " << header.substr(start, 40);
            mails.push_back(mail.bytes);
        }
    }
    const std::vector<ReadBack> read = PythonRead(mails);
    ASSERT_EQ(read.size(), mails.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Mails were pushed name by name, plain before HTML, so mail i belongs to names[i / 2].
        const auto& n = names[i / 2];
        EXPECT_EQ(read[i].toAddress, "to@example.jp") << n.label;
        EXPECT_EQ(read[i].subject, n.name + "さんへのお知らせ") << n.label;
        // Python puts a blank between the words of a name; RFC 2047 (section 6.2) drops it, as
        // the program's own reading does.
        EXPECT_EQ(ToNameOf(mails[i]), n.name) << n.label;
    }
}

// Slides the escaped placeholder through 100 positions in one long line. The name contains "=",
// and at every position the decoded HTML must show the name between exactly the same x and y runs.
TEST_F(PersonalMailFixture, PlaceholderAtEveryColumnOfALongHtmlLine) {
    std::vector<std::string> mails;
    constexpr int kColumns = 100;
    for (int column = 0; column < kColumns; ++column) {
        // For column 3 the line is "xxx", then the placeholder, then 97 y characters.
        const std::string line =
            std::string(column, 'x') + "&lt;NAME&gt;" + std::string(kColumns - column, 'y');
        const compose::BroadcastMail mail = compose::BuildBroadcastMail(
            Body(kHtmlHead + line + kHtmlTail), {"to@example.jp", "山田=花子"}, Options());
        ASSERT_TRUE(mail.message) << mail.errorText;
        mails.push_back(mail.bytes);
    }
    const std::vector<ReadBack> read = PythonRead(mails);
    ASSERT_EQ(read.size(), static_cast<std::size_t>(kColumns));
    for (int column = 0; column < kColumns; ++column) {
        const std::string line = std::string(column, 'x') + "山田=花子" + std::string(kColumns - column, 'y');
        EXPECT_NE(read[column].html.find(line), std::string::npos) << column << "\n" << read[column].html;
        // The plain part must also carry the name, even though only an HTML body was given.
        EXPECT_NE(read[column].plain.find("山田=花子"), std::string::npos) << column;
    }
}

// The roster address has blanks and a CR LF around it. The name carries a CR LF, a header line and
// a control character.
TEST_F(PersonalMailFixture, NamesAndAddressesFromOutsideAddNoHeaderOrRecipient) {
    const compose::BroadcastTemplate body = Body("<NAME>\r\n", "件名 <NAME>");
    compose::BroadcastMail mail = compose::BuildBroadcastMail(
        body, {" to@example.jp\r\n", "Evil\r\nBcc: victim@example.jp\x01"}, Options());
    ASSERT_TRUE(mail.message) << mail.errorText;
    // The address is trimmed and becomes the only recipient.
    EXPECT_EQ(mail.address, "to@example.jp");
    EXPECT_EQ(mail.recipients, std::vector<std::string>{"to@example.jp"});
    const std::vector<ReadBack> read = PythonRead({mail.bytes});
    ASSERT_EQ(read.size(), 1u);
    // The CR, LF and \x01 are removed from the name. The would-be header is left as plain text in
    // the display name and the subject.
    EXPECT_EQ(read[0].toName, "EvilBcc: victim@example.jp");
    EXPECT_EQ(read[0].subject, "件名 EvilBcc: victim@example.jp");
    // The mail that is read back has no Bcc header.
    EXPECT_EQ(read[0].bcc, "");

    // Each of these fails with an error text: an empty address, one with no @, one with two @, and
    // an address followed by "> ," and a second address.
    for (const char* bad : {"", "not an address", "a@b@c", "to@example.jp>, x@example.jp"}) {
        mail = compose::BuildBroadcastMail(body, {bad, "Name"}, Options());
        EXPECT_FALSE(mail.message) << bad;
        EXPECT_FALSE(mail.errorText.empty()) << bad;
    }
}

// With withCopies set, the Cc and Bcc addresses join the recipients. The Bcc address is a
// recipient but never appears in the bytes, and the caller's Message-ID is written exactly as
// given.
TEST_F(PersonalMailFixture, CopiesRideOnlyWhereAskedAndTheMessageIdIsTheCallers) {
    const compose::BroadcastTemplate body = Body("本文\r\n");
    compose::BroadcastMailOptions options = Options();
    options.withCopies = true;
    options.messageId = "<run1.row7@example.jp>";
    const compose::BroadcastMail first = compose::BuildBroadcastMail(body, {"to@example.jp", "A"}, options);
    ASSERT_TRUE(first.message) << first.errorText;
    // The order is Cc, then Bcc, then To.
    EXPECT_EQ(first.recipients,
              (std::vector<std::string>{"cc@example.jp", "bcc@example.jp", "to@example.jp"}));
    // The envelope sender is the bare address from the template's From line, without the display
    // name.
    EXPECT_EQ(first.envelopeSender, "sender@example.jp");
    EXPECT_NE(first.bytes.find("Message-ID: <run1.row7@example.jp>\r\n"), std::string::npos);
    EXPECT_EQ(first.bytes.find("bcc@example.jp"), std::string::npos);

    // Reusing the same options with copies off sends only to To. So copies can go with one mail
    // and not with the next mail from the same template.
    options.withCopies = false;
    const compose::BroadcastMail later = compose::BuildBroadcastMail(body, {"to2@example.jp", "B"}, options);
    ASSERT_TRUE(later.message);
    EXPECT_EQ(later.recipients, std::vector<std::string>{"to2@example.jp"});
    const std::vector<ReadBack> read = PythonRead({first.bytes, later.bytes});
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].cc, "cc@example.jp");
    // Cc appears in the read-back only for the mail built with copies.
    EXPECT_EQ(read[1].cc, "");
}

// The list names one existing file and one missing file. For plain and HTML alike, the build fails
// until dropMissingAttachments is set. After that, the present file is attached and the missing
// name appears nowhere in the bytes.
TEST_F(PersonalMailFixture, MissingAttachmentFailsTheRowUnlessDropped) {
    testsupport::WriteFile(dir / "here.txt", "attached");
    for (const bool html : {false, true}) {
        compose::BroadcastTemplate body =
            Body(html ? std::string(kHtmlHead) + "<P>&lt;NAME&gt;</P>" + kHtmlTail : "<NAME>\r\n");
        body.record.attachments = (dir / "here.txt").string() + "|" + (dir / "gone.txt").string();
        compose::BroadcastMailOptions options = Options();
        // Reports only the absent path, so a caller can learn of it without building a mail.
        EXPECT_EQ(compose::MissingBroadcastAttachments(body, options.mail),
                  std::vector<std::string>{(dir / "gone.txt").string()});
        compose::BroadcastMail mail = compose::BuildBroadcastMail(body, {"to@example.jp", "A"}, options);
        EXPECT_FALSE(mail.message) << html;
        EXPECT_FALSE(mail.errorText.empty()) << html;
        options.dropMissingAttachments = true;
        mail = compose::BuildBroadcastMail(body, {"to@example.jp", "A"}, options);
        ASSERT_TRUE(mail.message) << html << ": " << mail.errorText;
        EXPECT_NE(mail.bytes.find("here.txt"), std::string::npos) << html;
        EXPECT_EQ(mail.bytes.find("gone.txt"), std::string::npos) << html;
    }
}

} // namespace

namespace {

// The sample body greets with the name, a blank and 様. With honorific on or off, the body's first
// line stays the same and only To gains 様.
TEST_F(PersonalMailFixture, TheSampleBodyGreetsWithTheHonorificOnce) {
    std::filesystem::create_directories(dir / "Doho/Text");
    ASSERT_TRUE(addressbook::WriteBroadcastSampleFile(dir / "Doho/Text"));
    const std::optional<compose::BroadcastTemplate> sample =
        compose::LoadBroadcastTemplate(dir / "Doho/Text" / addressbook::kBroadcastSampleName, dir.path());
    ASSERT_TRUE(sample);
    const compose::OutgoingMailSettings settings;
    for (const bool honorific : {true, false}) {
        const common::SendItemRecord preview =
            compose::BuildBroadcastPreview(*sample, {"ichiro@example.jp", "田中 一郎"}, honorific, settings);
        // Neither honorific setting changes the greeting line, so 様 stands there once.
        EXPECT_TRUE(preview.body.starts_with("田中 一郎 様へ\r\n")) << honorific << "\n" << preview.body;
        EXPECT_EQ(preview.to,
                  honorific ? "田中 一郎様 <ichiro@example.jp>" : "田中 一郎 <ichiro@example.jp>");
    }
    const compose::BroadcastMail mail =
        compose::BuildBroadcastMail(*sample, {"ichiro@example.jp", "田中 一郎"}, Options(true));
    ASSERT_TRUE(mail.message) << mail.errorText;
    const std::vector<ReadBack> read = PythonRead({mail.bytes});
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0].plain.starts_with("田中 一郎 様へ")) << read[0].plain;
    EXPECT_EQ(read[0].toName, "田中 一郎様");
}

// The preview handles the name as the mail does, then wraps plain text to the settings' width.
TEST_F(PersonalMailFixture, PreviewShowsTheNameAsTheMailWill) {
    compose::OutgoingMailSettings settings;
    settings.autoWrap = true;
    settings.wrapWidth = 20;
    // The first expected line fills 20 columns only if each full-width character counts as two:
    // ヤマダ is 6, ", T" is 3, 様 is 2, the blank is 1, and eight a are 8. The remaining 22 a make one
    // full line of 20 and a line of 2.
    compose::BroadcastTemplate plain = Body("<NAME>様 " + std::string(30, 'a') + "\r\n");
    common::SendItemRecord preview =
        compose::BuildBroadcastPreview(plain, {"to@example.jp", "ﾔﾏﾀﾞ, T"}, true, settings);
    // The name is quoted because of its comma, and 様 goes inside the quotes in To and in the
    // subject. The body keeps the template's single 様.
    EXPECT_EQ(preview.to, "\"ヤマダ, T様\" <to@example.jp>");
    EXPECT_EQ(preview.subject, "ヤマダ, T様さんへのお知らせ");
    EXPECT_EQ(preview.body, "ヤマダ, T様 aaaaaaaa\r\n" + std::string(20, 'a') + "\r\naa\r\n");

    const compose::BroadcastTemplate html =
        Body(std::string(kHtmlHead) + "<P>&lt;NAME&gt;</P><NAME>" + kHtmlTail);
    preview = compose::BuildBroadcastPreview(html, {"to@example.jp", "<i>"}, false, settings);
    EXPECT_EQ(preview.body, std::string(kHtmlHead) + "<P>&lt;i&gt;</P>&lt;i&gt;" + kHtmlTail);
    EXPECT_EQ(preview.to, "\"<i>\" <to@example.jp>");
}

} // namespace
