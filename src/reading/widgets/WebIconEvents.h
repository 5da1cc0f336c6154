#pragma once
// What the web-mail tab strip tells of its pages, taken up by the site icons and the preloading:
// a page made (its icon asked for only when unknown), a tab shown or loaded (its icon), the first
// load of a run that loads every tab.

#include <memory>

#include "reading/widgets/WebIconKeeper.h"
#include "reading/widgets/WebPreloader.h"
#include "reading/widgets/WebTabPage.h"

namespace reading {

class WebIconEvents : public IWebTabEvents {
public:
    // Made with the strip (whose tables it works on); the icon folder's files that no entry names
    // are removed first.
    WebIconEvents(IWebTabStrip& strip, const std::filesystem::path& dataFolder);
    ~WebIconEvents() override;

    void PageMade(IWebTabStrip& strip, IWebTabPage& page) override;
    void TabShown(IWebTabStrip& strip, int position) override;
    void TabLoaded(IWebTabStrip& strip, int position) override;
    void StartPreloading(IWebTabStrip& strip) override;
    void TabsChanged(IWebTabStrip& strip) override;
    bool IsBusy() const override;

    WebIconKeeper& icons() { return m_icons; }
    WebPreloader& preloader() { return m_preloader; }

private:
    WebIconKeeper m_icons;
    WebPreloader m_preloader;
};

} // namespace reading
