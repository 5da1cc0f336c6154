/*
 * Tests reading and writing send-item record files, which are CRLF "Key: value" lines in CP932.
 * Beside each record is an item folder named after the record without its extension, holding
 * Mail.txt for the body and copies of attachments and images. Each test builds a record, writes it
 * through WriteSendItemRecord with a list id (sent, pending or drafts), and checks the exact text
 * and files on disk. It then reads the record back through ReadSendItemRecord, which must drop any
 * path that leads outside the item folder or mail root. All calls share the fixture's env: its
 * mail root, data folder, fixed clock and, where a test sets them, the retry and redirected-text
 * callbacks.
 */
#include "store/SendItemRecordFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Codepage.h"
#include "store/ListIds.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using common::SendItemRecord;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// A mail root under a temporary data folder, a fixed clock and a record reader and writer.
class SendItemRecordFileTest : public ::testing::Test {
protected:
    // The fixture ties env to a fresh temporary folder, so every written path and every Date line
    // is the same on each run.
    SendItemRecordFileTest() {
        env.mailRoot = root;
        env.dataFolder = dir.path();
        env.now = [] {
            std::tm time{};
            time.tm_year = 2024 - 1900;
            // tm_mon is zero-based, so 2 is March; with day 4, hour 9 and minute 5, each written
            // Date line reads "09:05 03/04/2024" (hour:minute month/day/year).
            time.tm_mon = 2;
            time.tm_mday = 4;
            time.tm_hour = 9;
            time.tm_min = 5;
            return time;
        };
        // Only these four list folders exist under the mail root. Records and item folders are
        // made inside them, and the test at 405 relies on any other folder being absent.
        for (const char* folder : {"Ysnd", "Resv", "Send", "Recv"})
            fs::create_directories(root / folder);
    }

    SendItemRecord Read(const fs::path& path) {
        SendItemRecord record;
        // The result of the read is not checked. A failed read leaves the passed record as it was,
        // as the test at 405 expects.
        store::ReadSendItemRecord(path.string(), record, env);
        return record;
    }
    bool Write(const fs::path& path, SendItemRecord& record, int listId) {
        // Both path arguments are the same path, so each write here puts a record back at its own
        // place.
        return store::WriteSendItemRecord(path.string(), path.string(), record, listId, env);
    }
    // The record file as UTF-8 text.
    std::string Text(const fs::path& path) { return platform::Cp932ToUtf8(ReadFile(path)); }

    testsupport::TempDir dir;
    fs::path root = dir / "Mail";
    store::SendItemFileEnv env;
};

TEST_F(SendItemRecordFileTest, SentRecordRoundTripsByteForByte) {
    const fs::path record = root / "Send" / "S000001.txt";
    // The fixture record and its body are copied in, so that the bytes can be compared with what
    // the writer produces.
    fs::copy_file(fs::path(VELM_FIXTURES) / "records" / "S000001.txt", record);
    fs::create_directories(root / "Send" / "S000001");
    fs::copy_file(fs::path(VELM_FIXTURES) / "records" / "Mail.txt", root / "Send" / "S000001" / "Mail.txt");
    const std::string before = ReadFile(record);
    const std::string bodyBefore = ReadFile(root / "Send" / "S000001" / "Mail.txt");

    SendItemRecord item = Read(record);
    EXPECT_EQ(item.subject, "表のポスター");
    EXPECT_EQ(item.server, "仕事");
    EXPECT_EQ(item.mark, 3);
    EXPECT_EQ(item.replyKind, 5);
    EXPECT_EQ(item.saveHeader, "X-Face: abc\r\nX-Extra: 表示");
    // The read is expected to give the full mail-file path under this test's mail root.
    EXPECT_EQ(item.mailFile, (root / "Recv" / "仕事" / "m1.eml").string());
    EXPECT_EQ(item.body, "こんにちは\r\n表の件です。\r\n");

    // Written back, the old file gains only the mark of its saved header's further line; the
    // new form then round trips byte for byte.
    std::string marked = before;
    // The two bytes of CRLF before "X-Extra" become CRLF plus ':', the mark of a further line of
    // the saved header. That mark is the only difference the writer may make.
    marked.replace(marked.find("\r\nX-Extra"), 2, "\r\n:");
    ASSERT_TRUE(Write(record, item, store::kSentListId));
    EXPECT_EQ(ReadFile(record), marked);
    // Writing the record must leave an existing body file untouched.
    EXPECT_EQ(ReadFile(root / "Send" / "S000001" / "Mail.txt"), bodyBefore);
    SendItemRecord again = Read(record);
    EXPECT_EQ(again.saveHeader, item.saveHeader);
    // A second write of what was read back must give the same bytes, so the marked form is stable.
    ASSERT_TRUE(Write(record, again, store::kSentListId));
    EXPECT_EQ(ReadFile(record), marked);
}

