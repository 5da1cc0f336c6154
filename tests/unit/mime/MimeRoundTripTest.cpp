// A formatted multipart message read back by Python's email package (a parser of its own): the text
// and every attachment's bytes and name must come back as they went in.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/Base64.h"
#include "common/BodyEncoding.h"
#include "mime/CMIMEMessage.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Writes "result.txt" into the output folder: the message's type, the text of the text part, each
// attachment's name (its bytes in "<n>.bin") and every defect the parser noticed.
constexpr const char* kReaderScript = R"PY(
import email, email.policy, os, sys
raw = open(sys.argv[1], 'rb').read()
out = sys.argv[2]
message = email.message_from_bytes(raw, policy=email.policy.default)
lines = ['type\t' + message.get_content_type()]
count = 0
for part in message.iter_parts():
    name = part.get_filename()
    if name is None and part.get_content_maintype() == 'text':
        lines.append('text\t' + part.get_content().replace('\r\n', '\n').replace('\n', '|'))
        continue
    with open(os.path.join(out, '%d.bin' % count), 'wb') as target:
        target.write(part.get_payload(decode=True))
    lines.append('file\t%d\t%s' % (count, name))
    lines.append('kind\t%d\t%s\t%s' % (count, part.get_content_type(), part.get_content_charset() or ''))
    if part.get_content_maintype() == 'text':
        lines.append('decoded\t%d\t%s' % (count, part.get_content()))
    count += 1
for part in message.walk():
    for defect in part.defects:
        lines.append('defect\t' + type(defect).__name__)
with open(os.path.join(out, 'result.txt'), 'w', encoding='utf-8') as result:
    result.write('\n'.join(lines) + '\n')
)PY";

class MimeRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed gives the same 1,048,576 bytes (1024 × 1024) on every run, so a failing
        // byte can be found again; masking with 0xFF lets every byte value from 0 to 255 occur.
        std::mt19937 random(20240601);
        std::string randomBytes(1024 * 1024, '\0');
        for (char& c : randomBytes)
            c = static_cast<char>(random() & 0xFF);
        // The order here is the order of attaching, and so the reader's numbering: index 0 is
        // empty.bin and index 9 is noise.txt. ExpectTextTypes relies on those numbers, so an entry
        // added or moved here changes them there.
        m_files = {{"empty.bin", ""},
                   {"line54.dat", std::string(54, '\xA5')},
                   {"random.bin", randomBytes},
                   {"報告書.pdf", "%PDF-1.4 日本語"},
                   {"café😀.txt", "utf-8 name"},
                   {"utf8.txt", "Grüße 😀 日本語のテキスト"},
                   {"sjis.txt", "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67"},
                   {"euc.txt", "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8"},
                   {"jis.txt", "\x1B\x24\x42\x46\x7C\x4B\x5C\x38\x6C\x24\x4E\x25\x46\x25\x2D\x25\x39"
                               "\x25\x48\x1B\x28\x42"},
                   {"noise.txt", std::string("\xFF\xFE\x00\x81", 4)}};
        // Each file is written under its own name in "in", and the reader must report that same
        // name back, so the name expected is the last part of this path.
        for (const auto& [name, bytes] : m_files)
            WriteFile(m_dir / "in" / name, bytes);
        WriteFile(m_dir / "reader.py", kReaderScript);
    }

    // Formats the message with every file attached and runs the reader over it; the result lines.
    std::vector<std::string> RoundTrip(mime::CMIMEMessage& message) {
        // Sender, receiver and subject are set here, so each test only has to set the body before
        // calling RoundTrip.
        message.m_from = "sender@example.jp";
        message.m_to = "to@example.jp";
        message.m_subject = "Round trip";
        for (const auto& [name, bytes] : m_files)
            EXPECT_TRUE(message.AddMIMEPart((m_dir / "in" / name).string()));
        // On failure the message's m_errorText is printed next to the result.
        EXPECT_TRUE(message.FormatMessage()) << message.m_errorText;
        const fs::path mail = m_dir / "mail.eml";
        // The reader parses exactly the formatted header followed by the body, as one file.
        WriteFile(mail, message.m_header + message.m_body);

        const fs::path out = m_dir / "out";
        // The output folder is emptied first, so only the files this run writes can be read below.
        fs::remove_all(out);
        fs::create_directories(out);
        // The reader runs as a separate process under /usr/bin/python3, which must exist; its
        // arguments are the script, the message file and the output folder.
        const testsupport::ProcessRun reader = testsupport::RunProcess(
            {"/usr/bin/python3", (m_dir / "reader.py").string(), mail.string(), out.string()});
        // A non-zero exit prints both output streams, which is where a Python error shows.
        EXPECT_EQ(reader.exitCode, 0) << reader.out << reader.err;
        return testsupport::Lines(ReadFile(out / "result.txt"));
    }

    // Every attachment came back with its name and bytes, in the order added.
    void ExpectFilesBack(const std::vector<std::string>& lines) {
        // index counts in m_files order, which matches the reader's count: the reader skips the
        // plain text part and numbers the attachments from 0.
        std::size_t index = 0;
        for (const auto& [name, bytes] : m_files) {
            SCOPED_TRACE(name);
            const std::string expected = "file\t" + std::to_string(index) + "\t" + name;
            // An ASSERT in this helper returns from the helper only, so a missing name stops the
            // check of the remaining files but not the test.
            ASSERT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
            // Comparing with == inside EXPECT_TRUE makes a mismatch report only true or false,
            // instead of printing up to a megabyte of bytes.
            EXPECT_TRUE(ReadFile(m_dir / "out" / (std::to_string(index) + ".bin")) == bytes);
            ++index;
        }
    }

    // Each text file declares the charset its bytes are in and reads back as its text; bytes of
    // no charset go as plain bytes.
    void ExpectTextTypes(const std::vector<std::string>& lines) {
        // The keys are only labels, and each wanted line is searched for anywhere in the output.
        // Index 0, the empty file, and index 9, bytes of no charset, must come back as
        // application/octet-stream with an empty charset and no decoded line.
        const std::map<std::string, std::vector<std::string>> expected = {
            {"4", {"kind\t4\ttext/plain\tutf-8", "decoded\t4\tutf-8 name"}},
            {"5", {"kind\t5\ttext/plain\tutf-8", "decoded\t5\tGrüße 😀 日本語のテキスト"}},
            {"6", {"kind\t6\ttext/plain\tshift_jis", "decoded\t6\t日本語のテキスト"}},
            {"7", {"kind\t7\ttext/plain\teuc-jp", "decoded\t7\t日本語のテキスト"}},
            {"8", {"kind\t8\ttext/plain\tiso-2022-jp", "decoded\t8\t日本語のテキスト"}},
            {"9", {"kind\t9\tapplication/octet-stream\t"}},
            {"0", {"kind\t0\tapplication/octet-stream\t"}},
        };
        for (const auto& [index, wanted] : expected)
            for (const std::string& line : wanted)
                EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }

    // m_dir is a fresh folder for each test; m_files is a vector rather than a map, so the entries
    // keep the order written in SetUp.
    testsupport::TempDir m_dir;
    std::vector<std::pair<std::string, std::string>> m_files;
};

