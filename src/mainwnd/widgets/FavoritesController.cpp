/*
 * Shows the web favourites as a popup menu, built afresh on each command from a scan of the
 * favourites folder under the data folder. Fill turns the items into actions and nested submenus.
 * Each action opens its URL in the first web tab through the reading services. The old menu is
 * deleted before a new one is made, and the shown menu deletes itself when it hides.
 */
#include "mainwnd/widgets/FavoritesController.h"

#include <QCursor>

#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "reading/WebMailIds.h"

namespace mainwnd {

FavoritesController::FavoritesController(frame::RunContext& run, frame::MainWindowPort& window)
    : m_run(run), m_window(window) {}

FavoritesController::~FavoritesController() {
    // Deleting the menu takes its actions with it, so none can call into this controller after it
    // is destroyed.
    delete m_menu.data(); // its items call this controller
}

std::unique_ptr<frame::CommandOwner> FavoritesController::Make(frame::RunContext& run,
                                                               frame::MainWindowPort& window) {
    return std::make_unique<FavoritesController>(run, window);
}

void FavoritesController::RegisterCommands(frame::CommandTable& table) {
    table.Add(reading::kWebFavorites, "favorites", [this] { OnShowFavoritesMenu(); });
}

void FavoritesController::OnShowFavoritesMenu() {
    // Any earlier menu that has not yet gone is deleted first, so at most one exists.
    delete m_menu.data();
    m_menu = new QMenu(m_window.DialogParent());
    m_menu->setObjectName(QStringLiteral("favoritesMenu"));
    m_menu->setAccessibleName(QStringLiteral("お気に入り"));
    Fill(*m_menu,
         reading::BuildFavoritesMenu(reading::ScanFavorites(reading::FavoritesFolder(m_run.dataFolder))));
    QObject::connect(m_menu, &QMenu::aboutToHide, m_menu, &QObject::deleteLater);
    m_menu->popup(QCursor::pos());
}

void FavoritesController::Fill(QMenu& menu, const std::vector<reading::FavoritesItem>& items) {
    for (const reading::FavoritesItem& item : items) {
        if (item.IsSubmenu()) {
            QMenu* submenu = menu.addMenu(QString::fromStdString(item.caption));
            // Submenus are filled by the same method, to any depth.
            Fill(*submenu, item.submenu);
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.caption));
        action->setObjectName(QStringLiteral("menu%1").arg(item.id));
        action->setEnabled(item.enabled);
        action->setToolTip(QString::fromStdString(item.url));
        // The URL is captured by value, and the menu is the context, so the connection ends with
        // the menu.
        QObject::connect(action, &QAction::triggered, &menu, [this, url = item.url] { OpenFavorite(url); });
    }
}

void FavoritesController::OpenFavorite(const std::string& url) {
    if (!reading::IsOpenableFavoriteUrl(url))
        return;
    if (frame::ReadingServices* reading = m_window.services().reading)
        reading->NavigateFirstWebTab(m_window, url);
}

} // namespace mainwnd