TEST_F(SendItemRecordFileTest, KindLetters) {
    // Each index is a kind: 1 R, 2 A, 3 T, 4 N, 5 S, 9 F, 10 U, 11 I, and every other kind,
    // including 0, 12 and negative values, gives X.
    const std::string letters = "XRATNSXXXFUIX";
    for (int kind = 0; kind < static_cast<int>(letters.size()); ++kind)
        EXPECT_EQ(store::SendItemKindLetter(kind), letters[static_cast<std::size_t>(kind)]) << kind;
    EXPECT_EQ(store::SendItemKindLetter(-1), 'X');
}

TEST_F(SendItemRecordFileTest, PendingItemCopiesAttachmentsIntoItsFolder) {
    WriteFile(dir / "a" / "ポ.txt", "po");
    // Two attachments share the name 表.txt. In the item folder the second copy must become 0表.txt,
    // so neither overwrites the other.
    WriteFile(dir / "a" / "表.txt", "hyou-a");
    WriteFile(dir / "b" / "表.txt", "hyou-b");
    const fs::path path = root / "Resv" / "AN000000.txt";
    const fs::path item = root / "Resv" / "AN000000";
    SendItemRecord record;
    record.replyKind = 4;
    record.attachments = (dir / "a" / "ポ.txt").string() + "|" + (dir / "a" / "表.txt").string() + "|" +
                         (dir / "b" / "表.txt").string();
    record.body = "本文";
    ASSERT_TRUE(Write(path, record, store::kPendingListId));

    // The Attf line lists the copies inside the item folder as full paths, and Attfr lists their
    // bare names. TextFile is written relative to the mail root with forward slashes.
    const std::string expected =
        (item / "ポ.txt").string() + "|" + (item / "表.txt").string() + "|" + (item / "0表.txt").string();
    EXPECT_EQ(Text(path), "Date: 09:05 03/04/2024\r\nReply: 4\r\nAttf: " + expected +
                              "\r\nAttfr: ポ.txt|表.txt|0表.txt\r\nTextFile: Resv/AN000000/Mail.txt\r\n");
    EXPECT_EQ(ReadFile(item / "0表.txt"), "hyou-b");
    EXPECT_EQ(ReadFile(item / "Mail.txt"), platform::Utf8ToCp932("本文"));

    SendItemRecord back = Read(path);
    EXPECT_EQ(back.attachments, expected);
    // Written again to its own path: the copies in the item folder are kept, none is added.
    ASSERT_TRUE(Write(path, back, store::kPendingListId));
    EXPECT_EQ(Read(path).attachments, expected);
    // The three copies plus Mail.txt: rewriting must reuse the copies already there rather than
    // add new ones such as 00表.txt.
    EXPECT_EQ(testsupport::FileNamesIn(item).size(), 4u);
}

TEST_F(SendItemRecordFileTest, AttachmentListEndsAtItsFirstEmptyPart) {
    WriteFile(dir / "x.bin", "x");
    WriteFile(dir / "y.bin", "y");
    const fs::path path = root / "Resv" / "a000000.txt";
    SendItemRecord record;
    // The empty part between "||" ends the list, so y.bin is neither copied nor listed.
    record.attachments = (dir / "x.bin").string() + "||" + (dir / "y.bin").string();
    ASSERT_TRUE(Write(path, record, store::kPendingListId));
    EXPECT_EQ(Read(path).attachments, (root / "Resv" / "a000000" / "x.bin").string());
}

