// The lists across runs of the program on a data folder of real mails and send items: the list
// files an orderly end writes and the next start reads, and the rebuild after a run killed with
// SIGKILL, which must give the same rows and keep the files the send items refer to.

#include <gtest/gtest.h>

#include <csignal>
#include <set>

#include "support/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::Eventually;
using testsupport::Process;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

// Generous bounds for a start or an end on a busy machine.
constexpr int kListWaitMs = testsupport::kHangTimeoutMs;
constexpr int kSkipExit = 77; // the fixture script's answer when a mail tool is missing

const char* const kListFiles[] = {
    "Mail/Recv/main/list.txt", "Mail/Recv/work/list.txt", "Mail/Recv/hobby/list.txt", "Mail/Dust/list.txt",
    "Mail/Ysnd/list.txt",      "Mail/Resv/list.txt",      "Mail/Send/list.txt"};

// A subject cell (ASCII, so its bytes are the same in CP932) and a hand edit of it.
constexpr std::string_view kSubjectCell = "\tswaks mail 7\t";
constexpr std::string_view kEditedCell = "\tedited by hand\t";

// A list file's rows by the file each stands for (the cell naming a mail file or a record),
// each row without the selection mark in front. A tab never occurs inside a CP932 character, so
// the bytes split without decoding.
using ListRows = std::map<std::string, std::string>;
// Every list file's rows, and only the file names, by list file.
using Rows = std::map<std::string, ListRows>;
using RowFiles = std::map<std::string, std::set<std::string>>;

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

ListRows RowsOf(const fs::path& listFile) {
    ListRows rows;
    for (const std::string& line : testsupport::Lines(ReadFile(listFile))) {
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
            const std::string cell = line.substr(start, tab - start);
            if (EndsWith(cell, ".eml") || EndsWith(cell, ".txt"))
                rows[fs::path(cell).filename().string()] = line.substr(1);
        }
    }
    return rows;
}

RowFiles FilesOf(const Rows& rows) {
    RowFiles files;
    for (const auto& [listFile, listRows] : rows) {
        for (const auto& [file, row] : listRows)
            files[listFile].insert(file);
    }
    return files;
}

// The mail files and records below `folder` (one level of sub-folders for the trash mirrors).
std::set<std::string> FilesIn(const fs::path& folder, const std::string& extension, bool subfolders) {
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory() && subfolders) {
            for (const std::string& name : FilesIn(entry.path(), extension, false))
                files.insert(name);
        } else if (entry.is_regular_file() && entry.path().extension() == extension &&
                   entry.path().filename() != "list.txt") {
            files.insert(entry.path().filename().string());
        }
    }
    return files;
}

void ReplaceInFile(const fs::path& file, std::string_view from, std::string_view to) {
    std::string text = ReadFile(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file;
    text.replace(at, from.size(), to);
    testsupport::WriteFile(file, text);
}

class ListFilesProcess : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_dir / "runtime");
        fs::permissions(m_dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        const testsupport::ProcessRun made = testsupport::RunProcess(
            {"/usr/bin/python3", VELM_FIXTURES "/../../scripts/make-list-fixture.py", data().string()});
        if (made.exitCode == kSkipExit)
            GTEST_SKIP() << made.err;
        ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
    }

    fs::path data() const { return m_dir / "data"; }
    std::string log(const std::string& name) const { return ReadFile(m_dir / name); }

    std::unique_ptr<Process> start(const std::string& logName, bool quitAfterShow,
                                   const std::vector<std::string>& arguments = {}) {
        std::map<std::string, std::string> env = {{"VELMARQUIST_DATA", data().string()},
                                                  {"XDG_RUNTIME_DIR", (m_dir / "runtime").string()},
                                                  {"XDG_CONFIG_HOME", (m_dir / "config").string()},
                                                  {"QT_QPA_PLATFORM", "offscreen"}};
        if (quitAfterShow)
            env["VELMARQUIST_QUIT_AFTER_SHOW"] = "1";
        std::vector<std::string> args = {VELM_PROGRAM};
        args.insert(args.end(), arguments.begin(), arguments.end());
        auto process = std::make_unique<Process>(
            args, testsupport::ProcessOptions{.env = env, .output = m_dir / logName});
        EXPECT_TRUE(process->started());
        return process;
    }

    // A run that shows its window and ends in order.
    void RunToItsEnd(const std::string& logName) {
        auto process = start(logName, true);
        ASSERT_EQ(process->WaitExit(kListWaitMs), 0) << log(logName);
        ASSERT_NE(log(logName).find("window shown after"), std::string::npos) << log(logName);
        EXPECT_FALSE(fs::exists(data() / "EndConfirm"));
    }

    // A run killed with SIGKILL once it is up: it has handled a hand-off by then.
    void RunAndKill(const std::string& logName) {
        auto process = start(logName, false);
        // The marker comes after the copy has taken the session's lock: the probe then hands over.
        ASSERT_TRUE(Eventually([&] { return fs::exists(data() / "EndConfirm"); }, kListWaitMs))
            << log(logName);
        auto probe = start("probe.log", false, {"mailto:probe@example.com"});
        ASSERT_EQ(probe->WaitExit(kListWaitMs), 0) << log("probe.log");
        // The running copy writes the handed address into its hand-off file before it opens the
        // new mail.
        ASSERT_TRUE(Eventually(
            [&] { return ReadFile(data() / "Temp.cmd").find("probe@example.com") != std::string::npos; },
            kListWaitMs))
            << log(logName);
        process->Kill();
        ASSERT_EQ(process->WaitExit(kListWaitMs), -SIGKILL);
        ASSERT_TRUE(fs::exists(data() / "EndConfirm"));
    }

    Rows RowsOfListFiles() const {
        Rows rows;
        for (const char* name : kListFiles)
            rows[name] = RowsOf(data() / name);
        return rows;
    }

    // What the lists must show: the fixture's mails and records as they lie on disk.
    RowFiles FilesOnDisk() const {
        const fs::path mail = data() / "Mail";
        RowFiles rows;
        for (const char* account : {"main", "work", "hobby"})
            rows["Mail/Recv/" + std::string(account) + "/list.txt"] =
                FilesIn(mail / "Recv" / account, ".eml", false);
        rows["Mail/Dust/list.txt"] = FilesIn(mail / "Dust", ".eml", true);
        for (const char* folder : {"Ysnd", "Resv", "Send"})
            rows["Mail/" + std::string(folder) + "/list.txt"] = FilesIn(mail / folder, ".txt", false);
        return rows;
    }

    TempDir m_dir;
};

} // namespace

