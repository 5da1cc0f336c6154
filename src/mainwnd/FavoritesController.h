#pragma once
// The favourites popup of the web-mail view (the favourites button 1623, also its right click):
// the links of the data folder's "Favorites" folder, read afresh each time; a chosen web page
// opens in the first web-mail tab.

#include <QMenu>
#include <QPointer>

#include <memory>
#include <vector>

#include "mainwnd/logic/CommandTable.h"
#include "mainwnd/logic/Favorites.h"

namespace mainwnd {

class MainWindowPort;
struct RunContext;

class FavoritesController : public CommandOwner {
public:
    FavoritesController(RunContext& run, MainWindowPort& window);
    ~FavoritesController() override;
    static std::unique_ptr<CommandOwner> Make(RunContext& run, MainWindowPort& window);

    void RegisterCommands(CommandTable& table) override;

    // The popup at the mouse; it closes itself.
    void OnShowFavoritesMenu();
    // The popup shown now; null when none is open.
    QMenu* favoritesMenu() const { return m_menu; }
    // Opens a link of the popup in the first web-mail tab; only web pages open.
    void OpenFavorite(const std::string& url);

private:
    void Fill(QMenu& menu, const std::vector<FavoritesItem>& items);

    RunContext& m_run;
    MainWindowPort& m_window;
    QPointer<QMenu> m_menu;
};

} // namespace mainwnd
