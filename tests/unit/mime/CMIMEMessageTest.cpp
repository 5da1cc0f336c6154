/*
 * Exercises the multipart message builder: text and file parts are added, and FormatMessage lays
 * them out behind a boundary into m_header and m_body. For each file part, the file agent taken
 * from the type manager writes the headers and the base64 lines. The fixture writes a two-line
 * media-type table into a temporary folder, and FileAgent points the message's file agent at it,
 * so pdf and txt get their own types while other extensions fall back to application/octet-stream.
 * Attachment name encoding, unreadable files, the 72-character line layout, S/MIME parts and agent
 * lookup each have their own test.
 */
#include "mime/CMIMEMessage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mime/CAppOctetStream.h"
#include "mime/CBase64.h"
#include "mime/CTextPlain.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using mime::CAppOctetStream;
using mime::CMIMEMessage;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

class CMIMEMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only pdf and txt are mapped, tab-separated, so other extensions used here, such as .qqq,
        // are unknown to the agent.
        testsupport::WriteFile(m_dir / "mime.types", "application/pdf\tpdf\ntext/plain\ttxt\n");
    }

    fs::path MakeFile(const std::string& name, std::string_view bytes) {
        const fs::path path = m_dir / name;
        testsupport::WriteFile(path, bytes);
        return path;
    }

    // The message's file agent, reading the fixture's media-type table.
    CAppOctetStream& FileAgent(CMIMEMessage& message) {
        // The dynamic_cast result is used without a check, so this relies on the message having a
        // CAppOctetStream registered for kFilePart, which the last test asserts.
        auto* agent = dynamic_cast<CAppOctetStream*>(message.TypeManager().FindAgent(mime::kFilePart));
        agent->SetMimeTypesFile(m_dir / "mime.types");
        return *agent;
    }

    static void FillBasic(CMIMEMessage& message) {
        message.m_from = "sender@example.jp";
        message.m_to = "to@example.jp";
        message.m_subject = "Files";
    }

    testsupport::TempDir m_dir;
};

// The bytes a base64 word or line decodes to.
std::string DecodeBase64(std::string_view text) {
    std::string bytes;
    // The count that Decode returns is ignored. A refused word leaves the result empty, which the
    // comparisons then catch.
    mime::CBase64().Decode(text, bytes);
    return bytes;
}

TEST_F(CMIMEMessageTest, LaysOutTextAndFilesBehindTheirBoundaries) {
    CMIMEMessage message;
    FillBasic(message);
    FileAgent(message);
    message.m_body = "Hello\r\n";
    // ASCII text in the default charset gets a bare text/plain header with 7Bit, as the expected
    // body below shows.
    message.m_textHasNonAscii = false;
    EXPECT_TRUE(message.AddMIMEPart(MakeFile("a.txt", "abc").string()));
    // An empty file with an unknown extension still gets a part: application/octet-stream with a
    // file parameter, no base64 lines and only the closing CR-LF.
    EXPECT_TRUE(message.AddMIMEPart(MakeFile("b.qqq", "").string()));
    ASSERT_TRUE(message.FormatMessage()) << message.m_errorText;

    const std::string& b = message.m_boundary;
    // The boundary is a fixed prefix plus 16 digits, so the tests read it back from m_boundary
    // instead of predicting it.
    EXPECT_THAT(b, MatchesRegex("Velmarquist_PaRt_BoUnDaRy_[0-9]{16}"));
    EXPECT_TRUE(message.m_header.ends_with(
        "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=" + b + "\r\n\r\n"));
    EXPECT_THAT(message.m_header, HasSubstr("\r\nX-Mailer: Velmarquist 1.30E\r\n"));
    // Each boundary line brings its own line end, so every part keeps its last one.
    EXPECT_EQ(message.m_body, "This is a multi-part message in MIME format.\r\n\r\n"
                              "\r\n--" +
                                  b +
                                  "\r\n"
                                  "Content-Type: text/plain\r\nContent-Transfer-Encoding: 7Bit\r\n\r\n"
                                  "Hello\r\n"
                                  "\r\n--" +
                                  b +
                                  "\r\n"
                                  "Content-Type: text/plain; charset=\"utf-8\"; name=\"a.txt\"\r\n"
                                  "Content-Transfer-Encoding: base64\r\n"
                                  "Content-Disposition: attachment; filename=\"a.txt\"\r\n\r\n"
                                  "YWJj\r\n\r\n"
                                  "\r\n--" +
                                  b +
                                  "\r\n"
                                  "Content-Type: application/octet-stream; file=\"b.qqq\"\r\n"
                                  "Content-Transfer-Encoding: base64\r\n"
                                  "Content-Disposition: attachment; filename=\"b.qqq\"\r\n\r\n"
                                  "\r\n"
                                  "\r\n--" +
                                  b + "--\r\n");

    // Formatting again builds the same message, not a second text part.
    const std::string first = message.m_body;
    // A second FormatMessage has to rebuild from the parts, so the m_body written by the first run
    // must not be taken in as another text part.
    ASSERT_TRUE(message.FormatMessage());
    EXPECT_EQ(message.m_body, first);
}