TEST_F(SendItemRecordFileTest, AttachmentsFoundAfterTheDataFolderMoved) {
    // Written on another system: a drive-letter "Attf" and the names in "Attfr".
    const fs::path path = root / "Resv" / "a000001.txt";
    WriteFile(root / "Resv" / "a000001" / "one.pdf", "1");
    WriteFile(root / "Resv" / "a000001" / "two.pdf", "2");
    // The drive-letter paths do not exist here. The reader must fall back to the Attfr names
    // inside this record's item folder, a000001, and keep their order.
    WriteFile(path, "Date: 09:05 03/04/2024\r\nReply: 4\r\nAttf: E:\\Old\\Mail\\Resv\\a000001\\one.pdf|"
                    "E:\\Old\\Mail\\Resv\\a000001\\two.pdf\r\nAttfr: one.pdf|two.pdf\r\n");
    EXPECT_EQ(Read(path).attachments, (root / "Resv" / "a000001" / "one.pdf").string() + "|" +
                                          (root / "Resv" / "a000001" / "two.pdf").string());
}

TEST_F(SendItemRecordFileTest, ReceivedLineBreaksNeverAddAKey) {
    WriteFile(dir / "secret", "s");
    const fs::path path = root / "Send" / "T000000.txt";
    SendItemRecord record;
    // Each value hides a line break followed by a key. The writer must drop CRLF, a lone LF and a
    // lone CR alike, so each key-like text stays part of its own value.
    record.subject = "Re: hello\r\nAttf: " + (dir / "secret").string();
    record.to = "a@example.jp\nTextFile: /etc/passwd";
    record.from = "Taro <t@example.jp>\r\nBcc: x@example.jp";
    record.inReplyTo = "<id@x>\rMark: 8";
    ASSERT_TRUE(Write(path, record, store::kSentListId));

    const std::string text = Text(path);
    // The breaks are removed, not replaced, so each value runs on into the hidden text on one
    // line. Lines are written in the order Date, Reply, From, To, Subject, InReplyTo.
    EXPECT_EQ(text,
              "Date: 09:05 03/04/2024\r\nReply: 0\r\nFrom: Taro <t@example.jp>\r\nTo: a@example.jpTextFile: "
              "/etc/passwd\r\nSubject: Re: helloAttf: " +
                  (dir / "secret").string() + "\r\nInReplyTo: <id@x>Mark: 8\r\n");
    const SendItemRecord back = Read(path);
    EXPECT_EQ(back.attachments, "");
    EXPECT_EQ(back.textFile, "");
    EXPECT_EQ(back.bcc, "");
    // "Mark: 8" is only text inside InReplyTo, so the mark keeps its default of 0.
    EXPECT_EQ(back.mark, 0);
}

TEST_F(SendItemRecordFileTest, PathsOutsideTheItemAndMailRootAreDropped) {
    WriteFile(dir / "private.txt", "private");
    // A link inside Resv points at a file outside the mail root. A relative "Resv/link.txt" then
    // resolves through it to outside and must be dropped.
    fs::create_symlink(dir / "private.txt", root / "Resv" / "link.txt");
    const std::string outside = (dir / "private.txt").string();
    const fs::path path = root / "Resv" / "A0000000.txt";
    WriteFile(path, "Date: 09:05 03/04/2024\r\nReply: 4\r\nAttf: /etc/passwd|" + outside +
                        "|Resv/link.txt|../../private.txt\r\nForward: " + outside +
                        "\r\nMailFile: ../private.txt\r\n"
                        "StartFile: /etc/passwd\r\nTextFile: Resv/link.txt\r\n");
    // Every path in this file is absolute outside the root, climbs out with "..", or passes
    // through the link. So every path field comes back empty, and with no text file the body is
    // empty too.
    const SendItemRecord record = Read(path);
    EXPECT_EQ(record.attachments, "");
    EXPECT_EQ(record.forward, "");
    EXPECT_EQ(record.mailFile, "");
    EXPECT_EQ(record.startFile, "");
    EXPECT_EQ(record.textFile, "");
    EXPECT_EQ(record.body, "");

    fs::create_directories(root / "Resv" / "A0000000");
    fs::create_symlink(dir / "private.txt", root / "Resv" / "A0000000" / "link.txt");
    // Attfr names are joined to the item folder, and both the "../../../" escape and a link out of
    // it must be dropped.
    WriteFile(path, "Date: 09:05 03/04/2024\r\nAttfr: ../../../private.txt|link.txt\r\n");
    EXPECT_EQ(Read(path).attachments, "");
}

