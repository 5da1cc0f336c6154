// velm-tool dbx on files of the test writer: the rows the other-program list shows, and the
// extracted messages byte for byte the same as undbx (Debian's extractor) takes out of the same
// files, but for the messages this reader refuses on purpose.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/DbxWriter.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::DbxTestMessage;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Absolute path of the reference extractor; the extraction test compares its output with this
// tool's and skips or fails when the file is absent.
constexpr const char* kUndbx = "/usr/bin/undbx";

// Builds message number n as CRLF mail text with encoded header words and an escape-sequence body;
// the number in the subject makes every text different, so extracted files can be matched by their
// bytes alone.
std::string JapaneseMail(int number) {
    return "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@example.jp>\r\n"
           "To: hanako@example.jp\r\n"
           "Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?= " +
           std::to_string(number) +
           "\r\n"
           "Date: Tue, 2 Jan 2024 12:04:05 +0900\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=ISO-2022-JP\r\n\r\n"
           "\x1b$B$3$s$K$A$O\x1b(B\r\n";
}

// The contents of the regular files directly in `folder`, sorted.
std::vector<std::string> Contents(const fs::path& folder) {
    std::vector<std::string> contents;
    // Iterating with an error_code makes a folder that does not exist yield an empty list instead
    // of throwing, so the Empty checks at the end hold whether or not either extractor created
    // that folder.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file())
            contents.push_back(ReadFile(entry.path()));
    // Sorting makes the comparison independent of file names and of the order the directory lists
    // them in.
    std::sort(contents.begin(), contents.end());
    return contents;
}

class VelmToolDbxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Seven messages, each set up for one case; message 3 is not listed, and messages 2 and 3
        // are not extracted, which gives six rows and five files.
        std::vector<DbxTestMessage> messages(7);
        for (int n = 0; n < 7; ++n)
            messages[n].text = JapaneseMail(n);
        messages[0].subject = "\x93\xfa\x96\x7b\x8c\xea 0"; // "日本語 0" in CP932
        messages[1].blockSize = 64;                         // many blocks
        // Lengthens the text so that it takes many of the 64-byte blocks set above.
        messages[1].text += std::string(3000, 'x') + "\r\n";
        messages[2].brokenBlock = 1; // refused here, taken whole by undbx
        messages[2].blockSize = 100;
        messages[3].flags = 0x80; // not marked present: not listed here
        // A sent time the list shows without a date; once message 3 drops out of the list, this
        // message becomes rows[3] in the first test.
        messages[4].sent = uint64_t{0x4000000} << 32;
        messages[5].flags = 0x01;
        messages[6].text = std::string(70000, 'y'); // more than a block of the store's own size
        m_messages = messages;
        // Inbox.dbx holds all seven messages; the extraction test expects undbx, run over the
        // whole store folder, to put them under a folder of the same base name.
        WriteFile(store() / "Inbox.dbx", testsupport::MakeMessageDbx(messages));
        // The same messages, with the writer's second argument set; both tests expect this store
        // to list nothing and extract nothing.
        WriteFile(store() / "Empty.dbx", testsupport::MakeMessageDbx(messages, true));
        WriteFile(
            store() / "Folders.dbx",
            testsupport::MakeFoldersDbx({{.id = 1, .name = "Local", .accountKey = "LocalStore"},
                                         {.id = 2, .parentId = 1, .name = "Inbox", .dbxFile = "Inbox.dbx"},
                                         {.id = 3, .name = "Server", .localFlag = 0}}));
    }

    fs::path store() const { return m_dir / "store"; }

    // Prepends the VELM_TOOL path as argument zero, so callers pass only the subcommand and its
    // arguments.
    testsupport::ProcessRun Tool(std::vector<std::string> args) {
        args.insert(args.begin(), VELM_TOOL);
        return testsupport::RunProcess(args);
    }

    // Each test gets a new temporary directory, so the store and both output folders start empty.
    testsupport::TempDir m_dir;
    std::vector<DbxTestMessage> m_messages;
};

TEST_F(VelmToolDbxTest, ListsTheRowsOfThePresentMessages) {
    const testsupport::ProcessRun run = Tool({"dbx", (store() / "Inbox.dbx").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> rows = testsupport::Lines(run.out);
    // Six rows: all seven messages but message 3, whose flags lack the present mark.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_NE(rows[0].find("\t日本語 0\t"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("\ttaro@example.jp\tTaro\t"), std::string::npos) << rows[0];
    EXPECT_TRUE(rows[0].ends_with("\t9404")) << "the first text lies right after the header";
    EXPECT_EQ(rows[3].find(":"), std::string::npos) << "no dates for a time out of range: " << rows[3];

    const testsupport::ProcessRun empty = Tool({"dbx", (store() / "Empty.dbx").string()});
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_EQ(empty.out, "");
}

TEST_F(VelmToolDbxTest, ExtractsWhatUndbxExtracts) {
    // Locally a missing extractor skips the test; with CI set to a non-empty value it fails
    // instead, so the comparison cannot be lost without notice there.
    if (!fs::exists(kUndbx)) {
        if (const char* ci = std::getenv("CI"); ci && *ci)
            FAIL() << kUndbx << " is missing";
        GTEST_SKIP() << kUndbx << " is missing";
    }
    const fs::path ours = m_dir / "ours";
    const testsupport::ProcessRun run =
        Tool({"dbx", (store() / "Inbox.dbx").string(), "--extract", (ours / "Inbox").string()});
    EXPECT_EQ(run.exitCode, 1) << "one message is refused";
    EXPECT_NE(run.err.find("Wrong object marker !"), std::string::npos) << run.err;
    ASSERT_EQ(
        Tool({"dbx", (store() / "Empty.dbx").string(), "--extract", (ours / "Empty").string()}).exitCode, 0);

    const fs::path theirs = m_dir / "undbx";
    fs::create_directories(theirs);
    // undbx is given the whole store directory and an output root, not a single file.
    const testsupport::ProcessRun undbx =
        testsupport::RunProcess({kUndbx, store().string(), theirs.string()});
    ASSERT_EQ(undbx.exitCode, 0) << undbx.out << undbx.err;

    std::vector<std::string> expected = Contents(theirs / "Inbox");
    // undbx extracts message 2 despite its broken block and message 3 despite its flags; removing
    // one copy of each text leaves the five messages both tools must agree on.
    for (int refused : {2, 3}) {
        const auto found = std::find(expected.begin(), expected.end(), m_messages[refused].text);
        ASSERT_NE(found, expected.end()) << "undbx takes message " << refused;
        expected.erase(found);
    }
    EXPECT_EQ(Contents(ours / "Inbox"), expected);
    EXPECT_EQ(testsupport::FileNamesIn(ours / "Inbox").size(), 5u);
    EXPECT_TRUE(Contents(ours / "Empty").empty());
    EXPECT_TRUE(Contents(theirs / "Empty").empty());
}

} // namespace