TEST_F(MimeRoundTripTest, Iso2022JpTextAndAttachments) {
    mime::CMIMEMessage message;
    // The body goes in already converted from UTF-8 to CP932 and then to JIS; the reader must turn
    // it back into the UTF-8 text checked at lines[1], with its line break shown as '|'.
    message.m_body =
        common::EncodeBodyToJis(common::Utf8ToCp932ForJis("こんにちは\r\n二行目"), false, 0, true);
    const std::vector<std::string> lines = RoundTrip(message);
    // Stops the test before lines is indexed when the reader wrote nothing.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "type\tmultipart/mixed");
    EXPECT_EQ(lines[1], "text\tこんにちは|二行目");
    ExpectFilesBack(lines);
    ExpectTextTypes(lines);
    // Worked count: 1 type line, plus 1 text line, plus 10 files × (file + kind) = 20, plus 5
    // decoded lines for the five text files at indexes 4 to 8, makes 27; any defect line or any
    // further part raises it.
    EXPECT_EQ(lines.size(), 2 + 2 * m_files.size() + 5) << "defects or extra parts";
}

TEST_F(MimeRoundTripTest, Utf8TextAndAttachments) {
    mime::CMIMEMessage message;
    // The charset is named here, and the body is handed over already base64-encoded and ended by
    // CR LF.
    message.m_bodyCharset = "UTF-8";
    const std::string encoded = common::Base64Encode("Grüße 😀\r\n한국어\r\n");
    message.m_body = encoded + "\r\n";
    const std::vector<std::string> lines = RoundTrip(message);
    ASSERT_FALSE(lines.empty());
    // The text ends with CR LF, so once the reader turns each line end into '|', the result ends
    // in '|'.
    EXPECT_EQ(lines[1], "text\tGrüße 😀|한국어|");
    ExpectFilesBack(lines);
    ExpectTextTypes(lines);
    // The same count of 27 as the JIS test: no defects and no extra parts are allowed.
    EXPECT_EQ(lines.size(), 2 + 2 * m_files.size() + 5) << "defects or extra parts";
}

} // namespace
