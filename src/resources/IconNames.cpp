#include "resources/Icons.h"

namespace resources {

const std::vector<std::string_view>& IconNames() {
    static const std::vector<std::string_view> names = {
        // The button bar, drawn to be seen at 32 x 32.
        "receive",
        "next-unread",
        "folder-back",
        "history-back",
        "history-forward",
        "next-item",
        "prev-item",
        "new-mail",
        "reply",
        "reply-all",
        "forward",
        "redirect",
        "send",
        "address-book",
        "server",
        "full-screen",
        "html",
        "delete",
        "mark",
        "read",
        "unread",
        "print",
        "search",
        "help",
        "settings",
        // The folder tree, 16 x 16, and the program's own picture.
        "app",
        "tree-root",
        "tree-group",
        "tree-trash",
        "tree-pending",
        "tree-drafts",
        "tree-sent",
        "tree-addresses",
        "tree-junk",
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
        "tree-expand",
        "tree-collapse",
    };
    return names;
}

} // namespace resources
