// Hostile mails, made at test time: each parses without a crash or a hang and keeps its files in
// its own folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/Base64.h"
#include "common/MailRecords.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Every hostile mail is parsed once in each of these modes.
const int kModes[] = {0x20, 0x60, 0x80, 0x1B, 0x2020, 0x84, 0x8020};

// Outcome holds what LoadMailFile answered, the header it filled and what the text file held
// afterwards.
struct Outcome {
    std::string result;
    common::CMailHeader header;
    std::string text;
};

// Every call uses the same Temp.txt and Attf paths inside dir. Each parse therefore writes over
// the text file of the one before.
Outcome ParseFile(const TempDir& dir, const fs::path& mail, int mode) {
    parser::MailParseRequest request;
    request.mode = mode;
    request.mailPath = mail.string();
    request.textPath = (dir / "Temp.txt").string();
    request.attfPath = (dir / "Attf").string();
    Outcome outcome;
    outcome.result = parser::LoadMailFile(request, outcome.header);
    outcome.text = ReadFile(request.textPath);
    return outcome;
}

// Parses the mail in every mode; answers the plain-text parse.
Outcome ParseInEveryMode(const std::string& mail) {
    TempDir dir;
    WriteFile(dir / "mail.eml", mail);
    for (int mode : kModes)
        ParseFile(dir, dir / "mail.eml", mode);
    // The 0x20 parse runs again last, so Temp.txt and the returned outcome come from it and not
    // from the last mode in kModes.
    Outcome plain = ParseFile(dir, dir / "mail.eml", 0x20);
    // Whatever the mail says, files land only in the parse folders of the attachment folder.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        fs::path relative = fs::relative(entry.path(), dir.path());
        bool expected =
            relative == "mail.eml" || relative == "Temp.txt" || relative == "Attf" ||
            (relative.begin()->string() == "Attf" && std::distance(relative.begin(), relative.end()) <= 3);
        EXPECT_TRUE(expected) << relative;
    }
    return plain;
}

} // namespace

TEST(MailParserHostile, EmptyAndNearlyEmptyMails) {
    for (const char* mail :
         {"", "\r", "\n", "\r\n", "\r\n\r\n", "-", "--", "\x1b", "=", "From:", " continuation"}) {
        // PrintToString shows CR, LF and control bytes in a readable form in the failure trace.
        SCOPED_TRACE(testing::PrintToString(std::string(mail)));
        ParseInEveryMode(mail);
    }
    TempDir dir;
    WriteFile(dir / "empty.eml", "");
    // An empty file gives an empty result and creates no Temp.txt.
    Outcome empty = ParseFile(dir, dir / "empty.eml", 0x20);
    EXPECT_EQ(empty.result, "");
    EXPECT_FALSE(fs::exists(dir / "Temp.txt"));
}

TEST(MailParserHostile, AMegabyteHeaderLine) {
    std::string huge(1 << 20, 'a');
    Outcome subject = ParseInEveryMode("Subject: " + huge + "\r\n\r\nbody\r\n");
    // A subject of 1 MiB is kept at its full length, and the body text still comes through.
    EXPECT_EQ(subject.header.subject.size(), huge.size());
    EXPECT_EQ(subject.text, "body\r\n");

    // One Content-Type line with a hundred thousand parameters, and one of folded continuations.
    std::string parameters;
    // Each parameter opens a quote that the next one closes. Only ten filename* section numbers
    // occur, each repeated ten thousand times.
    for (int i = 0; i < 100000; ++i)
        parameters += "name=\"x; filename*" + std::to_string(i % 10) + "*=%41; ";
    ParseInEveryMode("Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: application/x; " +
                     parameters + "\r\nContent-Transfer-Encoding: base64\r\n\r\nQUJD\r\n--b--\r\n");
    std::string folded = "Subject: start";
    for (int i = 0; i < 100000; ++i)
        folded += "\r\n folded";
    // The expected length is "start" (5) plus 100000 times " folded" (7). The CRLFs are dropped
    // and the leading blanks kept, which gives 700005.
    EXPECT_EQ(ParseInEveryMode(folded + "\r\n\r\nbody\r\n").header.subject.size(), 5 + 7 * 100000u);
}

