// CMain::LoadMailFile through the reading service: the parser with the main window's secrets,
// sealed mails found by their file name.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/MailItem.h"
#include "common/MailRecords.h"
#include "mainwnd/CMain.h"
#include "parser/LoadMailMode.h"
#include "reading/ReadingService.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

class DisplayCounter : public reading::ReadingService {
public:
    void OnMailDisplayed(mainwnd::CMain&, const parser::MailParseRequest& request,
                         common::CMailHeader&) override {
        ++displayed;
        lastText = request.textPath;
    }
    int displayed = 0;
    std::string lastText;
};

} // namespace

TEST(ReadingService, CMainLoadsMailThroughTheParser) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    DisplayCounter service;
    mainwnd::StartOptions options;
    options.dataFolder = dir / "data";
    fs::create_directories(options.dataFolder);
    options.services.reading = &service;
    auto main = std::make_unique<mainwnd::CMain>(options);

    const std::string mail = "Subject: plain\r\n\r\nplain body\r\n";
    fs::path plainPath = dir / ("a_" + common::EncodeMailFileNameFlags(0, 0, 0) + ".eml");
    WriteFile(plainPath, mail);
    common::CMailHeader header;
    std::string text = (dir / "Temp.txt").string();
    EXPECT_EQ(
        main->LoadMailFile(parser::LMF_RAWTEXT, plainPath.string(), text, (dir / "Attf").string(), header),
        text);
    EXPECT_EQ(header.subject, "plain");
    EXPECT_EQ(ReadFile(text), "plain body\r\n");

    // A mail whose name says "sealed" is opened with the data folder's key.
    fs::path sealedPath =
        dir / ("b_" + common::EncodeMailFileNameFlags(common::kMailFlagScrambled, 0, 0) + ".eml");
    WriteFile(sealedPath, main->secrets().ScrambleText("Subject: sealed\r\n\r\nsealed body\r\n"));
    common::CMailHeader sealed;
    main->LoadMailFile(parser::LMF_RAWTEXT, sealedPath.string(), text, (dir / "Attf").string(), sealed);
    EXPECT_EQ(sealed.subject, "sealed");
    EXPECT_EQ(ReadFile(text), "sealed body\r\n");

    // A display parse goes on to the display step and answers nothing.
    common::CMailHeader shown;
    EXPECT_EQ(main->LoadMailFile(0x81B, plainPath.string(), text, (dir / "Attf").string(), shown), "");
    EXPECT_EQ(service.displayed, 1);
    EXPECT_EQ(service.lastText, text);
}

TEST(ReadingService, WithoutAReadingServiceNothingIsRead) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    mainwnd::StartOptions options;
    options.dataFolder = dir / "data";
    fs::create_directories(options.dataFolder);
    mainwnd::CMain main(options);
    WriteFile(dir / "m.eml", "Subject: x\r\n\r\nbody\r\n");
    common::CMailHeader header;
    EXPECT_EQ(main.LoadMailFile(0x20, (dir / "m.eml").string(), (dir / "t.txt").string(),
                                (dir / "Attf").string(), header),
              "");
}
