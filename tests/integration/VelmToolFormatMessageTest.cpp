// velm-tool format-message: a description file in, the formatted mail out; a description it cannot
// follow is refused with the line that is wrong.

#include <gtest/gtest.h>

#include <string>

#include "common/HeaderWords.h"
#include "integration/VelmToolRun.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Standard output and error are joined, so a test can search one string for a message without
// knowing which stream the tool wrote it to.
struct ToolRun {
    int exitCode = -1;
    std::string output; // standard output and error
};

// The description is always written as description.txt. That is why the refusal messages below
// begin with "description.txt:<line>:".
ToolRun FormatMessage(const TempDir& dir, const std::string& description) {
    WriteFile(dir / "description.txt", description);
    const testsupport::ProcessRun tool =
        testsupport::RunVelmTool({"format-message", (dir / "description.txt").string()});
    return {tool.exitCode, tool.out + tool.err};
}

TEST(VelmToolFormatMessage, PrintsTheMailTheDescriptionDescribes) {
    TempDir dir;
    WriteFile(dir / "body.txt", "本文です。\n");
    WriteFile(dir / "a.bin", "attached");
    // The description mixes CRLF and LF line ends and has a "#" line and a blank line in the
    // middle. Its two To lines must come out as one "To:" field with the two addresses joined by a
    // comma.
    const ToolRun run = FormatMessage(dir, "# a test mail\r\n"
                                           "From: 山田 <taro@example.jp>\r\n"
                                           "To: a@example.jp\n"
                                           "To: b@example.jp\n"
                                           "Bcc: c@example.jp\n"
                                           "\n"
                                           "Subject: 件名\n"
                                           "Body: body.txt\n"
                                           "Attach: a.bin\n"
                                           "Priority: 4\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string& mail = run.output;
    const std::size_t headerEnd = mail.find("\r\n\r\n");
    ASSERT_NE(headerEnd, std::string::npos);
    // headerEnd points at the blank line. The +2 keeps the CRLF of the last field, so every field,
    // the last included, can be found as "\r\nName: …\r\n".
    const std::string header = mail.substr(0, headerEnd + 2);
    EXPECT_NE(header.find("\r\nTo: a@example.jp,b@example.jp\r\n"), std::string::npos) << header;
    EXPECT_NE(header.find("\r\nX-Priority: 4\r\n"), std::string::npos);
    EXPECT_NE(header.find("Content-Type: multipart/mixed; boundary="), std::string::npos);
    // The Bcc address is nowhere in the header (the Message-ID, whose random part may end in "c",
    // is left out of the search).
    std::string withoutId = header;
    const std::size_t id = withoutId.find("\r\nMessage-ID: ");
    ASSERT_NE(id, std::string::npos);
    // Erasing from the CRLF before "Message-ID:" up to, but not including, the CRLF that ends it
    // removes the whole field and keeps the next field's line start.
    withoutId.erase(id, withoutId.find("\r\n", id + 2) - id);
    EXPECT_EQ(withoutId.find("c@example.jp"), std::string::npos) << withoutId;
    EXPECT_EQ(withoutId.find("Bcc"), std::string::npos);
    // 11 is the length of "\r\nSubject: " (2 + 9), so subject points at the first byte of the
    // encoded value.
    const std::size_t subject = header.find("\r\nSubject: ") + 11;
    EXPECT_EQ(common::DecodeHeaderText(header.substr(subject, header.find("\r\n", subject) - subject)),
              "件名");
    EXPECT_NE(mail.find("filename=\"a.bin\""), std::string::npos);
    EXPECT_NE(mail.find("YXR0YWNoZWQ=\r\n"), std::string::npos); // "attached" in base64
    // Every LF in the whole mail, body and attachment parts included, must have a CR right before
    // it.
    for (std::size_t i = mail.find('\n'); i != std::string::npos; i = mail.find('\n', i + 1))
        ASSERT_EQ(mail[i - 1], '\r') << "a bare LF at " << i;
}

TEST(VelmToolFormatMessage, RefusesADescriptionItCannotFollow) {
    struct Case {
        const char* name;
        std::string description;
        std::string message;
    };
    // Line numbers count from 1 and include the To line. The unknown key is reported in lower case
    // ("colour"), and the priority message lists the accepted values.
    const Case cases[] = {
        {"unknown key", "To: a@example.jp\nColour: red\n", "description.txt:2: unknown key colour"},
        {"no colon", "To: a@example.jp\nSubject\n", "description.txt:2: no \"Key: value\""},
        {"missing attachment", "To: a@example.jp\nAttach: nowhere.bin\n", "cannot read the attachment"},
        {"missing body", "Body: nowhere.txt\n", "cannot read the body"},
        {"bad priority", "Priority: urgent\n", "Priority is 2 (high), 3 or 4 (low)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const ToolRun run = FormatMessage(dir, c.description);
        // Each refusal exits 1, and the message may be on either stream, because the output joins
        // both.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

} // namespace
