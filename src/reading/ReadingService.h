#pragma once
// The reading subsystem's services to the main window.

#include "common/MailRecords.h"
#include "mainwnd/Services.h"
#include "parser/MailParser.h"

namespace reading {

class ReadingService : public mainwnd::ReadingServices {
public:
    // Each waits for the mail display, the viewers and the web-mail tabs and does
    // nothing until they exist.
    void StartWebMail(mainwnd::CMain&) override {}
    void ShowCurrentWebTab(mainwnd::CMain&, bool) override {}
    void UpdateUrlHistory(mainwnd::CMain&, int, const std::string&) override {}
    void CloseAllViewers(mainwnd::CMain&) override {}
    bool IsMailDisplayRunning() const override { return false; }
    void StopMailDisplay() override {}
    bool AreWebWorkersRunning() const override { return false; }

    // Seam: the display step belongs to the mail display worker and does nothing until that exists.
    void OnMailDisplayed(mainwnd::CMain&, const parser::MailParseRequest&, common::CMailHeader&) override {}
};

} // namespace reading
