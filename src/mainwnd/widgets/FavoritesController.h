#pragma once
// The favourites popup of the web-mail view (the favourites button 1623, also its right click):
// the links of the data folder's "Favorites" folder, read afresh each time; a chosen web page
// opens in the first web-mail tab.

#include <QMenu>
#include <QPointer>

#include <memory>
#include <vector>

#include "frame/CommandTable.h"
#include "reading/Favorites.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace mainwnd {

class FavoritesController : public frame::CommandOwner {
public:
    FavoritesController(frame::RunContext& run, frame::MainWindowPort& window);
    ~FavoritesController() override;
    static std::unique_ptr<frame::CommandOwner> Make(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    // The popup at the mouse; it closes itself.
    void OnShowFavoritesMenu();
    // The popup shown now; null when none is open.
    QMenu* favoritesMenu() const { return m_menu; }
    // Opens a link of the popup in the first web-mail tab; only web pages open.
    void OpenFavorite(const std::string& url);

private:
    void Fill(QMenu& menu, const std::vector<reading::FavoritesItem>& items);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    QPointer<QMenu> m_menu;
};

} // namespace mainwnd