TEST_F(CMIMEMessageTest, TextPartsGoFirstAndOnlyFilePathsAreTrimmed) {
    CMIMEMessage message;
    const fs::path file = MakeFile("x.pdf", "%PDF");
    // The blanks around a file path are trimmed. Otherwise the file would not be found and
    // AddMIMEPart would answer false.
    EXPECT_TRUE(message.AddMIMEPart("  " + file.string() + "  ", mime::kFilePart));
    // The third argument is appended to this text part's Content-Type line, as the charset check
    // below shows.
    message.AddMIMEPart(" note ", mime::kTextPart, "; format=flowed");
    message.m_body = "main text";
    message.FormatMessage();

    // The main body is placed first even though the other two were added before it; after it, the
    // parts keep the order in which they were added.
    ASSERT_EQ(message.Parts().size(), 3u);
    EXPECT_EQ(message.Parts()[0].m_content, "main text");
    EXPECT_EQ(message.Parts()[1].m_content, " note ") << "the text is sent as written";
    EXPECT_EQ(message.Parts()[2].m_content, file.string());
    EXPECT_THAT(message.m_body,
                HasSubstr("Content-Type: text/plain; charset=\"ISO-2022-JP\"; format=flowed\r\n"));
    EXPECT_LT(message.m_body.find("main text"), message.m_body.find("note"));
    EXPECT_LT(message.m_body.find("note"), message.m_body.find("x.pdf"));
}

TEST_F(CMIMEMessageTest, BoundaryDiffersBetweenMessages) {
    CMIMEMessage first, second;
    // Each message picks its boundary when it is constructed, because no AddMIMEPart or
    // FormatMessage call comes before this check.
    EXPECT_NE(first.m_boundary, second.m_boundary);
}

TEST_F(CMIMEMessageTest, TextPartStatesItsCharset) {
    struct Row {
        const char* charset;
        bool nonAscii;
        const char* header;
    };
    const std::vector<Row> rows = {
        {"ISO-2022-JP", true,
         "Content-Type: text/plain; charset=\"ISO-2022-JP\"\r\nContent-Transfer-Encoding: 7Bit\r\n\r\n"},
        {"ISO-2022-JP", false, "Content-Type: text/plain\r\nContent-Transfer-Encoding: 7Bit\r\n\r\n"},
        {"UTF-8", true,
         "Content-Type: text/plain; charset=\"UTF-8\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"},
        {"UTF-8", false,
         "Content-Type: text/plain; charset=\"UTF-8\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"},
    };
    // The body is given already encoded and appears unchanged in every row; only the header lines
    // before it vary. ISO-2022-JP names its charset only for non-ASCII text, while UTF-8 always
    // names it and is always marked base64.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.charset) + (row.nonAscii ? " non-ASCII" : " ASCII"));
        CMIMEMessage message;
        message.m_bodyCharset = row.charset;
        message.m_textHasNonAscii = row.nonAscii;
        message.m_body = "5pel5pys\r\n";
        message.FormatMessage();
        EXPECT_THAT(message.m_body,
                    HasSubstr("--" + message.m_boundary + "\r\n" + row.header + "5pel5pys\r\n\r\n--"));
    }
}