TEST(MailParserHostile, TenThousandNestedMultiparts) {
    // Boundaries b0 to b9999 nest one part in the next. Only the innermost level holds the text
    // and deep.bin, and the closing lines run back from b9999 to b0.
    const int depth = 10000;
    std::string mail = "Subject: deep\r\nContent-Type: multipart/mixed; boundary=\"b0\"\r\n\r\n";
    for (int i = 1; i < depth; ++i)
        mail += "--b" + std::to_string(i - 1) + "\r\nContent-Type: multipart/mixed; boundary=\"b" +
                std::to_string(i) + "\"\r\n\r\n";
    mail += "--b" + std::to_string(depth - 1) + "\r\nContent-Type: text/plain\r\n\r\nthe innermost text\r\n";
    mail +=
        "--b" + std::to_string(depth - 1) +
        "\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=deep.bin\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\nZGVlcA==\r\n";
    for (int i = depth - 1; i >= 0; --i)
        mail += "--b" + std::to_string(i) + "--\r\n";
    Outcome plain = ParseInEveryMode(mail);
    EXPECT_EQ(plain.text, "the innermost text\r\n");
    EXPECT_NE(plain.header.attachmentNames.find("deep.bin"), std::string::npos);
}

TEST(MailParserHostile, ABoundaryThatNeverCloses) {
    // The bytes follow a fixed pattern, so the decoded file can be compared with them exactly.
    std::string data(200000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 31 % 251);
    std::string encoded = common::Base64Encode(data), body;
    for (std::size_t pos = 0; pos < encoded.size(); pos += 76)
        body += encoded.substr(pos, 76) + "\r\n";
    // The attachment part never ends with a boundary, and the mail ends inside its base64 lines.
    std::string mail =
        "Content-Type: multipart/mixed; boundary=\"never\"\r\n\r\n--never\r\nContent-Type: text/plain\r\n\r\n"
        "text\r\n--never\r\nContent-Type: application/octet-stream\r\n"
        "Content-Disposition: attachment; filename=cut.bin\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
        body;
    TempDir dir;
    WriteFile(dir / "mail.eml", mail);
    Outcome outcome = ParseFile(dir, dir / "mail.eml", 0x20);
    EXPECT_EQ(outcome.text, "text\r\n");
    // The one attachment's path must not be empty, and the file must hold all 200000 bytes. So a
    // part cut off by the end of the mail is still decoded in full.
    ASSERT_NE(outcome.header.attachmentNames, "");
    EXPECT_EQ(ReadFile(outcome.header.attachmentNames), data);
    ParseInEveryMode(mail);
}

TEST(MailParserHostile, BinaryGarbage) {
    // The fixed seed makes every round's garbage the same on each run, so a failure can be
    // repeated.
    std::mt19937 random(20240601);
    for (int round = 0; round < 8; ++round) {
        std::string garbage(round == 0 ? 1 << 20 : 20000, '\0');
        for (char& c : garbage)
            c = static_cast<char>(random());
        // Mixed in: the bytes that steer the parser.
        for (const char* steer :
             {"\r\n\r\n", "--b\r\n", "Content-Type: multipart/mixed; boundary=b\r\n",
              "Content-Disposition: attachment; filename=x\r\n", "Content-Transfer-Encoding: base64\r\n"})
            garbage.insert(random() % garbage.size(), steer);
        ParseInEveryMode(garbage);
    }
}

// Inputs on the edges of the grammar: boundaries of dashes only, a CR at the very end, a part
// header cut off by the end, parameters without values, a base64 part of padding only.
TEST(MailParserHostile, EdgesOfTheGrammar) {
    // Besides the cases named above, two text mails carry a UTF-7 body and a charset no converter
    // knows. The last mail has NULs in its header.
    const std::string mails[] = {
        "Content-Type: multipart/x; boundary=\"-\"\n\n---\n-----\n--\n",
        "Content-Type: multipart/x; boundary=\"---\"\r\n\r\n-----\r\n-------\r",
        "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain; charset=",
        "Content-Type: multipart/mixed; boundary=\r\n\r\n--\r\nname=;filename=;filename*=;filename*9=x\r\n",
        "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Disposition: attachment;\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n====\r\n--b--",
        "Content-Type: text/plain; charset=utf-7\r\n\r\n+AGEAYgBj-\r\n+ZeVnLIqe-",
        "Content-Type: text/plain; charset=\"no-such-charset\"\r\n\r\n\x82\xA0\r\n",
        std::string("Subject: a\0b\r\n\r\n\0\0\r\n", 16),
    };
    for (const std::string& mail : mails) {
        SCOPED_TRACE(testing::PrintToString(mail));
        // Nothing about the output is checked beyond ParseInEveryMode's rule on where files may
        // land. The test passes if each parse returns.
        ParseInEveryMode(mail);
    }
}
