#pragma once
// The names of the folder tree's images, by the row image index the store gives a row.

#include <array>
#include <string_view>

namespace resources {

// Row images 0-22; index 8 has no image.
inline constexpr std::array<std::string_view, 23> kTreeRowImageNames = {
    "tree-root",
    "tree-group",
    "tree-trash",
    "tree-pending",
    "tree-drafts",
    "tree-sent",
    "tree-addresses",
    "tree-junk",
    "",
    "tree-folder",
    "tree-folder-unread",
    "tree-folder-noindex",
    "tree-broadcast",
    "tree-backup",
    "tree-webmail",
    "tree-webtab-home",
    "tree-webtab",
    "tree-other-a",
    "tree-other-b",
    "tree-outside",
    "tree-outside-unread",
    "tree-outside-start",
    "tree-outside-start-unread",
};

// The plus and minus boxes, and the marks of a web-mail tab's row whose page loads or has loaded,
// drawn in the box's place.
inline constexpr std::string_view kTreeExpandImage = "tree-expand";
inline constexpr std::string_view kTreeCollapseImage = "tree-collapse";
inline constexpr std::string_view kTreePageLoadingImage = "tree-webtab-loading";
inline constexpr std::string_view kTreePageLoadedImage = "tree-webtab-loaded";

} // namespace resources
