#include "reading/widgets/WebTabController.h"

#include "frame/widgets/Services.h"
#include "reading/WebMailIds.h"
#include "reading/widgets/ReadingService.h"

namespace reading {

std::unique_ptr<frame::CommandOwner> WebTabController::Make(frame::RunContext&, frame::MainWindowPort& port) {
    return std::make_unique<WebTabController>(port);
}

WebTabStrip* WebTabController::Strip() const {
    auto* service = dynamic_cast<ReadingService*>(m_port.services().reading);
    return service ? service->webTabs() : nullptr;
}

void WebTabController::RegisterCommands(frame::CommandTable& table) {
    const std::pair<int, void (WebTabStrip::*)()> commands[] = {
        {reading::kWebHome, &WebTabStrip::OnWebHome},
        {reading::kWebBack, &WebTabStrip::OnWebBack},
        {reading::kWebForward, &WebTabStrip::OnWebForward},
        {reading::kWebReload, &WebTabStrip::OnReloadWebTab},
        {reading::kWebAddTab, &WebTabStrip::OnAddWebTab},
    };
    table.Add(reading::kWebHistory, "WebTabController", [this] {
        auto* service = dynamic_cast<ReadingService*>(m_port.services().reading);
        if (WebHistoryController* history = service ? service->webHistory() : nullptr)
            history->OnEditUrlHistory();
    });
    for (const auto& [id, handler] : commands)
        table.Add(id, "WebTabController", [this, handler = handler] {
            if (WebTabStrip* strip = Strip())
                (strip->*handler)();
        });
}

} // namespace reading
