/*
 * Finds the favourite links by walking the favourites folder depth first and reading each ".url"
 * file's head for its address. It then turns that flat list into nested popup items, and it can
 * look a chosen id up again. Scan fills one list of links, and each link's folder path is the
 * stack of names it went down through. BuildLevel groups those paths level by level. One pair of
 * counters, shared across the whole build, caps links and submenus and numbers the links.
 */
#include "reading/Favorites.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "common/TextUtil.h"
#include "reading/MenuText.h"

namespace reading {

namespace fs = std::filesystem;

namespace {

// Each line is cut to 519 bytes before it is trimmed and tested, so an address longer than that
// comes back cut.
constexpr size_t kLineBytes = 520;
constexpr size_t kFileBytes = 64 * 1024; // a ".url" file is a few lines; more is not read
constexpr size_t kTitleBytes = 50;

bool IsUrlFile(const fs::path& path) {
    return common::EqualsNoCase(path.extension().string(), ".url");
}

// A missing or unreadable file reads as empty text, and empty text gives an empty address; a
// longer file is cut at kFileBytes.
std::string ReadHead(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text(kFileBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

void Scan(const fs::path& folder, std::vector<std::string>& folders, std::vector<FavoriteLink>& links) {
    std::error_code error;
    std::vector<fs::path> files;
    std::vector<fs::path> subfolders;
    // Any error quietly ends the walk of this folder, so a missing or unreadable folder adds
    // nothing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Linked folders are not followed: a link back up would never end.
        const fs::file_status status = it->symlink_status(error);
        if (fs::is_directory(status))
            subfolders.push_back(it->path());
        else if (fs::is_regular_file(it->status(error)) && IsUrlFile(it->path()))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::sort(subfolders.begin(), subfolders.end());
    for (const fs::path& file : files)
        links.push_back({file.stem().string(), FavoriteUrlOf(ReadHead(file)), folders});
    // A folder kFavoriteFolderDepth levels down still lists its own links, but its subfolders are
    // not entered.
    if (folders.size() >= kFavoriteFolderDepth)
        return;
    for (const fs::path& subfolder : subfolders) {
        folders.push_back(subfolder.filename().string());
        Scan(subfolder, folders, links);
        folders.pop_back();
    }
}

// Blanks, tabs and line ends off both ends.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

struct MenuCounters {
    int links = 0;
    int submenus = 0;
};

// Builds one level from the links whose folder path reaches it. First comes a submenu for each
// distinct folder name at this depth, in the order first met, built recursively from the links
// under it; then come the links that sit exactly at this depth. The counters are shared and
// submenus are built first, so links inside submenus take the lower ids. With one link in folder A
// and one at the top, A's link gets 8000 and the top one 8001.
std::vector<FavoritesItem> BuildLevel(const std::vector<const FavoriteLink*>& links, size_t depth,
                                      MenuCounters& counters) {
    std::vector<FavoritesItem> items;
    std::vector<std::string> names;
    for (const FavoriteLink* link : links)
        if (link->folders.size() > depth &&
            std::find(names.begin(), names.end(), link->folders[depth]) == names.end())
            names.push_back(link->folders[depth]);
    for (const std::string& name : names) {
        // A submenu past the limit is dropped together with all the links under it. A submenu is
        // still counted when every one of its links falls past the link limit.
        if (counters.submenus >= kFavoriteLimit)
            break;
        ++counters.submenus;
        std::vector<const FavoriteLink*> inside;
        for (const FavoriteLink* link : links)
            if (link->folders.size() > depth && link->folders[depth] == name)
                inside.push_back(link);
        FavoritesItem submenu;
        submenu.caption = EscapeMenuAmpersands(ShortenMenuText(name, kTitleBytes));
        submenu.submenu = BuildLevel(inside, depth + 1, counters);
        items.push_back(std::move(submenu));
    }
    for (const FavoriteLink* link : links) {
        if (link->folders.size() != depth || counters.links >= kFavoriteLimit)
            continue;
        FavoritesItem item;
        item.id = kFirstFavoriteId + counters.links++;
        item.caption = "  " + EscapeMenuAmpersands(ShortenMenuText(link->title, kTitleBytes));
        item.url = link->url;
        item.enabled = IsOpenableFavoriteUrl(link->url);
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

fs::path FavoritesFolder(const fs::path& dataFolder) {
    return dataFolder / "Favorites";
}

std::vector<FavoriteLink> ScanFavorites(const fs::path& folder) {
    std::vector<FavoriteLink> links;
    std::vector<std::string> folders;
    Scan(folder, folders, links);
    return links;
}

std::string FavoriteUrlOf(std::string_view fileText) {
    size_t start = 0;
    while (start < fileText.size()) {
        size_t end = fileText.find('\n', start);
        if (end == std::string_view::npos)
            end = fileText.size();
        std::string_view line = fileText.substr(start, std::min(end - start, kLineBytes - 1));
        start = end + 1;
        const std::string_view trimmed = Trim(line);
        // The key must match case for case and only at the start of a trimmed line; the first
        // match wins.
        if (trimmed.starts_with("URL="))
            return std::string(Trim(trimmed.substr(4)));
    }
    return {};
}

bool IsOpenableFavoriteUrl(std::string_view url) {
    const bool secure = common::StartsWithNoCase(url, "https://");
    const bool web = secure || common::StartsWithNoCase(url, "http://");
    const size_t rest = secure ? 8 : 7;
    return web && url.size() > rest && std::none_of(url.begin(), url.end(), [](unsigned char c) {
               return c < 0x20 || c == 0x7F || c == ' ';
           });
}

std::vector<FavoritesItem> BuildFavoritesMenu(const std::vector<FavoriteLink>& links) {
    std::vector<const FavoriteLink*> all;
    all.reserve(links.size());
    for (const FavoriteLink& link : links)
        all.push_back(&link);
    MenuCounters counters;
    return BuildLevel(all, 0, counters);
}

// Submenus have id 0, so they never match, but they are searched inside, depth first.
const FavoritesItem* FindFavorite(const std::vector<FavoritesItem>& menu, int id) {
    for (const FavoritesItem& item : menu) {
        if (!item.IsSubmenu() && item.id == id)
            return &item;
        if (const FavoritesItem* inner = FindFavorite(item.submenu, id))
            return inner;
    }
    return nullptr;
}

} // namespace reading
