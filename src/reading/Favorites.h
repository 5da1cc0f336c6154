#pragma once
// The favourite links: ".url" files (an "URL=" line each) in the data folder's "Favorites"
// folder and its subfolders, so they travel with the data folder; the popup they make, and which
// of their addresses the web-mail view may open.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace reading {

// The folder of the favourites in a data folder.
std::filesystem::path FavoritesFolder(const std::filesystem::path& dataFolder);

struct FavoriteLink {
    std::string title; // the file name without its extension
    std::string url;   // the text after "URL=" of the first line that begins with it; may be empty
    std::vector<std::string> folders; // the subfolders from the favourites folder down to the link's
};

// The deepest subfolder whose links are listed: eight levels below the favourites folder.
inline constexpr size_t kFavoriteFolderDepth = 8;

// The links of the folder and its subfolders (not deeper than kFavoriteFolderDepth), each folder's
// files and subfolders in name order; none when the folder is missing.
std::vector<FavoriteLink> ScanFavorites(const std::filesystem::path& folder);

// The address of a ".url" file's text (lines read up to 520 bytes, trimmed).
std::string FavoriteUrlOf(std::string_view fileText);

// Only web pages open from the favourites: an address of another scheme (a local file, a script,
// inline data) could act on this machine.
bool IsOpenableFavoriteUrl(std::string_view url);

// An item of the favourites popup: a link (id 8000 + its number), or a submenu of a folder.
struct FavoritesItem {
    int id = 0;
    std::string caption;
    std::string url;
    bool enabled = true;
    std::vector<FavoritesItem> submenu; // a folder's own subfolders first, then its links
    bool IsSubmenu() const { return id == 0; }
};

inline constexpr int kFirstFavoriteId = 8000;
inline constexpr int kFavoriteLimit = 300; // links and submenus alike

// The popup of the links in scan order: for each folder first met, a submenu under its name, then
// the links of the level, each "  " and its title cut to 50 bytes. One counter numbers the links
// in the order they are added, the submenus' links first; links past the limit are left out, and
// so are submenus past it. A link that may not open is greyed.
std::vector<FavoritesItem> BuildFavoritesMenu(const std::vector<FavoriteLink>& links);

// The link of a chosen id; null when the popup has none.
const FavoritesItem* FindFavorite(const std::vector<FavoritesItem>& menu, int id);

} // namespace reading
