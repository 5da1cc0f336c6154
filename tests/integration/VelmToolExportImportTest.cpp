// velm-tool export and import, run as a user would run them, on realistic mail: a mail reader
// finds the originals in the exported files, and files made by another program come in as rows.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "common/SecretBox.h"
#include "integration/MailKillRun.h"
#include "integration/VelmToolRun.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "support/DataFolderBuilder.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::RunProcess;
using testsupport::RunVelmTool;
using testsupport::WriteFile;

namespace {

// The source tree root is two levels above the fixtures folder, and the helper scripts are found
// from it.
const fs::path kSource = fs::path(VELM_FIXTURES).parent_path().parent_path();
const fs::path kCheck = kSource / "tests/integration/export_import_check.py";

// getline yields no empty last line after a final newline. So "a\n" gives one line, and empty text
// gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class VelmToolExportImport : public ::testing::Test {
protected:
    // A single account is set up, with a non-ASCII sender name so that export has to encode it.
    // The store is made before each test writes mails into it.
    void SetUp() override {
        builder.settings.runCount = 1;
        common::CMailAccount& home = builder.Account(0, "home");
        home.senderName = "Éloïse Dupré";
        home.senderAddress = "eloise@example.org";
        builder.WriteSettings();
        ASSERT_EQ(RunVelmTool({"mkstore", data().string()}).exitCode, 0);
    }

    fs::path data() const { return dir / "data"; }
    fs::path inbox() const { return data() / "Mail/Recv/home"; }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder builder{dir / "data"};
};

} // namespace