TEST_F(ListFilesProcess, TheFirstRunWritesEveryListFileAndTheNextStartReadsThem) {
    const RowFiles expected = FilesOnDisk();
    ASSERT_EQ(expected.at("Mail/Recv/main/list.txt").size(), 3u) << "the fixture's mails";
    ASSERT_EQ(expected.at("Mail/Ysnd/list.txt").size(), 2u) << "the fixture's draft and template";

    ASSERT_NO_FATAL_FAILURE(RunToItsEnd("first.log"));
    for (const char* name : kListFiles)
        EXPECT_TRUE(fs::is_regular_file(data() / name)) << name;
    EXPECT_EQ(FilesOf(RowsOfListFiles()), expected);

    // A cell that only the list file holds: it lives on only when the next start reads the file.
    const fs::path hobby = data() / "Mail/Recv/hobby/list.txt";
    ReplaceInFile(hobby, kSubjectCell, kEditedCell);
    ASSERT_NO_FATAL_FAILURE(RunToItsEnd("second.log"));
    EXPECT_NE(ReadFile(hobby).find(kEditedCell), std::string::npos) << "the list file was not read";
    EXPECT_EQ(FilesOf(RowsOfListFiles()), expected);
}

TEST_F(ListFilesProcess, AfterAKilledRunTheRebuildWritesTheSameRows) {
    ASSERT_NO_FATAL_FAILURE(RunToItsEnd("first.log"));
    const Rows first = RowsOfListFiles();
    ASSERT_EQ(first.at("Mail/Recv/work/list.txt").size(), 3u);

    ASSERT_NO_FATAL_FAILURE(RunAndKill("killed.log"));
    // A damaged list file, and a hand edit that a rebuild from the mails must not keep.
    const fs::path work = data() / "Mail/Recv/work/list.txt";
    fs::resize_file(work, fs::file_size(work) / 2);
    const fs::path hobby = data() / "Mail/Recv/hobby/list.txt";
    ReplaceInFile(hobby, kSubjectCell, kEditedCell);

    ASSERT_NO_FATAL_FAILURE(RunToItsEnd("rebuild.log"));
    // The same rows, cell for cell, whatever their order.
    EXPECT_EQ(RowsOfListFiles(), first);
    const std::string rebuilt = ReadFile(hobby);
    EXPECT_EQ(rebuilt.find(kEditedCell), std::string::npos) << "the list was read, not rebuilt";
    EXPECT_NE(rebuilt.find(kSubjectCell), std::string::npos);
}

TEST_F(ListFilesProcess, TheRebuildKeepsTheFilesTheSendItemsReferTo) {
    ASSERT_NO_FATAL_FAILURE(RunAndKill("killed.log"));
    ASSERT_NO_FATAL_FAILURE(RunToItsEnd("rebuild.log"));
    const fs::path mail = data() / "Mail";
    for (const char* file :
         {"Resv/A000000/ポスター案.txt", "Send/N000000/集計表.csv", "Ysnd/Attf/表紙ポ.txt",
          "Resv/A000000/Mail.txt", "Send/N000000/Mail.txt", "Ysnd/N000000/Mail.txt", "Ysnd/L000000/Mail.txt"})
        EXPECT_TRUE(fs::is_regular_file(mail / file)) << file;
    // The purge did run: a file of the drafts' "Attf" folder that no record names is gone.
    EXPECT_FALSE(fs::exists(mail / "Ysnd/Attf/old-draft-file.txt"));
}
