// `velm-tool popup` over a data folder with two accounts: the receive menu lists their folders
// with their receive switches, and the tree and list menus print as the window builds them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "integration/VelmToolRun.h"
#include "support/DataFolderBuilder.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

class VelmToolPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        builder.Account(1, "work").options = common::kAccountReceives;
        builder.Account(4, "home");
        builder.WriteSettings();
        WriteFile(data() / "Mail/Recv/work/a00_00000000.eml",
                  "From: a@example.jp\r\nSubject: a\r\n\r\nb\r\n");
        fs::create_directories(data() / "Mail/Recv/home");
        fs::create_directories(data() / "Mail/Recv/Archive");
    }

    fs::path data() const { return builder.path(); }
    ProcessRun Popup(std::vector<std::string> args) {
        args.insert(args.begin(), {"popup", data().string()});
        return RunVelmTool(args);
    }

    TempDir dir;
    DataFolderBuilder builder{dir / "data"};
};

} // namespace

TEST_F(VelmToolPopupTest, ReceiveMenuListsTheAccountsFolders) {
    const ProcessRun run = Popup({"receive"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "100\twork\tchecked\n101\thome\tunchecked\n");
}

TEST_F(VelmToolPopupTest, ListAndTreeMenusAndBadArguments) {
    ProcessRun run = Popup({"list", "--list", "21000"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "32894\tこのフォルダのメールリストを再構築する(&W)\t-\n");
    run = Popup({"list", "--list", "21000", "--rows", "0"});
    EXPECT_NE(run.out.find(">\tこのメールに返信する\n  20001\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  20010\t★\tmark 1\n"), std::string::npos) << run.out;

    // Some row of the tree is the user folder: it offers the filters (the first checked, and greyed
    // as it is the filter already shown) and renaming.
    bool sawUserFolder = false;
    for (int row = 0; row < 20 && !sawUserFolder; ++row) {
        run = Popup({"tree", "--tree", std::to_string(row)});
        if (run.exitCode != 0)
            break;
        sawUserFolder = run.out.find("1611\tフォルダ名を変更する(&H)...\t-\n") != std::string::npos;
        if (sawUserFolder) {
            EXPECT_EQ(run.out.rfind("9002\t全てのメールを表示する(&M)\\tAlt+F1\tdisabled checked\n", 0), 0u)
                << run.out;
        }
    }
    EXPECT_TRUE(sawUserFolder);
    EXPECT_NE(Popup({"tree", "--tree", "999"}).exitCode, 0);
    EXPECT_EQ(Popup({"nothing"}).exitCode, 2);
}
