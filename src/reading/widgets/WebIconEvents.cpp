/*
 * Forwards the tab strip's page events to an icon keeper and a preloader that share the strip.
 * PageMade, TabShown, TabLoaded and TabsChanged go to the keeper; StartPreloading and IsBusy go to
 * the preloader.
 */
#include "reading/widgets/WebIconEvents.h"

#include "common/AppSettings.h"
#include "common/DataFolder.h"

namespace reading {

WebIconEvents::WebIconEvents(IWebTabStrip& strip, const std::filesystem::path& dataFolder)
    : m_icons(strip, common::GetIconTempFolder(dataFolder)), m_preloader(strip, strip.tabs().closing) {
    // Runs after both members are built, deleting temp icon files not named by the history or the
    // home icon setting.
    RemoveUnnamedIconFiles(common::GetIconTempFolder(dataFolder),
                           KeptIconNames(strip.history(), strip.settings().webHomeIconUrl));
}

WebIconEvents::~WebIconEvents() = default;

void WebIconEvents::PageMade(IWebTabStrip&, IWebTabPage& page) {
    m_icons.AttachPage(page);
}

void WebIconEvents::TabShown(IWebTabStrip&, int position) {
    m_icons.RequestIcon(position);
}

void WebIconEvents::TabLoaded(IWebTabStrip&, int position) {
    m_icons.RequestIcon(position);
}

void WebIconEvents::StartPreloading(IWebTabStrip&) {
    m_preloader.Start();
}

void WebIconEvents::TabsChanged(IWebTabStrip&) {
    m_icons.Forget();
}

// Only preloading counts as busy; a tab waiting for its icon does not.
bool WebIconEvents::IsBusy() const {
    return m_preloader.running();
}

} // namespace reading
