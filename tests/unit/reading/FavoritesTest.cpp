/*
 * Tests the favorites code. ScanFavorites walks a folder of shortcut files into links that carry a
 * title, a URL and a folder chain. FavoriteUrlOf pulls the address out of one file's text, and
 * IsOpenableFavoriteUrl decides which addresses may open. BuildFavoritesMenu turns links into a
 * numbered menu tree, and FindFavorite looks an id up in that tree.
 */
#include "reading/Favorites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

using namespace reading;

namespace {

// Builds the text of a shortcut file with CRLF line ends and the address on a URL= line.
std::string UrlFile(const std::string& url) {
    return "[InternetShortcut]\r\nURL=" + url + "\r\nIconIndex=0\r\n";
}

// "caption" of links and "[caption]" of submenus, depth first, with the ids of links.
void Flatten(const std::vector<reading::FavoritesItem>& items, std::vector<std::string>& lines,
             const std::string& indent = "") {
    for (const reading::FavoritesItem& item : items) {
        if (item.IsSubmenu()) {
            lines.push_back(indent + "[" + item.caption + "]");
            Flatten(item.submenu, lines, indent + " ");
        } else {
            // The captions the menu builds carry two leading spaces, so a link line reads as the
            // id, two spaces, then the title.
            lines.push_back(indent + std::to_string(item.id) + item.caption + (item.enabled ? "" : " (off)"));
        }
    }
}

} // namespace

TEST(Favorites, TheFolderIsWalkedInNameOrderDownToEightLevels) {
    testsupport::TempDir dir;
    const auto root = reading::FavoritesFolder(dir.path());
    testsupport::WriteFile(root / "b.url", UrlFile("https://b.example/"));
    testsupport::WriteFile(root / "A.URL", UrlFile("http://a.example/"));
    // The extension test ignores case, since A.URL is listed. This .txt file is skipped even
    // though it holds a URL= line.
    testsupport::WriteFile(root / "notes.txt", "URL=https://not.a.link/");
    testsupport::WriteFile(root / "news/papers/daily.url", UrlFile("https://daily.example/"));
    testsupport::WriteFile(root / "news/weekly.url", UrlFile("https://weekly.example/"));
    std::string deep = "1/2/3/4/5/6/7/8";
    testsupport::WriteFile(root / deep / "eighth.url", UrlFile("https://eighth.example/"));
    // Only the eighth folder level is walked, so this file nine levels down never appears.
    testsupport::WriteFile(root / (deep + "/9") / "ninth.url", UrlFile("https://ninth.example/"));

    const std::vector<reading::FavoriteLink> links = reading::ScanFavorites(root);
    std::vector<std::string> found;
    for (const reading::FavoriteLink& link : links) {
        std::string folders;
        for (const std::string& folder : link.folders)
            folders += folder + "/";
        found.push_back(folders + link.title + "=" + link.url);
    }
    // In each folder, files come first in name order ignoring case, then its subfolders in name
    // order. Titles lose their extension, so weekly precedes papers/daily inside news.
    const std::vector<std::string> expected = {
        "A=http://a.example/",
        "b=https://b.example/",
        "1/2/3/4/5/6/7/8/eighth=https://eighth.example/",
        "news/weekly=https://weekly.example/",
        "news/papers/daily=https://daily.example/",
    };
    EXPECT_EQ(found, expected);
    // A folder that does not exist yields an empty list, not an error.
    EXPECT_TRUE(reading::ScanFavorites(dir / "missing").empty());
}

TEST(Favorites, TheAddressIsTheFirstUrlLine) {
    // Only the first URL= line counts, and BASEURL= does not match it. Spaces before the key and
    // around the value are trimmed.
    EXPECT_EQ(reading::FavoriteUrlOf("[DEFAULT]\r\nBASEURL=x\r\n  URL=  https://a/  \r\nURL=https://b/\r\n"),
              "https://a/");
    EXPECT_EQ(reading::FavoriteUrlOf("[InternetShortcut]\nIconFile=x\n"), "");
    // A 600-byte value comes back as 515 characters, because the line is cut at the read limit.
    EXPECT_EQ(reading::FavoriteUrlOf("URL=" + std::string(600, 'x')).size(), 515u)
        << "a line is read up to 520 bytes";
}

TEST(Favorites, OnlyWebPagesOpen) {
    struct Case {
        const char* url;
        bool opens;
    };
    // Only http and https open, in any case, and only with something after the slashes. A leading
    // space or an embedded newline rejects the address.
    const Case cases[] = {
        {"https://example.org/", true},
        {"HTTP://example.org/a?b", true},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<b>x</b>", false},
        {"ftp://example.org/", false},
        {"", false},
        {"https://a/\nb", false},
        {" https://example.org/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reading::IsOpenableFavoriteUrl(c.url), c.opens) << c.url;
}

TEST(Favorites, SubmenusComeFirstAndTheirLinksAreNumberedFirst) {
    const std::vector<reading::FavoriteLink> links = {
        {"top", "https://top/", {}},
        {"daily", "https://daily/", {"news", "papers"}},
        {"weekly", "https://weekly/", {"news"}},
        {"local", "file:///tmp/x.html", {}},
        {"a&b", "https://ab/", {"tools"}},
    };
    std::vector<std::string> lines;
    const std::vector<reading::FavoritesItem> menu = reading::BuildFavoritesMenu(links);
    Flatten(menu, lines);
    // Submenus come before top-level links, and ids from 8000 are handed out depth first through
    // them. An & in a title is doubled, and the file: link is listed but disabled.
    const std::vector<std::string> expected = {
        "[news]",  " [papers]",   "  8000  daily", " 8001  weekly",
        "[tools]", " 8002  a&&b", "8003  top",     "8004  local (off)",
    };
    EXPECT_EQ(lines, expected);
    ASSERT_NE(reading::FindFavorite(menu, 8001), nullptr);
    EXPECT_EQ(reading::FindFavorite(menu, 8001)->url, "https://weekly/");
    EXPECT_EQ(reading::FindFavorite(menu, 8005), nullptr);
}

TEST(Favorites, AtMostThreeHundredLinksAreListed) {
    // From 310 links with 80-character titles, only the first 300 are kept, with ids 8000 to 8299.
    // Each caption is cut to 50 characters and then followed by two dots.
    std::vector<reading::FavoriteLink> links(310,
                                             reading::FavoriteLink{std::string(80, 'x'), "https://x/", {}});
    const std::vector<reading::FavoritesItem> menu = reading::BuildFavoritesMenu(links);
    ASSERT_EQ(menu.size(), 300u);
    EXPECT_EQ(menu.back().id, 8299);
    EXPECT_EQ(menu.back().caption, "  " + std::string(50, 'x') + "..");
}
