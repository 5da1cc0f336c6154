// velm-tool's transfer and save-text run the window's steps on a data folder: rows numbered as
// `velm-tool list` prints them, a clash answered by --replace or refused, list files written.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <regex>

#include "store/ListFileUnsettled.h"
#include "support/Process.h"
#include "support/TempDir.h"

using testsupport::ReadFile;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

class VelmToolTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 3; ++i)
            WriteFile(from() / ("m" + std::to_string(i) + "0_00000000.eml"),
                      "From: a@example.jp\r\nSubject: s" + std::to_string(i) + "\r\nDate: Mon, 1 Jun 2026 0" +
                          std::to_string(i) + ":00:00 +0900\r\n\r\nbody " + std::to_string(i) + "\r\n");
        WriteFile(to() / "m20_00000000.eml", "From: a@example.jp\r\nSubject: old\r\n\r\nold\r\n");
    }
    fs::path data() const { return m_dir.path() / "data"; }
    fs::path from() const { return data() / "Mail/Recv/From"; }
    fs::path to() const { return data() / "Mail/Recv/To"; }

    testsupport::ProcessRun tool(std::vector<std::string> args) {
        args.insert(args.begin(), VELM_TOOL);
        return testsupport::RunProcess(args);
    }
    // The file of each row `velm-tool list` prints for a folder, from its mail files.
    std::vector<std::string> listOrder(const fs::path& folder) {
        std::vector<std::string> files;
        for (const std::string& line : testsupport::Lines(tool({"list", folder.string()}).out))
            files.push_back(line.substr(line.rfind('\t') + 1));
        return files;
    }
    std::vector<std::string> listed(const fs::path& folder) {
        std::vector<std::string> files;
        for (const std::string& line :
             testsupport::Lines(tool({"list", "--from-list-file", folder.string()}).out))
            files.push_back(line.substr(line.rfind('\t') + 1));
        std::sort(files.begin(), files.end());
        return files;
    }

    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(VelmToolTransferTest, RowsMoveAsTheWindowMovesThem) {
    // The rows go from the last: row 3 moves, row 2 clashes, and Cancel stops before row 1.
    testsupport::ProcessRun run =
        tool({"transfer", data().string(), from().string(), to().string(), "--move", "1", "2", "3"});
    EXPECT_EQ(run.exitCode, 1) << "Cancel at the clash";
    EXPECT_EQ(run.out, "1 件移動しました\n");
    EXPECT_EQ(testsupport::MailFileNamesIn(from()),
              (std::vector<std::string>{"m10_00000000.eml", "m20_00000000.eml"}));

    run =
        tool({"transfer", "--replace", data().string(), from().string(), to().string(), "--move", "1", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "2 件移動しました\n");
    EXPECT_TRUE(testsupport::MailFileNamesIn(from()).empty());
    EXPECT_NE(ReadFile(to() / "m20_00000000.eml").find("body 2"), std::string::npos);
    EXPECT_EQ(listed(to()),
              (std::vector<std::string>{"m10_00000000.eml", "m20_00000000.eml", "m30_00000000.eml"}));
    EXPECT_TRUE(listed(from()).empty());
    // Both list files are written again: neither is left marked as behind its folder.
    EXPECT_FALSE(fs::exists(from() / store::kUnsettledListMarkName));
    EXPECT_FALSE(fs::exists(to() / store::kUnsettledListMarkName));

    // A row past the end and a folder that is no mail folder are refused before anything moves.
    EXPECT_EQ(tool({"transfer", data().string(), to().string(), from().string(), "--copy", "4"}).exitCode, 2);
    EXPECT_EQ(
        tool({"transfer", data().string(), to().string(), m_dir.path().string(), "--copy", "1"}).exitCode, 2);
}

TEST_F(VelmToolTransferTest, RowsReadFromTheListFileAreNumberedAsListPrintsThem) {
    // Names out of date order, two mails of one minute (their order is the folder's) and a mail
    // without date or sender; the folder's own list sorts by subject, downwards.
    const std::vector<std::pair<std::string, std::string>> mails = {
        {"a1_00000000.eml", "Date: Mon, 1 Jun 2026 09:00:00 +0900\r\nSubject: b"},
        {"b2_00000000.eml", "Date: Mon, 1 Jun 2026 07:00:10 +0900\r\nSubject: d"},
        {"c3_00000000.eml", "Date: Mon, 1 Jun 2026 07:00:40 +0900\r\nSubject: a"},
        {"d4_00000000.eml", "Subject: e"},
        {"e5_00000000.eml", "Date: Sun, 31 May 2026 23:00:00 +0900\r\nSubject: c"},
    };
    const fs::path order = data() / "Mail/Recv/Order";
    for (const auto& [name, header] : mails)
        WriteFile(order / name, "From: a@example.jp\r\n" + header + "\r\n\r\nbody\r\n");
    ASSERT_EQ(tool({"rebuild", data().string()}).exitCode, 0);
    std::string settings = ReadFile(order / "custom.txt");
    settings = std::regex_replace(settings, std::regex("ListView=[0-9]+ [0-9]+"), "ListView=6 0");
    WriteFile(order / "custom.txt", settings);
    const std::vector<std::string> numbered = listOrder(order);
    ASSERT_EQ(numbered.size(), mails.size());

    for (std::size_t row = 1; row <= numbered.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const fs::path target = data() / "Mail/Recv" / ("T" + std::to_string(row));
        fs::create_directories(target);
        const testsupport::ProcessRun run = tool(
            {"transfer", data().string(), order.string(), target.string(), "--copy", std::to_string(row)});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(testsupport::MailFileNamesIn(target), std::vector<std::string>{numbered[row - 1]});
    }
}

TEST_F(VelmToolTransferTest, AMovedMailKeepsItsFileTimeAndTheRowARebuildMakes) {
    // A mail without date or sender is dated by its file.
    const fs::path mail = from() / "n9_00000000.eml";
    WriteFile(mail, "Subject: no date\r\n\r\nbody\r\n");
    const struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, mail.c_str(), times, 0), 0);
    ASSERT_EQ(tool({"rebuild", data().string()}).exitCode, 0);

    const std::vector<std::string> numbered = listOrder(from());
    const auto row =
        std::find(numbered.begin(), numbered.end(), mail.filename().string()) - numbered.begin() + 1;
    const testsupport::ProcessRun run =
        tool({"transfer", data().string(), from().string(), to().string(), "--move", std::to_string(row)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct stat moved {};
    ASSERT_EQ(::stat((to() / mail.filename()).c_str(), &moved), 0);
    EXPECT_EQ(moved.st_mtim.tv_sec, 1700000000);
    EXPECT_EQ(tool({"list", "--from-list-file", to().string()}).out, tool({"list", to().string()}).out);
}

TEST_F(VelmToolTransferTest, EveryRowInAnyOrderMovesTheWholeFolderOnlyWhileItsListHoldsItsFiles) {
    ASSERT_EQ(tool({"rebuild", data().string()}).exitCode, 0);
    // A mail gone behind the list's back: the list's rows are no longer the folder's files, so
    // the numbers are those `velm-tool list` prints from the files, and row 3 is none.
    const fs::path gone = from() / "m10_00000000.eml";
    const std::string kept = ReadFile(gone);
    fs::remove(gone);
    testsupport::ProcessRun run =
        tool({"transfer", data().string(), from().string(), to().string(), "--move", "3", "1", "2"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(testsupport::MailFileNamesIn(from()).size(), 2u) << "nothing moved";

    WriteFile(gone, kept);
    run = tool(
        {"transfer", "--replace", data().string(), from().string(), to().string(), "--move", "3", "1", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "3 件移動しました\n");
    EXPECT_TRUE(testsupport::MailFileNamesIn(from()).empty());
    EXPECT_TRUE(listed(from()).empty());
    EXPECT_EQ(listed(to()), testsupport::MailFileNamesIn(to()));
    EXPECT_EQ(listed(to()).size(), 3u);
}

TEST_F(VelmToolTransferTest, SaveTextWritesTheWindowsTextFile) {
    const fs::path fixtures = fs::path(VELM_FIXTURES) / "save";
    const fs::path out = m_dir.path() / "out.txt";
    const testsupport::ProcessRun run =
        tool({"save-text", data().string(), (fixtures / "jis-attachments.eml").string(), out.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(out), ReadFile(fixtures / "jis-attachments.txt"));
}
