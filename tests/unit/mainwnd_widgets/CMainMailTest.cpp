// CMain::LoadMailFile: the parser with the main window's secrets, sealed mails found by their file
// name; no reading subsystem is needed for it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/MainWindowMaker.h"
#include "common/MailItem.h"
#include "common/MailRecords.h"
#include "mainwnd/widgets/CMain.h"
#include "parser/LoadMailMode.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

TEST(CMainMail, LoadMailFileParsesPlainAndSealedMails) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    frame::StartOptions options;
    options.dataFolder = dir / "data";
    fs::create_directories(options.dataFolder);
    auto main = app::MakeMainWindow(options);
    const std::string attf = (dir / "Attf").string();
    const std::string text = (dir / "Temp.txt").string();

    fs::path plainPath = dir / ("a_" + common::EncodeMailFileNameFlags(0, 0, 0) + ".eml");
    WriteFile(plainPath, "Subject: plain\r\n\r\nplain body\r\n");
    common::CMailHeader header;
    EXPECT_EQ(main->LoadMailFile(parser::LMF_RAWTEXT, plainPath.string(), text, attf, header), text);
    EXPECT_EQ(header.subject, "plain");
    EXPECT_EQ(ReadFile(text), "plain body\r\n");

    // A mail whose name says "sealed" is opened with the data folder's key.
    fs::path sealedPath =
        dir / ("b_" + common::EncodeMailFileNameFlags(common::kMailFlagScrambled, 0, 0) + ".eml");
    WriteFile(sealedPath, main->run().secrets.ScrambleText("Subject: sealed\r\n\r\nsealed body\r\n"));
    common::CMailHeader sealed;
    main->LoadMailFile(parser::LMF_RAWTEXT, sealedPath.string(), text, attf, sealed);
    EXPECT_EQ(sealed.subject, "sealed");
    EXPECT_EQ(ReadFile(text), "sealed body\r\n");

    // A display parse answers nothing: its text is for the display step, which needs the reading
    // subsystem (none here), but the text is written all the same.
    common::CMailHeader shown;
    fs::remove(text);
    EXPECT_EQ(main->LoadMailFile(0x81B, plainPath.string(), text, attf, shown), "");
    EXPECT_EQ(shown.subject, "plain");
    EXPECT_TRUE(fs::exists(text));
}