TEST_F(SendItemRecordFileTest, AbsoluteAttachmentsWhoseFileIsGoneAreKeptAsWritten) {
    WriteFile(dir / "private.txt", "private");
    const fs::path path = root / "Resv" / "A000000.txt";
    const std::string inItem = (root / "Resv" / "A000000" / "plan.pdf").string();
    // Neither the item-folder file nor the "picked" one exists; only private.txt is present.
    const std::string picked = (dir / "picked" / "plan.pdf").string();
    // A present file outside is still dropped; the gone ones stay as written, not joined to the root.
    WriteFile(path, "Date: 09:05 03/04/2024\r\nTo: a@example.jp\r\nSubject: s\r\nAttf: " + inItem + "|" +
                        picked + "|" + (dir / "private.txt").string() + "\r\nText: body\r\n");
    // The two absent files are kept exactly as written, while the present file outside the root is
    // dropped.
    EXPECT_EQ(Read(path).attachments, inItem + "|" + picked);
}

TEST_F(SendItemRecordFileTest, DraftKeepsTheUsersOwnAttachmentPaths) {
    WriteFile(dir / "mine.doc", "m");
    const std::string mine = (dir / "mine.doc").string();
    const fs::path path = root / "Ysnd" / "N000000.txt";
    SendItemRecord record;
    // A draft keeps a list of the user's own files: one outside the mail root and one that does
    // not exist.
    record.attachments = mine + "|/no/such/file";
    record.htmlFlag = 1;
    record.body = std::string("<html><head>") + "<META content=Author name=\"Velmarquist\">\r\n" +
                  "</head><body>"
                  "<img src=\"file://" +
                  mine + "\"></body></html>";
    const std::string body = record.body;
    ASSERT_TRUE(Write(path, record, store::kDraftsListId));
    EXPECT_EQ(record.body, body); // a draft's images stay where they are
    // Only the body file is made in a draft's item folder; no attachment is copied.
    EXPECT_EQ(testsupport::FileNamesIn(root / "Ysnd" / "N000000"), std::vector<std::string>{"Mail.txt"});
    EXPECT_EQ(Read(path).attachments, mine + "|/no/such/file");
    // The same line in a pending record is dropped.
    WriteFile(root / "Resv" / "A000000.txt", "Date: 09:05 03/04/2024\r\nAttf: " + mine + "\r\n");
    // The same absolute outside path in a pending record, one under Resv, must be dropped on read.
    EXPECT_EQ(Read(root / "Resv" / "A000000.txt").attachments, "");
}

// A stored "year/month/day hour:minute:second" date must be read as "hour:minute month/day/year",
// losing the seconds. Forms that do not fit, such as one-digit fields or bare colons, are kept as
// they are.
TEST_F(SendItemRecordFileTest, DatesWithSecondsTakeTheListForm) {
    struct Case {
        const char* name;
        const char* stored;
        const char* read;
    } cases[] = {
        {"with seconds", "2023/11/07 18:42:09", "18:42 11/07/2023"},
        {"list form", "18:42 11/07/2023", "18:42 11/07/2023"},
        {"short", "2023/1/7 8:4:9", "2023/1/7 8:4:9"},
        {"colons only", "::", "::"},
    };
    for (const Case& c : cases) {
        // Each case writes over the same record file, so only its own Date line is read.
        WriteFile(root / "Send" / "N000000.txt", std::string("Date: ") + c.stored + "\r\n");
        EXPECT_EQ(Read(root / "Send" / "N000000.txt").date, c.read) << c.name;
    }
}

TEST_F(SendItemRecordFileTest, SavedHeaderLinesBecomeContinuationLines) {
    const fs::path path = root / "Send" / "N000001.txt";
    SendItemRecord record;
    record.saveHeader = "X-One: 1\r\nX-Two: 2";
    record.subject = "s";
    ASSERT_TRUE(Write(path, record, store::kSentListId));
    // The second line of the saved header is written with a leading ':', which marks it as
    // belonging to SaveHeader.
    EXPECT_EQ(Text(path),
              "Date: 09:05 03/04/2024\r\nReply: 0\r\nSaveHeader: X-One: 1\r\n:X-Two: 2\r\nSubject: s\r\n");
    EXPECT_EQ(Read(path).saveHeader, "X-One: 1\r\nX-Two: 2");
    // An old file without marks: a continuation line that begins with a key is that key.
    WriteFile(path, "Date: 09:05 03/04/2024\r\nSaveHeader: X-One: 1\r\nTo: b@example.jp\r\nX-Three: 3\r\n");
    const SendItemRecord back = Read(path);
    EXPECT_EQ(back.saveHeader, "X-One: 1");
    EXPECT_EQ(back.to, "b@example.jp");
}

