// The texts about the program and its maker: the system version, the prepared mails and the
// farewell text with what the program wrote outside its folder.

#include <gtest/gtest.h>

#include "common/AccountRecords.h"
#include "mainwnd/MakerMail.h"

namespace {

using mainwnd::MakerMailKind;

// ParseKernelRelease keeps the leading major and minor numbers: a release suffix is ignored, a
// missing minor reads as 0, and empty or non-numeric text gives 0.0.
TEST(MakerMailTest, TheKernelReleaseGivesTheSystemVersion) {
    struct Row {
        const char* release;
        const char* text;
    };
    const Row rows[] = {{"6.1.0-18-amd64", "OS(6.1)"},
                        {"5.15", "OS(5.15)"},
                        {"7", "OS(7.0)"},
                        {"", "OS(0.0)"},
                        {"x.y", "OS(0.0)"}};
    for (const Row& row : rows)
        EXPECT_EQ(mainwnd::SystemVersionText(platform::ParseKernelRelease(row.release)), row.text)
            << row.release;
    // This reads the kernel the tests actually run on, so it only asks for a positive major.
    const platform::KernelVersion running = platform::RunningKernelVersion();
    EXPECT_GT(running.major, 0);
}

// Both kinds go to the given address with the sender's address in From; the version pair {6, 1}
// shows up as OS(6.1) in each subject.
TEST(MakerMailTest, BothMailsGoToTheMakerFromTheFirstSender) {
    common::CMailAccount sender;
    sender.senderName = "山田 太郎";
    sender.senderAddress = "taro@example.jp";
    const common::SendItemRecord feedback =
        mainwnd::MakeMakerMail(MakerMailKind::kFeedback, "support@example.org", {6, 1}, sender);
    EXPECT_EQ(feedback.to, "support@example.org");
    EXPECT_EQ(feedback.priority, "X-Priority: 2");
    EXPECT_EQ(feedback.replyKind, 4);
    EXPECT_NE(feedback.from.find("taro@example.jp"), std::string::npos) << feedback.from;
    EXPECT_EQ(feedback.subject, "Velmarquistへの意見　(バージョン 1.30E   OS(6.1))");
    EXPECT_EQ(feedback.body, "ご意見をお願いします。\r\n\r\n");
    EXPECT_EQ(feedback.caption, "ご意見メール");

    // The bug report shares From with the feedback mail but differs in subject, body, caption and
    // window restriction.
    const common::SendItemRecord bug =
        mainwnd::MakeMakerMail(MakerMailKind::kBugReport, "support@example.org", {6, 1}, sender);
    EXPECT_EQ(bug.subject, "Velmarquist バグ報告、要望事項  バージョン 1.30E   OS(6.1)");
    EXPECT_EQ(bug.body, "バグ報告、要望事項を記入して下さい。\r\n\r\n");
    EXPECT_EQ(bug.caption, "バグ報告、要望事項のメール");
    EXPECT_EQ(bug.from, feedback.from);
    EXPECT_TRUE(feedback.restrictedWindow) << "only the opinion mail's window is restricted";
    EXPECT_FALSE(bug.restrictedWindow);
}

// MissingLinksText names every absent link in one sentence and returns an empty text when all
// three are set; a default build has none of them, so it matches the first row.
TEST(MakerMailTest, TheAboutLineNamesWhatTheBuildHasNone) {
    struct Row {
        mainwnd::MakerLinks links;
        const char* text;
    };
    const Row rows[] = {
        {{}, "このビルドには作者のメールアドレス、ホームページ、オンラインヘルプがありません。"},
        {{"support@example.org", "", "https://example.org/help"}, "このビルドにはホームページがありません。"},
        {{"support@example.org", "https://example.org", "https://example.org/help"}, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(mainwnd::MissingLinksText(row.links), row.text) << row.text;
    EXPECT_EQ(mainwnd::MissingLinksText(mainwnd::BuiltMakerLinks()), rows[0].text) << "a default build";
}

TEST(MakerMailTest, TheFarewellListsWhatLiesOutsideAndAsksOnlyWithAnAddress) {
    const std::filesystem::path folder = "/media/USB/velm";
    // With no address and no outside files, the text states the start folder, says nothing was
    // written outside it, and neither invites an opinion mail nor mentions the registry.
    const std::string clean = mainwnd::FarewellText(folder, {6, 1}, "", {});
    EXPECT_NE(clean.find("起動フォルダは　/media/USB/velm　です。"), std::string::npos);
    EXPECT_NE(clean.find("起動フォルダの外には何も書いていません。"), std::string::npos);
    // No address: nothing invites a mail that could not be sent.
    EXPECT_EQ(clean.find("ご意見"), std::string::npos);
    EXPECT_EQ(clean.find("レジストリ"), std::string::npos);

    // Each outside file must appear as its description, a colon and its path. The nothing-written
    // sentence then disappears, and giving an address adds an invitation naming the subject to
    // use.
    const std::vector<platform::OutsideFile> outside = {
        {"デスクトップのランチャー", "/home/u/Desktop/velmarquist へのショートカット.desktop"},
        {"mailto: のリンクを開くプログラムの登録",
         "/home/u/.local/share/applications/velmarquist-mailto.desktop"}};
    const std::string text = mainwnd::FarewellText(folder, {6, 1}, "support@example.org", outside);
    EXPECT_EQ(text.find("何も書いていません"), std::string::npos);
    for (const platform::OutsideFile& file : outside)
        EXPECT_NE(text.find(file.what + ": " + file.file.string()), std::string::npos) << file.what;
    EXPECT_NE(text.find("support@example.org"), std::string::npos);
    EXPECT_NE(text.find("件名「Velmarquist(バージョン 1.30E OS(6.1)）への意見」"), std::string::npos);
}

// The about texts use fixed strings for the product name and version.
TEST(MakerMailTest, TheAboutBoxNamesTheProductAndVersion) {
    EXPECT_EQ(mainwnd::AboutCaption(), "Velmarquist のバージョン情報");
    EXPECT_EQ(mainwnd::AboutVersionLine(), "Velmarquist     Version 1.30E");
}

} // namespace
