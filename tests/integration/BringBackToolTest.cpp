// velm-tool take-out and bring-back: a data folder taken out, mail received, a draft edited and
// an entry added in the copy, then brought home, where the lists get their rows; a second
// bring-back brings nothing, and the data folder itself is no source. The copy holds the built
// program and starts from its own folder; a bring-back killed while it copies leaves no cut mail.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

#include "integration/MailKillRun.h"
#include "support/DataFolderBuilder.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// A minimal CRLF mail with a fixed date. Only the subject differs, so each mail can be told apart.
std::string Mail(const std::string& subject) {
    return "From: a@example.jp\r\nSubject: " + subject +
           "\r\nDate: Tue, 1 Dec 2026 10:00:00 +0900\r\n\r\nbody\r\n";
}

// Runs the built velm-tool, whose path is put before the given arguments.
ProcessRun Tool(std::vector<std::string> args) {
    args.insert(args.begin(), VELM_TOOL);
    return RunProcess(args);
}

} // namespace

TEST(BringBackToolTest, BringsWhatChangedInTheCopyOnce) {
    TempDir dir;
    const fs::path data = dir / "home";
    const fs::path mail = data / "Mail";
    DataFolderBuilder folder(data);
    folder.Account(0, "taro");
    folder.WriteSettings();
    // Home starts with one received mail and one draft, whose header file points to its text file,
    // plus the drafts list row.
    WriteFile(mail / "Recv/taro/mail0001aa_00000000.eml", Mail("a"));
    WriteFile(mail / "Ysnd/N000001.txt",
              "Date: 2026/12/01 10:00:00\r\nSubject: draft\r\nTextFile: Ysnd/N000001/Mail.txt\r\n");
    WriteFile(mail / "Ysnd/N000001/Mail.txt", "draft\r\n");
    WriteFile(mail / "Ysnd/list.txt", "N000001.txt\r\n");
    // Every file is dated 48 hours back before the take-out, so what the copy writes afterwards is
    // newer than anything taken out.
    for (const auto& entry : fs::recursive_directory_iterator(data))
        fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(48));
    ASSERT_EQ(Tool({"take-out", "--parts", "1d", data.string(), (dir / "stick").string()}).exitCode, 0);

    // The take-out puts the copy under Velmarquist/Mail in the target folder.
    const fs::path copy = dir / "stick/Velmarquist/Mail";
    // The copy gains two mails in the inbox and one in its subfolder trip, a rewritten draft
    // header with a new date and subject, and one new card.
    WriteFile(copy / "Recv/taro/mail0002aa_00000000.eml", Mail("b"));
    WriteFile(copy / "Recv/taro/mail0003aa_00000000.eml", Mail("c"));
    WriteFile(copy / "Recv/taro/trip/mail0004aa_00000000.eml", Mail("d"));
    WriteFile(copy / "Ysnd/N000001.txt",
              "Date: 2026/12/16 10:00:00\r\nSubject: edited\r\nTextFile: Ysnd/N000001/Mail.txt\r\n");
    WriteFile(copy / "Group/V00000001.vcf", "BEGIN:VCARD\r\nEMAIL:one@example.jp\r\nEND:VCARD\r\n");

    const ProcessRun first = Tool({"bring-back", data.string(), (dir / "stick").string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Three mails (b, c, d), one draft, and one address; nothing is pending or sent.
    EXPECT_EQ(first.out, "mails\t3\ndrafts\t1\npending\t0\nsent\t0\naddresses\t1\n");
    EXPECT_NE(ReadFile(mail / "Recv/taro/list.txt").find("mail0003aa_00000000.eml"), std::string::npos);
    // The subfolder gets its own list row, not only the top inbox.
    EXPECT_NE(ReadFile(mail / "Recv/taro/trip/list.txt").find("mail0004aa_00000000.eml"), std::string::npos);
    const std::string drafts = ReadFile(mail / "Ysnd/list.txt");
    EXPECT_NE(drafts.find("edited"), std::string::npos);
    // When the first and last find agree, the name occurs once: the edited draft replaced its row
    // instead of adding a second.
    EXPECT_EQ(drafts.find("N000001.txt"), drafts.rfind("N000001.txt")) << "one row for the replaced draft";

    // The Velmarquist folder itself is also taken as a source. Nothing changed since the first
    // run, so every count is 0.
    const ProcessRun second = Tool({"bring-back", data.string(), (dir / "stick/Velmarquist").string()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, "mails\t0\ndrafts\t0\npending\t0\nsent\t0\naddresses\t0\n");

    // Naming the data folder as its own source is refused with exit code 1.
    const ProcessRun self = Tool({"bring-back", data.string(), data.string()});
    EXPECT_EQ(self.exitCode, 1);
    EXPECT_NE(self.err.find("からの持ち帰るフォルダが不正です"), std::string::npos);
}

// The launcher script of the copy starts its program, which takes the copy's folder as its data
// folder (it marks its run there and removes the mark at an orderly end); the copied velm-tool
// reads the copied mail.
TEST(TakeOutProcessTest, TheCopyStartsFromItsOwnFolder) {
    TempDir dir;
    const fs::path data = dir / "data";
    DataFolderBuilder builder(data);
    builder.settings.runCount = 1;
    builder.Account(0, "taro").popPassword = "pop-secret";
    builder.WriteSettings();
    WriteFile(data / "Mail/Recv/taro/a1_00000000.eml",
              "From: a@example.jp\r\nSubject: carried\r\n\r\nbody\r\n");

    // With --program the built program is copied too, reported by a "program\tcopied" line.
    const ProcessRun out =
        RunVelmTool({"take-out", "--program", VELM_PROGRAM, data.string(), (dir / "stick").string()});
    ASSERT_EQ(out.exitCode, 0) << out.err;
    EXPECT_NE(out.out.find("program\tcopied\n"), std::string::npos) << out.out;
    const fs::path product = dir / "stick" / "Velmarquist";

    // The velm-tool inside the copy reads the copied inbox and lists the carried mail.
    const ProcessRun listed =
        RunProcess({(product / "velm-tool").string(), "list", (product / "Mail/Recv/taro").string()});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find("carried"), std::string::npos) << listed.out;

    // The private XDG and home folders are owner-only, as a runtime folder is required to be.
    for (const char* folder : {"runtime", "config", "share", "home"}) {
        fs::create_directories(dir / folder);
        fs::permissions(dir / folder, fs::perms::owner_all, fs::perm_options::replace);
    }
    // The launcher runs with an empty VELMARQUIST_DATA and private XDG folders, so the EndConfirm
    // checks below show which data folder it took.
    Process copy({"/bin/sh", (product / "velmarquist へのショートカット.sh").string()},
                 {.env = {{"VELMARQUIST_DATA", ""},
                          {"XDG_RUNTIME_DIR", (dir / "runtime").string()},
                          {"XDG_CONFIG_HOME", (dir / "config").string()},
                          {"XDG_DATA_HOME", (dir / "share").string()},
                          {"HOME", (dir / "home").string()},
                          {"QT_QPA_PLATFORM", "offscreen"}},
                  .output = dir / "copy.log"});
    ASSERT_TRUE(copy.started());
    EXPECT_TRUE(Eventually([&] { return fs::exists(product / "EndConfirm"); })) << ReadFile(dir / "copy.log");
    EXPECT_FALSE(fs::exists(data / "EndConfirm"));
    // SIGTERM is an orderly end: exit code 0, and the run mark is removed.
    copy.Signal(SIGTERM);
    EXPECT_EQ(copy.WaitExit(kHangTimeoutMs), 0) << ReadFile(dir / "copy.log");
    EXPECT_FALSE(fs::exists(product / "EndConfirm"));
}

TEST(BringBackToolTest, KilledRunLeavesNoCutMailAndARerunCompletes) {
    TempDir dir;
    const fs::path data = dir / "home";
    DataFolderBuilder folder(data);
    folder.Account(0, "taro");
    folder.WriteSettings();
    fs::create_directories(data / "Mail/Recv/taro");
    const fs::path stick = dir / "stick";
    ASSERT_EQ(Tool({"take-out", "--parts", "1", data.string(), stick.string()}).exitCode, 0);
    // The numbered mails are placed in the copy's inbox under names of the form
    // m<number>aa_00000000.eml.
    const std::vector<std::string> mails = NumberedMails();
    WriteNumberedMails(stick / "Velmarquist/Mail/Recv/taro", mails,
                       [](const std::string& n) { return "m" + n + "aa_00000000.eml"; });
    const fs::path inbox = data / "Mail/Recv/taro";
    const std::vector<std::string> args = {"bring-back", data.string(), stick.string()};
    // Each round kills a bring-back after kKillMails * round / 4 mails are copied. Multiplying
    // first keeps the quarter from truncating; with 8 mails, the kills come after 2, 4 and 6.
    for (std::size_t round = 1; round <= 3; ++round) {
        KillOnceCopied(args, inbox, kKillMails * round / 4);
        ExpectOnlyWholeMails(inbox, mails, "after a kill");
    }
    const ProcessRun rerun = Tool(args);
    ASSERT_EQ(rerun.exitCode, 0) << rerun.err;
    ExpectOnlyWholeMails(inbox, mails, "after the rerun");
    // The file count equals the mail count, so the killed runs left no extra copies.
    EXPECT_EQ(MailFilesIn(inbox).size(), mails.size());
    const std::string list = ReadFile(inbox / "list.txt");
    // Every mail must have its row in list.txt after the rerun, including those copied before a
    // kill.
    for (int n = 0; n < kKillMails; ++n)
        EXPECT_NE(list.find("m" + MailNumber(n) + "aa_00000000.eml"), std::string::npos)
            << n << " has no row";
}