// A held redirect keeps the received mail's other header lines; none of them, whatever it looks
// like, may come back as a key of the record (recipients, attachments, body).
TEST_F(SendItemRecordFileTest, SavedHeaderLinesNeverBecomeKeys) {
    const fs::path path = root / "Resv" / "NF000000.txt";
    SendItemRecord record;
    record.replyKind = 9;
    record.to = "friend@example.jp";
    // The header holds key-like lines, a "Text:" that would otherwise start the body, an empty
    // line, a line that already begins with ':', and a folded line. It must come back exactly as
    // written.
    record.saveHeader = "X-Spam: 1\r\nTo: evil@example.net\r\nAttf: /etc/passwd\r\nText: x\r\n"
                        "SaveHeader: again\r\n\r\n:colon\r\n folded";
    ASSERT_TRUE(Write(path, record, store::kPendingListId));
    const SendItemRecord back = Read(path);
    EXPECT_EQ(back.saveHeader, record.saveHeader);
    EXPECT_EQ(back.to, "friend@example.jp");
    EXPECT_EQ(back.attachments, "");
    EXPECT_EQ(back.body, "");
    EXPECT_EQ(back.replyKind, 9);
}

// An empty body with a Forward mail: the writer copies the mail into the item folder, stores
// Forward relative to the mail root, and makes no Mail.txt.
TEST_F(SendItemRecordFileTest, EmptyBodyTakesTheRedirectedMailsText) {
    WriteFile(root / "Recv" / "m.eml", "mail");
    const fs::path path = root / "Resv" / "NF000000.txt";
    SendItemRecord record;
    record.replyKind = 9;
    record.forward = (root / "Recv" / "m.eml").string();
    ASSERT_TRUE(Write(path, record, store::kPendingListId));
    EXPECT_EQ(Text(path), "Date: 09:05 03/04/2024\r\nReply: 9\r\nForward: Resv/NF000000/m.eml\r\n");
    EXPECT_TRUE(fs::exists(root / "Resv" / "NF000000" / "m.eml"));
    EXPECT_FALSE(fs::exists(root / "Resv" / "NF000000" / "Mail.txt"));

    std::string loaded;
    // On read, an empty body is filled by this callback from the copied mail's path. Its hasHtml
    // answer of true must become htmlFlag 1.
    env.loadRedirectedText = [&loaded](const std::string& mail, bool& hasHtml) {
        loaded = mail;
        hasHtml = true;
        return std::string("the redirected text");
    };
    const SendItemRecord back = Read(path);
    EXPECT_EQ(loaded, (root / "Resv" / "NF000000" / "m.eml").string());
    EXPECT_EQ(back.body, "the redirected text");
    EXPECT_EQ(back.htmlFlag, 1);
}