// Ten mails with long relay chains, list headers and encoded names, two of them stored sealed,
// and three sent items: each exported file reads as its original.
TEST_F(VelmToolExportImport, ExportedMailsReadAsTheirOriginals) {
    const testsupport::ProcessRun made =
        RunProcess({"/usr/bin/python3", (kSource / "scripts/make-bench-mails.py").string(),
                    (dir / "orig").string(), "--count", "10", "--real-headers", "1"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The box is built on the same data folder the tool is given, so export can unseal what it
    // scrambles here.
    const common::SecretBox secrets(data());
    int n = 0;
    for (const fs::directory_entry& original : fs::directory_iterator(dir / "orig")) {
        // The first two files in directory order are stored sealed. A different flag field in
        // their names marks them as sealed.
        const bool sealed = n < 2;
        const std::string bytes = ReadFile(original.path());
        WriteFile(inbox() / (std::to_string(n++) + (sealed ? "00_00100000.eml" : "00_00000000.eml")),
                  sealed ? secrets.ScrambleText(bytes) : bytes);
    }
    // The JSON lists what the checker should find in each exported item. The body's CRLF appears
    // as \n and its trailing line break is dropped.
    std::string items = "[";
    store::SendItemFileEnv env;
    env.mailRoot = data() / "Mail";
    for (int i = 0; i < 3; ++i) {
        common::SendItemRecord item;
        item.server = "home";
        item.to = "friend" + std::to_string(i) + "@example.net";
        item.subject = "送信済み " + std::to_string(i) + " 😀";
        item.body = "本文 " + std::to_string(i) + "\r\nsecond line\r\n";
        const std::string path = (data() / "Mail/Send" / ("R00000" + std::to_string(i) + ".txt")).string();
        // The same path is passed as both arguments, so each item is written at its own name under
        // Mail/Send.
        ASSERT_TRUE(store::WriteSendItemRecord(path, path, item, store::kSentListId, env));
        items += std::string(i ? "," : "") + "{\"subject\":\"" + item.subject + "\",\"to\":\"" + item.to +
                 "\",\"body\":\"本文 " + std::to_string(i) + "\\nsecond line\"}";
    }
    WriteFile(dir / "items.json", items + "]");

    fs::create_directories(dir / "out/mails");
    fs::create_directories(dir / "out/items");
    const testsupport::ProcessRun mails =
        RunVelmTool({"export", data().string(), inbox().string(), (dir / "out/mails").string()});
    ASSERT_EQ(mails.exitCode, 0) << mails.err;
    EXPECT_EQ(Lines(mails.out).size(), 10u);
    const testsupport::ProcessRun sent =
        RunVelmTool({"export", data().string(), (data() / "Mail/Send").string(), (dir / "out/items").string(),
                     "1", "2", "3"});
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    EXPECT_EQ(Lines(sent.out).size(), 3u);

    // The script reads each exported mail as a mail reader would and compares it with its
    // original.
    const testsupport::ProcessRun sameMails =
        RunProcess({"/usr/bin/python3", kCheck.string(), "mails", (dir / "orig").string(),
                    (dir / "out/mails").string()});
    EXPECT_EQ(sameMails.exitCode, 0) << sameMails.out << sameMails.err;
    const testsupport::ProcessRun sameItems =
        RunProcess({"/usr/bin/python3", kCheck.string(), "items", (dir / "items.json").string(),
                    (dir / "out/items").string()});
    EXPECT_EQ(sameItems.exitCode, 0) << sameItems.out << sameItems.err;

    // Again into the same folders: the names are numbered, nothing is replaced.
    const testsupport::ProcessRun sentAgain = RunVelmTool(
        {"export", data().string(), (data() / "Mail/Send").string(), (dir / "out/items").string(), "1", "2"});
    EXPECT_EQ(sentAgain.exitCode, 0) << sentAgain.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out/items"), fs::directory_iterator()), 5);
    const testsupport::ProcessRun again =
        RunVelmTool({"export", data().string(), inbox().string(), (dir / "out/mails").string(), "1"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    ASSERT_EQ(Lines(again.out).size(), 1u);
    // The printed path without its newline must name a real file, the eleventh in the folder.
    EXPECT_TRUE(fs::exists(again.out.substr(0, again.out.size() - 1)));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out/mails"), fs::directory_iterator()), 11);
}

// Files made by another program come in under names with flag characters; their rows are in the
// folder's list file; a file that cannot come in stops the import with the program's message.
TEST_F(VelmToolExportImport, ImportedFilesBecomeRowsOfTheFolder) {
    fs::create_directories(dir / "in");
    WriteFile(dir / "in/資料.txt", "attached text\n");
    for (int i = 0; i < 3; ++i) {
        // mpack writes real MIME files whose names have spaces and no flag field.
        const fs::path made = dir / "in" / ("made by mpack " + std::to_string(i) + ".eml");
        const testsupport::ProcessRun pack =
            RunProcess({"/usr/bin/mpack", "-s", "資料 " + std::to_string(i), "-o", made.string(),
                        (dir / "in/資料.txt").string()});
        ASSERT_EQ(pack.exitCode, 0) << pack.err;
    }
    std::vector<std::string> args{"import", data().string(), inbox().string()};
    for (int i = 0; i < 3; ++i)
        args.push_back((dir / "in" / ("made by mpack " + std::to_string(i) + ".eml")).string());
    const testsupport::ProcessRun imported = RunVelmTool(args);
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const std::vector<std::string> paths = Lines(imported.out);
    ASSERT_EQ(paths.size(), 3u);
    for (const std::string& path : paths) {
        // Each imported file keeps its stem. A digit and two hex characters are added after it,
        // then an all-zero flag field.
        EXPECT_TRUE(std::regex_match(fs::path(path).filename().string(),
                                     std::regex("made by mpack [0-9][0-9a-f]{2}_00000000\\.eml")))
            << path;
        EXPECT_EQ(fs::path(path).parent_path(), inbox());
    }
    // --from-list-file reads the folder's list file, so the rows prove that import wrote them
    // there. The encoded subject shows decoded.
    const testsupport::ProcessRun listed =
        RunVelmTool({"list", "--data", data().string(), "--from-list-file", inbox().string()});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(Lines(listed.out).size(), 3u) << listed.out;
    EXPECT_NE(listed.out.find("資料 2"), std::string::npos) << listed.out;

    // args[3] and args[4] are the first two mpack files, and a missing file sits between them.
    // Only one line is printed because the import stops at the missing file, so the file after it
    // is never brought in.
    const testsupport::ProcessRun stopped = RunVelmTool(
        {"import", data().string(), inbox().string(), args[3], (dir / "in/none.eml").string(), args[4]});
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_EQ(Lines(stopped.out).size(), 1u);
    EXPECT_NE(stopped.err.find("こファイルはインポートできません。"), std::string::npos) << stopped.err;
}

// An import killed while it copies leaves no mail cut short under a mail's name, and a rerun of
// the same import brings every mail.
TEST(VelmToolImportKill, KilledRunLeavesNoCutMailAndARerunCompletes) {
    testsupport::TempDir dir;
    const fs::path data = dir / "data";
    testsupport::DataFolderBuilder builder(data);
    builder.Account(0, "taro");
    builder.WriteSettings();
    const fs::path inbox = data / "Mail/Recv/taro";
    fs::create_directories(inbox);
    // The mails are written under names that already carry a flag field, so import keeps those
    // names.
    const std::vector<std::string> mails = testsupport::NumberedMails();
    const std::vector<std::string> files = testsupport::WriteNumberedMails(
        dir / "src", mails, [](const std::string& n) { return "m" + n + "_00000000.eml"; });
    std::vector<std::string> args = {"import", data.string(), inbox.string()};
    args.insert(args.end(), files.begin(), files.end());
    for (std::size_t round = 1; round <= 3; ++round) {
        // Each round kills the import once a further quarter of kKillMails (then half, then three
        // quarters, by integer division) has been added to the files the inbox already holds.
        testsupport::KillOnceCopied(args, inbox,
                                    testsupport::CountMailFiles(inbox) + testsupport::kKillMails * round / 4);
        // After every kill, each file in the inbox must be a whole mail, never one cut short.
        testsupport::ExpectOnlyWholeMails(inbox, mails, "after a kill");
    }
    const testsupport::ProcessRun rerun = RunVelmTool(args);
    ASSERT_EQ(rerun.exitCode, 0) << rerun.err;
    testsupport::ExpectOnlyWholeMails(inbox, mails, "after the rerun");
    // The rerun brings in whatever the kills stopped, so every mail is there.
    testsupport::ExpectEveryMail(inbox, mails.size());
}
