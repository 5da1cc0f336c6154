#pragma once
// The web tabs' site icons: the engine fetches a page's icon over the page's own scheme and
// connection; the keeper saves it in the icon folder under the tab's name for it, shows it on the
// tab and records the name (the home icon setting, the history entry). A site whose page gives no
// icon is recorded as "None" and not asked again; the engine asks only while a tab's icon is
// unknown.

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "common/WebTables.h"
#include "reading/WebIconNames.h"
#include "reading/widgets/WebTabPage.h"

namespace reading {

class WebIconKeeper : public QObject {
    Q_OBJECT
public:
    // How long a loaded page may still bring its icon before its site counts as without one; an
    // icon that comes later still replaces "None" while the page is shown.
    static constexpr int kNoIconAfterMs = 5000;

    WebIconKeeper(IWebTabStrip& strip, std::filesystem::path iconFolder, int noIconAfterMs = kNoIconAfterMs,
                  QObject* parent = nullptr);

    // A tab's page was made: call before it loads anything, so the engine asks for an icon only
    // when the tab needs one.
    void AttachPage(IWebTabPage& page);
    // After a tab's load completed or the tab was selected: keeps a known icon's name for the
    // tab, or waits for the engine's icon of the page shown.
    void RequestIcon(int position);
    // Tabs were deleted or moved: every wait ends unanswered (the next load asks again).
    void Forget();
    // True while a tab waits for its page's icon.
    bool waiting() const;

    // The clock behind the names of pages elsewhere (milliseconds; tests set their own).
    std::function<uint64_t()> tick;

    // Writes an icon as a PNG file (replacing it whole); false when it could not.
    static bool WriteIconFile(const QIcon& icon, const std::filesystem::path& path);
    // Whether the engine asks for site icons of the page's next addresses.
    static void SetIconsWanted(IWebTabPage& page, bool wanted);

private:
    IconFacts FactsFor(int position, const std::string& url, const std::string& title) const;
    void OnUrlChanged(IWebTabPage& page);
    void OnIcon(IWebTabPage& page);
    // Ends tab `position`'s request with the page's icon, or without one (null icon).
    void Finish(int position, const QIcon& icon, const QUrl& iconUrl);

    IWebTabStrip& m_strip;
    std::filesystem::path m_iconFolder;
    int m_noIconAfterMs;
    std::array<bool, common::kWebSlotCount> m_waiting{};
    std::array<int, common::kWebSlotCount> m_generation{};
};

} // namespace reading
