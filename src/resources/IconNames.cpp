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
        // The program's own picture.
        "app",
    };
    return names;
}

} // namespace resources