// Images are copied for a body marked HTML that carries the program's own author line. A body not
// marked HTML, or one of a redirected mail, must be left alone.
TEST_F(SendItemRecordFileTest, InlineImagesOnlyOfTheProgramsOwnHtml) {
    WriteFile(dir / "pic.png", "png");
    WriteFile(dir / "sub" / "pic.png", "png2");
    const std::string page =
        std::string("<html><head><META content=Author name=\"Velmarquist\">\r\n</head>") +
        "<body background=\"file://" + (dir / "sub" / "pic.png").string() + "\"><img src=\"file://" +
        (dir / "pic.png").string() + "\"><img src=\"http://example.jp/w.png\"></body></html>";
    struct Case {
        const char* name;
        int htmlFlag;
        bool redirected;
        bool copied;
    } cases[] = {
        {"made here", 1, false, true},
        {"received HTML with the author line", 0, false, false},
        {"redirected mail's HTML", 1, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own pending record (A000000.txt, A000001.txt, …), and its item folder
        // is the record's path without the extension.
        const fs::path path = root / "Resv" / ("A00000" + std::to_string(n++) + ".txt");
        const fs::path item = path.parent_path() / path.stem();
        SendItemRecord record;
        record.htmlFlag = c.htmlFlag;
        record.body = page;
        if (c.redirected) {
            WriteFile(root / "Recv" / "r.eml", "mail");
            record.forward = (root / "Recv" / "r.eml").string();
        }
        ASSERT_TRUE(Write(path, record, store::kPendingListId)) << c.name;
        EXPECT_EQ(fs::exists(item / "pic.png"), c.copied) << c.name;
        // Both images are named pic.png. The background one keeps its name, the second becomes
        // 1pic.png, and its copy must hold "png" from dir/pic.png.
        EXPECT_EQ(fs::exists(item / "1pic.png"), c.copied) << c.name;
        if (c.copied) {
            EXPECT_EQ(ReadFile(item / "1pic.png"), "png");
            EXPECT_NE(record.body.find("<body background=\"pic.png\"><img src=\"1pic.png\"><img "
                                       "src=\"http://example.jp/w.png\">"),
                      std::string::npos);
        } else {
            EXPECT_EQ(record.body, page) << c.name;
        }
    }
}

TEST_F(SendItemRecordFileTest, BodyFileFailureAsksToRetry) {
    const fs::path path = root / "Send" / "N000002.txt";
    // A folder stands where Mail.txt must go, so writing the body fails.
    fs::create_directories(root / "Send" / "N000002" / "Mail.txt"); // a folder where the file goes
    std::vector<std::string> questions;
    env.askRetry = [&](const std::string& question) {
        questions.push_back(question);
        return false;
    };
    SendItemRecord record;
    record.body = "text";
    EXPECT_FALSE(Write(path, record, store::kSentListId));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], (root / "Send" / "N000002" / "Mail.txt").string() +
                                " の書き込みに失敗しました、再試行しますか?");
    EXPECT_EQ(Text(path), "Date: 09:05 03/04/2024\r\nReply: 0\r\n");

    // This answer clears the folder in the way and asks for a retry, so the second attempt writes
    // the body and Write returns true.
    env.askRetry = [&](const std::string&) {
        fs::remove(root / "Send" / "N000002" / "Mail.txt");
        return true;
    };
    EXPECT_TRUE(Write(path, record, store::kSentListId));
    EXPECT_EQ(Read(path).body, "text");
}

TEST_F(SendItemRecordFileTest, RecordThatCannotBeCreatedOrOpened) {
    SendItemRecord record;
    record.subject = "kept";
    // The record's folder does not exist, so Write fails before filling in the date.
    EXPECT_FALSE(Write(root / "NoFolder" / "N000000.txt", record, store::kSentListId));
    EXPECT_EQ(record.date, "");
    // Reading a missing file must leave the record's fields, such as the subject, unchanged.
    store::ReadSendItemRecord((root / "Send" / "missing.txt").string(), record, env);
    EXPECT_EQ(record.subject, "kept");
}

TEST_F(SendItemRecordFileTest, TextCp932CannotHoldIsKeptAsUtf8) {
    const fs::path path = root / "Ysnd" / "L000000.txt";
    SendItemRecord record;
    record.subject = "絵文字 😀";
    record.body = "本文 😀";
    ASSERT_TRUE(Write(path, record, store::kDraftsListId));
    // Text that CP932 cannot encode makes the record be written as UTF-8 with a BOM, and the
    // reader must decode it back unchanged.
    EXPECT_TRUE(ReadFile(path).starts_with("\xEF\xBB\xBF"));
    const SendItemRecord back = Read(path);
    EXPECT_EQ(back.subject, "絵文字 😀");
    EXPECT_EQ(back.body, "本文 😀");
}

TEST_F(SendItemRecordFileTest, BodyKeptInsideTheRecord) {
    const fs::path path = root / "Send" / "N000003.txt";
    // After a "Text:" line, its own value is ignored and every further line is body, even one
    // shaped like "To:".
    WriteFile(path,
              platform::Utf8ToCp932("Date: 09:05 03/04/2024\r\nSvr: 仕事\r\nText: ignored\r\n一行目\r\nTo: "
                                    "not a key here\r\n"));
    const SendItemRecord record = Read(path);
    EXPECT_EQ(record.server, "仕事");
    EXPECT_EQ(record.to, "");
    EXPECT_EQ(record.body, "一行目\r\nTo: not a key here\r\n");
}

} // namespace
