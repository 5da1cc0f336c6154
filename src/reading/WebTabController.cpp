/*
 * Registers the web-mail view's commands in the command table, each under the owner name
 * "WebTabController". Every handler looks up the reading service when it runs, so a command issued
 * before the tab strip or history controller exists does nothing. Five strip commands share one
 * table of member-function pointers, while history editing and in-page find get handlers of their
 * own.
 */
#include "reading/WebTabController.h"

#include "mainwnd/Services.h"
#include "mainwnd/logic/ControlIds.h"
#include "reading/ReadingService.h"

namespace reading {

namespace {

// The web page's find, as its key and menu item post it.
constexpr int kFindInWebPage = 60112;

} // namespace

std::unique_ptr<mainwnd::CommandOwner> WebTabController::Make(mainwnd::RunContext&,
                                                              mainwnd::MainWindowPort& port) {
    return std::make_unique<WebTabController>(port);
}

WebTabStrip* WebTabController::Strip() const {
    // Null when the services hold no reading service or hold one of another type; callers then
    // skip the command.
    auto* service = dynamic_cast<ReadingService*>(m_port.services().reading);
    return service ? service->webTabs() : nullptr;
}

void WebTabController::RegisterCommands(mainwnd::CommandTable& table) {
    const std::pair<int, void (WebTabStrip::*)()> commands[] = {
        {mainwnd::kWebHome, &WebTabStrip::OnWebHome},
        {mainwnd::kWebBack, &WebTabStrip::OnWebBack},
        {mainwnd::kWebForward, &WebTabStrip::OnWebForward},
        {mainwnd::kWebReload, &WebTabStrip::OnReloadWebTab},
        {mainwnd::kWebAddTab, &WebTabStrip::OnAddWebTab},
    };
    table.Add(mainwnd::kWebHistory, "WebTabController", [this] {
        auto* service = dynamic_cast<ReadingService*>(m_port.services().reading);
        if (WebHistoryController* history = service ? service->webHistory() : nullptr)
            history->OnEditUrlHistory();
    });
    table.Add(kFindInWebPage, "WebTabController", [this] {
        if (WebTabStrip* strip = Strip())
            strip->FindInWebTab();
    });
    for (const auto& [id, handler] : commands)
        table.Add(id, "WebTabController", [this, handler = handler] {
            if (WebTabStrip* strip = Strip())
                (strip->*handler)();
        });
}

} // namespace reading
