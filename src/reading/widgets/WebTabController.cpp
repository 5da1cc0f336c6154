/*
 * Binds the web-mail tab commands and keys in the command table to the reading side's tab strip
 * and history editor. Every handler looks up the strip when it runs and does nothing when there is
 * none yet. The constructor gives the folder tree a source of tab rows, and the destructor takes
 * it back.
 */
#include "reading/widgets/WebTabController.h"

#include "mainwnd/KeyCommandIds.h"
#include "reading/WebMailIds.h"
#include "reading/widgets/ReadingService.h"
#include "store/widgets/FolderTreeController.h"

namespace reading {

// The row source captures the reading pointer, not this, and it is set only when a reading side
// exists.
WebTabController::WebTabController(ReadingService* reading, store::FolderTreeController& tree)
    : m_reading(reading), m_tree(tree) {
    if (m_reading)
        m_tree.SetWebTabRows([reading] { return reading->WebTabRows(); });
}

// An empty function leaves the tree with no row source tied to this reading side.
WebTabController::~WebTabController() {
    m_tree.SetWebTabRows({});
}

WebTabStrip* WebTabController::Strip() const {
    return m_reading ? m_reading->webTabs() : nullptr;
}

void WebTabController::RegisterCommands(frame::CommandTable& table) {
    // Each id paired with a strip member function becomes one command that calls that member on
    // the strip found at run time.
    const std::pair<int, void (WebTabStrip::*)()> commands[] = {
        {reading::kWebHome, &WebTabStrip::OnWebHome},
        {reading::kWebBack, &WebTabStrip::OnWebBack},
        {reading::kWebForward, &WebTabStrip::OnWebForward},
        {reading::kWebReload, &WebTabStrip::OnReloadWebTab},
        {reading::kWebAddTab, &WebTabStrip::OnAddWebTab},
        {mainwnd::kKeySetHomePosition, &WebTabStrip::SetHomePosition},
    };
    table.Add(reading::kWebHistory, "WebTabController", [this] {
        if (WebHistoryController* history = m_reading ? m_reading->webHistory() : nullptr)
            history->OnEditUrlHistory();
    });
    // handler is copied into the capture by name, because a structured binding cannot be captured
    // directly in C++17.
    for (const auto& [id, handler] : commands)
        table.Add(id, "WebTabController", [this, handler = handler] {
            if (WebTabStrip* strip = Strip())
                (strip->*handler)();
        });
    // The keys of the tabs: one tab by its number (the last key: the last tab), the next or the
    // previous one, and deleting the selected one.
    frame::CommandRow tabs;
    tabs.id = mainwnd::kKeySelectWebTab;
    tabs.lastId = mainwnd::kKeySelectLastWebTab;
    tabs.owner = "WebTabController";
    // A key's offset from kKeySelectWebTab is the tab position: kKeySelectWebTab + 3 selects tab
    // 3. lastId passes -1, which SelectWebTab turns into the last tab.
    tabs.handler = [this](int id) {
        if (WebTabStrip* strip = Strip())
            strip->SelectWebTab(id == mainwnd::kKeySelectLastWebTab ? -1 : id - mainwnd::kKeySelectWebTab);
    };
    table.Add(std::move(tabs));
    for (const auto& [id, forward] :
         {std::pair{mainwnd::kKeyNextWebTab, true}, {mainwnd::kKeyPrevWebTab, false}})
        table.Add(id, "WebTabController", [this, forward = forward] {
            if (WebTabStrip* strip = Strip())
                strip->SelectAdjacentWebTab(forward);
        });
    // -1 deletes the selected tab; DeleteWebTab refuses the home tab with a message.
    table.Add(mainwnd::kKeyDeleteWebTab, "WebTabController", [this] {
        if (WebTabStrip* strip = Strip())
            strip->DeleteWebTab(-1);
    });
    // Enter in the address combo takes the selected tab to the typed address; without the tabs
    // the key goes on to the combo itself.
    frame::CommandRow typedUrl;
    typedUrl.id = mainwnd::kKeyGoToTypedUrl;
    typedUrl.owner = "WebTabController";
    // Returning false when there is no strip lets the key go on to the combo.
    typedUrl.keyHandler = [this](int) {
        WebTabStrip* strip = Strip();
        if (strip)
            strip->GoToTypedUrl();
        return strip != nullptr;
    };
    table.Add(std::move(typedUrl));
}

} // namespace reading
