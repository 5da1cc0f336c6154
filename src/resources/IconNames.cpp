#include "resources/Icons.h"
#include "resources/TreeImageNames.h"

namespace resources {

namespace {

std::vector<std::string_view> AllNames() {
    std::vector<std::string_view> names = {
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
        "backup",
        "help",
        "settings",
        // Small buttons of the panes, 16 x 16.
        "quick-search",
        "panel-hide",
        "panel-show",
        "font-larger",
        "font-smaller",
        "show-again",
        "save-attachments",
        "smime-certificate",
        "smime-signed",
        "smime-decrypt",
        "draft-edit",
        "draft-save",
        "draft-cancel",
        "draft-keep",
        "draft-print",
        "draft-insert-mode",
        "draft-overwrite-mode",
        "web-favorites",
        "web-home",
        "web-signature1",
        "web-signature2",
        "web-signature3",
        "web-address-list",
        "web-add-tab",
        "web-id",
        "web-password",
        "web-history",
        "web-tab-key",
        "web-back",
        "web-forward",
        "web-reload",
        "web-loading",
        "bc-delete",
        "bc-browse-body",
        "bc-browse-roster",
        "bc-new",
        "bc-preview",
        "bc-log",
        "bc-clear",
        "bc-change",
        "bc-send",
        "bc-copy-selection",
        "bc-copy-roster",
        "bc-stop",
        // The compose window: its tool bar (16 x 16) and its images by kind of mail.
        "compose-attach",
        "compose-undo",
        "compose-cut",
        "compose-copy",
        "compose-paste",
        "compose-select-all",
        "compose-detail",
        "compose-template",
        "compose-draft",
        "compose-broadcast",
        "compose-pending",
        // The side tabs, and the program's own picture.
        "tab-addresses",
        "tab-junk",
        "tab-calendar",
        "app",
        // The tray icon while a receive runs and after new mail came.
        "tray-receiving",
        "tray-new-mail",
    };
    // The folder tree, 16 x 16.
    for (std::string_view name : kTreeRowImageNames)
        if (!name.empty())
            names.push_back(name);
    names.insert(names.end(),
                 {kTreeExpandImage, kTreeCollapseImage, kTreePageLoadingImage, kTreePageLoadedImage});
    return names;
}

} // namespace

const std::vector<std::string_view>& IconNames() {
    static const std::vector<std::string_view> names = AllNames();
    return names;
}

} // namespace resources
