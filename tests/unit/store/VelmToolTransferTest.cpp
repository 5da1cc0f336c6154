// velm-tool's transfer and save-text run the window's steps on a data folder: rows numbered as
// `velm-tool list` prints them, a clash answered by --replace or refused, list files written.

#include <gtest/gtest.h>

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

    // A row past the end and a folder that is no mail folder are refused before anything moves.
    EXPECT_EQ(tool({"transfer", data().string(), to().string(), from().string(), "--copy", "4"}).exitCode, 2);
    EXPECT_EQ(
        tool({"transfer", data().string(), to().string(), m_dir.path().string(), "--copy", "1"}).exitCode, 2);
}

TEST_F(VelmToolTransferTest, SaveTextWritesTheWindowsTextFile) {
    const fs::path fixtures = fs::path(VELM_FIXTURES) / "save";
    const fs::path out = m_dir.path() / "out.txt";
    const testsupport::ProcessRun run =
        tool({"save-text", data().string(), (fixtures / "jis-attachments.eml").string(), out.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(out), ReadFile(fixtures / "jis-attachments.txt"));
}
