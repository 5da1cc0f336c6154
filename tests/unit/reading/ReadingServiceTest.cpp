// The reading service behind CMain::LoadMailFile: a display parse goes on to its display step.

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
using testsupport::WriteFile;

namespace {

class DisplayCounter : public reading::ReadingService {
public:
    void OnMailDisplayed(mainwnd::CMain&, const parser::MailParseRequest& request,
                         common::CMailHeader& header) override {
        ++displayed;
        lastText = request.textPath;
        lastSubject = header.subject;
    }
    int displayed = 0;
    std::string lastText;
    std::string lastSubject;
};

} // namespace

TEST(ReadingService, ADisplayParseGoesOnToTheDisplayStep) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    DisplayCounter service;
    mainwnd::StartOptions options;
    options.dataFolder = dir / "data";
    fs::create_directories(options.dataFolder);
    options.services.reading = &service;
    auto main = std::make_unique<mainwnd::CMain>(options);

    fs::path mailPath = dir / ("a_" + common::EncodeMailFileNameFlags(0, 0, 0) + ".eml");
    WriteFile(mailPath, "Subject: plain\r\n\r\nplain body\r\n");
    const std::string text = (dir / "Temp.txt").string();
    const std::string attf = (dir / "Attf").string();
    common::CMailHeader header;
    EXPECT_EQ(main->LoadMailFile(parser::LMF_RAWTEXT, mailPath.string(), text, attf, header), text);
    EXPECT_EQ(service.displayed, 0) << "only a display parse is displayed";

    common::CMailHeader shown;
    EXPECT_EQ(main->LoadMailFile(0x81B, mailPath.string(), text, attf, shown), "");
    EXPECT_EQ(service.displayed, 1);
    EXPECT_EQ(service.lastText, text);
    EXPECT_EQ(service.lastSubject, "plain");

    // A mail that is not there has nothing to display.
    common::CMailHeader missing;
    main->LoadMailFile(0x81B, (dir / "gone.eml").string(), text, attf, missing);
    EXPECT_EQ(service.displayed, 1);
}
