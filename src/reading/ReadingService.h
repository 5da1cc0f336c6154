#pragma once
// The reading subsystem's services to the main window.

#include "common/MailRecords.h"
#include "mainwnd/Services.h"
#include "parser/MailParser.h"

namespace reading {

class ReadingService : public mainwnd::ReadingServices {
public:
    // Each waits for the mail display, the list files, the viewers and the web-mail tabs and does
    // nothing until they exist.
    void StartWebMail(mainwnd::CMain&) override {}
    void ShowCurrentWebTab(mainwnd::CMain&, bool) override {}
    void SaveAllListFiles(mainwnd::CMain&) override {}
    void UpdateUrlHistory(mainwnd::CMain&, int, const std::string&) override {}
    void CloseAllViewers(mainwnd::CMain&) override {}
    bool IsMailDisplayRunning() const override { return false; }
    void StopMailDisplay() override {}
    bool AreWebWorkersRunning() const override { return false; }

    // Runs the mail parser for the main window; a display parse then goes on to OnMailDisplayed.
    std::string LoadMailFile(mainwnd::CMain& main, int mode, const std::string& mailPath,
                             const std::string& textPath, const std::string& attfPath,
                             common::CMailHeader& header) override;
    void ReadMailHeader(const std::string& path, std::string_view head, common::CMailHeader& header) override;

    // The display step of a parse with LMF_DISPLAY whose text or page is written: rendering a text
    // mail's page, the information line and the navigation of the content view. Seam: it belongs
    // to the mail display worker and does nothing until that exists.
    virtual void OnMailDisplayed(mainwnd::CMain& main, const parser::MailParseRequest& request,
                                 common::CMailHeader& header);
};

} // namespace reading