TEST_F(CMIMEMessageTest, AttachmentNamesStayOneSafeHeaderWord) {
    struct Row {
        const char* name;
        std::string fileName;
        std::string prefix;  // of the encoded value ("" for an ASCII value compared whole)
        std::string decoded; // the bytes of the word, or the ASCII value as written
    };
    const std::vector<Row> rows = {
        {"japanese_as_iso2022jp", "報告書.txt", "=?ISO-2022-JP?B?",
         "\x1B$BJs9p=q\x1B(B.txt"}, // 報 4A73, 告 3950, 書 3D71
        {"halfwidth_kana_widened", "ｱ.txt", "=?ISO-2022-JP?B?", "\x1B$B%\"\x1B(B.txt"},
        {"latin_beyond_jis_as_utf8", "café.txt", "=?UTF-8?B?", "café.txt"},
        {"emoji_as_utf8", "表😀.txt", "=?UTF-8?B?", "表😀.txt"},
        {"quote_escaped", "say \"hi\".txt", "", "say \\\"hi\\\".txt"},
        {"backslash_escaped", "end\\", "", "end\\\\"},
        {"line_breaks_removed", "a\r\nContent-Type: x.txt", "", "aContent-Type: x.txt"},
        {"ascii_unchanged", "plain name.txt", "", "plain name.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the last path component is encoded; the folder is passed in to show that it is
        // dropped.
        const std::string value = CAppOctetStream::EncodeAttachmentName("/some/folder/" + row.fileName);
        // ASCII names come back as a plain value, with quotes and backslashes escaped and CR and
        // LF removed, so they are compared whole.
        if (row.prefix.empty()) {
            EXPECT_EQ(value, row.decoded);
            continue;
        }
        ASSERT_TRUE(value.starts_with(row.prefix) && value.ends_with("?=")) << value;
        // The base64 text lies between the prefix and the closing "?=". With the 10-character
        // UTF-8 prefix and a value of length n, that is n - 12 characters starting at offset 10.
        const std::string word = value.substr(row.prefix.size(), value.size() - row.prefix.size() - 2);
        // The word must be one unbroken base64 run, with no blanks or folding, so that it stays a
        // single header word.
        EXPECT_EQ(word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(DecodeBase64(word), row.decoded);
    }
}

TEST_F(CMIMEMessageTest, JapaneseFileNameInBothNameParameters) {
    CMIMEMessage message;
    FileAgent(message);
    // The full path is added here, yet the expected value below is encoded from the bare file
    // name, so both have to give the same word.
    message.AddMIMEPart(MakeFile("報告書.pdf", "x").string());
    // This name holds a quote and a CR-LF followed by header-like text, under an unknown
    // extension, so it goes into the file parameter rather than name.
    message.AddMIMEPart(MakeFile("a\"\r\nX-Evil: 1.qqq", "y").string());
    ASSERT_TRUE(message.FormatMessage());
    const std::string word = CAppOctetStream::EncodeAttachmentName("報告書.pdf");
    EXPECT_THAT(message.m_body, HasSubstr("Content-Type: application/pdf; name=\"" + word +
                                          "\"\r\nContent-Transfer-Encoding: base64\r\n"
                                          "Content-Disposition: attachment; filename=\"" +
                                          word + "\"\r\n\r\n"));
    // The hostile name stays inside its quotes on its own lines.
    EXPECT_THAT(message.m_body, HasSubstr("; file=\"a\\\"X-Evil: 1.qqq\"\r\n"));
    EXPECT_THAT(message.m_body, HasSubstr("; filename=\"a\\\"X-Evil: 1.qqq\"\r\n"));
    // No line of the body may begin with the field from the name, which is what would happen if
    // the CR-LF had been kept.
    EXPECT_THAT(message.m_body, Not(HasSubstr("\nX-Evil")));
}

TEST_F(CMIMEMessageTest, ParametersReplaceTheDispositionLine) {
    CMIMEMessage message;
    FileAgent(message);
    // For a file part, the third argument supplies the lines after Content-Transfer-Encoding in
    // place of the default attachment disposition, and its last line gets a CR-LF added.
    message.AddMIMEPart(MakeFile("img.qqq", "abc").string(), mime::kFilePart,
                        "Content-ID: <img1>\r\nContent-Disposition: inline");
    ASSERT_TRUE(message.FormatMessage());
    EXPECT_THAT(message.m_body, HasSubstr("Content-Transfer-Encoding: base64\r\nContent-ID: <img1>\r\n"
                                          "Content-Disposition: inline\r\n\r\nYWJj\r\n\r\n"));
    EXPECT_THAT(message.m_body, Not(HasSubstr("attachment")));
}

TEST_F(CMIMEMessageTest, UnreadableAttachmentFailsTheMessageAndIsNamed) {
    const fs::path missing = m_dir / "missing.pdf";
    const fs::path vanishing = MakeFile("vanishing.pdf", "abc");
    const fs::path folder = m_dir / "folder.pdf";
    fs::create_directory(folder);
    const fs::path good = MakeFile("good.pdf", "abc");

    CMIMEMessage message;
    FileAgent(message);
    message.m_body = "text";
    // AddMIMEPart answers false for a missing file or a folder but still keeps the part, so the
    // failure shows up again when formatting.
    EXPECT_FALSE(message.AddMIMEPart(missing.string()));
    EXPECT_TRUE(message.AddMIMEPart(vanishing.string()));
    EXPECT_FALSE(message.AddMIMEPart(folder.string()));
    EXPECT_TRUE(message.AddMIMEPart(good.string()));
    // The file is removed after it was added, so it passes AddMIMEPart and fails only when
    // FormatMessage reads it.
    fs::remove(vanishing);

    // Formatting goes on past a failed file. It collects every unreadable path, in the order the
    // files were added, into m_errorText under one heading line, each path after a newline.
    EXPECT_FALSE(message.FormatMessage());
    EXPECT_EQ(message.m_errorText, "添付ファイルを読み込めませんでした\n" + missing.string() + "\n" +
                                       vanishing.string() + "\n" + folder.string());
    // Each unreadable file keeps its boundary line but no part; the readable one is complete.
    const std::string line = "\r\n--" + message.m_boundary + "\r\n";
    // Four boundary lines follow the text in a row: three for the failed files, with nothing after
    // them, and a fourth that opens the readable pdf part.
    EXPECT_THAT(message.m_body,
                HasSubstr("text" + line + line + line + line + "Content-Type: application/pdf"));
    EXPECT_TRUE(message.m_body.ends_with("YWJj\r\n\r\n\r\n--" + message.m_boundary + "--\r\n"));

    // A message whose files all read formats cleanly again: the error is not left over.
    CMIMEMessage clean;
    clean.AddMIMEPart(good.string());
    // FormatMessage has to clear an earlier error when it succeeds.
    clean.m_errorText = "old";
    EXPECT_TRUE(clean.FormatMessage());
    EXPECT_TRUE(clean.m_errorText.empty());
}

TEST_F(CMIMEMessageTest, FileBase64LinesAndTheirSize) {
    struct Row {
        std::size_t size;
        std::vector<std::size_t> lineLengths; // empty: checked by size only
    };
    // Each full line holds 54 bytes as 72 characters. So 53 and 54 bytes give one line, 55 a
    // second line of 4, and 108 two full lines. 108000 bytes fill exactly 2000 lines, and the
    // sizes just around it catch an off-by-one.
    const std::vector<Row> rows = {
        {0, {}},         {1, {4}},     {53, {72}},   {54, {72}},   {55, {72, 4}},
        {108, {72, 72}}, {107999, {}}, {108000, {}}, {108001, {}}, {216005, {}},
    };
    CAppOctetStream agent;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        std::string bytes(row.size, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
        const fs::path file = MakeFile("data.bin", bytes);

        std::string body = "before";
        ASSERT_TRUE(agent.AppendFileBase64(file, body));
        // Base64FileTextSize has to predict the appended text exactly, final CR-LF included; 6 is
        // the length of "before".
        EXPECT_EQ(body.size(), 6 + CAppOctetStream::Base64FileTextSize(row.size));
        ASSERT_TRUE(body.ends_with("\r\n"));
        // Subtracting 8 drops the 6 characters of "before" and the 2 of the final CR-LF, leaving
        // lines that each end in CR-LF. For an empty file nothing is left.
        const std::string text = body.substr(6, body.size() - 8); // the lines without the final CR-LF

        std::string decoded;
        std::vector<std::size_t> lengths;
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t end = text.find("\r\n", pos);
            ASSERT_NE(end, std::string::npos);
            lengths.push_back(end - pos);
            decoded += DecodeBase64(text.substr(pos, end - pos));
            pos = end + 2;
        }
        EXPECT_EQ(decoded, bytes);
        // Every line but the last has to be full; only the last may be shorter.
        for (std::size_t i = 0; i + 1 < lengths.size(); ++i)
            EXPECT_EQ(lengths[i], 72u) << "line " << i;
        // Rows with an empty list are checked by size only, except size 0, where the empty list is
        // itself the expected result.
        if (!row.lineLengths.empty() || row.size == 0) {
            EXPECT_EQ(lengths, row.lineLengths);
        }
    }
}

TEST_F(CMIMEMessageTest, FiftyFourBytesMakeOneLineAndFiftyFiveASecond) {
    std::string fullLine;
    // 18 groups of four characters make one full 72-character line from 54 bytes.
    for (int i = 0; i < 18; ++i)
        fullLine += "enp6"; // "zzz"
    CAppOctetStream agent;
    std::string body;
    ASSERT_TRUE(agent.AppendFileBase64(MakeFile("54.bin", std::string(54, 'z')), body));
    EXPECT_EQ(body, fullLine + "\r\n\r\n");
    body.clear();
    ASSERT_TRUE(agent.AppendFileBase64(MakeFile("55.bin", std::string(55, 'z')), body));
    // The 55th byte goes alone onto a second line with two padding characters, and one more CR-LF
    // ends the text.
    EXPECT_EQ(body, fullLine + "\r\neg==\r\n\r\n");
}

TEST_F(CMIMEMessageTest, SMimePartsAndPrefixedText) {
    CAppOctetStream agent;
    const fs::path file = MakeFile("sig.bin", "abc");
    std::string body = "x";
    ASSERT_TRUE(agent.AppendSignaturePart(file, body));
    // The signature part folds its disposition onto a continuation line, then ends with the base64
    // lines and an empty line, as a file part does.
    EXPECT_EQ(body, "xContent-Type: application/x-pkcs7-signature; name=\"smime.p7s\";\r\n"
                    "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n"
                    " filename=\"smime.p7s\"\r\n\r\nYWJj\r\n\r\n");
    body.clear();
    ASSERT_TRUE(agent.AppendSignedDataPart(file, body));
    EXPECT_EQ(body, "Content-Type: application/x-pkcs7-mime; name=\"smime.p7m\"; smime-type=signed-data\r\n"
                    "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n"
                    " filename=\"smime.p7m\"\r\n\r\nYWJj\r\n\r\n");
    // FileToBase64Text returns the prefix followed by the same lines and closing CR-LF as a new
    // string, instead of appending to a body.
    EXPECT_EQ(agent.FileToBase64Text(file, "head:"), std::optional<std::string>("head:YWJj\r\n\r\n"));

    const fs::path missing = m_dir / "none.bin";
    // On a missing file none of the three appenders writes anything, so the body keeps its earlier
    // text.
    body = "kept";
    EXPECT_FALSE(agent.AppendSignaturePart(missing, body));
    EXPECT_FALSE(agent.AppendSignedDataPart(missing, body));
    EXPECT_FALSE(agent.AppendFileBase64(missing, body));
    EXPECT_EQ(body, "kept");
    EXPECT_EQ(agent.FileToBase64Text(missing, "head:"), std::nullopt);
}

TEST_F(CMIMEMessageTest, TypeManagerFindsTheFirstAgentOfAKind) {
    CMIMEMessage message;
    auto& manager = message.TypeManager();
    mime::CMIMEContentAgent* files = manager.FindAgent(mime::kFilePart);
    ASSERT_NE(files, nullptr);
    // A new message already comes with agents registered for both text and files.
    EXPECT_NE(dynamic_cast<mime::CTextPlain*>(manager.FindAgent(mime::kTextPart)), nullptr);
    // FindAgent answers with the first agent registered for a kind, so this second file agent is
    // never returned.
    manager.RegisterAgent(std::make_unique<CAppOctetStream>());
    EXPECT_EQ(manager.FindAgent(mime::kFilePart), files);
    EXPECT_EQ(manager.FindAgent(7), nullptr);

    // A part of a kind without an agent is left out, boundary line and all.
    message.AddMIMEPart("ignored", 7);
    message.m_body = "text";
    EXPECT_TRUE(message.FormatMessage());
    EXPECT_THAT(message.m_body, Not(HasSubstr("ignored")));
    // find and rfind meet only if the opening boundary line occurs once, for the text part. The
    // closing line does not match, because it has two extra dashes before its CR-LF.
    EXPECT_EQ(message.m_body.find("--" + message.m_boundary + "\r\n"),
              message.m_body.rfind("--" + message.m_boundary + "\r\n"));
}

} // namespace
