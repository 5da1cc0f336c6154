/*
 * Computes the compose window's icon name, width, address field heights, wrap width, visible rows
 * and closing question from plain values, without touching a window. Each function stands alone.
 */
#include "compose/ComposeWindowRules.h"

#include <algorithm>
#include <cstdlib>

#include "compose/ComposeCommandRules.h"
#include "compose/ComposeMode.h"
#include "store/ListIds.h"

namespace compose {

std::string ComposeIconName(int mode, int listId, std::string_view storedFileName) {
    switch (mode) {
    case kModeReply:
        return "reply";
    case kModeReplyAll:
        return "reply-all";
    case kModeForward:
        return "forward";
    case kModeNew:
        return "new-mail";
    case kModeRedirect:
        return "redirect";
    case kModeTemplate:
        return "compose-template";
    case kModeDraft:
        return "compose-draft";
    case kModeBroadcast:
        return "compose-broadcast";
    case kModeStoredItem:
        if (listId != store::kDraftsListId)
            return "compose-pending";
        return storedFileName.starts_with("N") ? "compose-draft" : "compose-template";
    case kModePendingItem:
        return "compose-pending";
    default:
        return "new-mail";
    }
}

// Example: a, "B, C" <c>, d has two commas outside quotes, so it gets 2 lines. No comma still
// gives 1 line, and ten commas give 3.
int AddressLineCount(std::string_view addresses) {
    int commas = 0;
    bool quoted = false;
    for (char c : addresses) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            ++commas;
    }
    return std::clamp(commas, 1, 3);
}

// A negative height counts by its size: -12 gives 12×47+100 = 664, while 14 gives 758 and is
// capped at 700.
int ComposeWindowWidth(int mailFontHeight) {
    return std::clamp(std::abs(mailFontHeight) * 47 + 100, 500, 700);
}

int ShownWrapWidth(int storedWidth) {
    return storedWidth < kWrapWidthMin || storedWidth > kWrapWidthMax ? kDefaultWrapWidth : storedWidth;
}

PaneVisibility ComputePaneVisibility(const PaneInput& input) {
    PaneVisibility shown;
    shown.from = shown.subject = true;
    shown.body = !(input.mode == kModeRedirect && input.redirectPage);
    shown.redirectView = input.mode == kModeRedirect && input.redirectPage;
    // The feedback window returns early with its fixed recipients and the account row and buttons,
    // but no To, Cc or Bcc fields and no attachment or reply-to row.
    if (input.feedback) {
        shown.accountRow = true;
        shown.toButton = shown.ccButton = shown.bccButton = true;
        shown.fixedRecipients = true;
        return shown;
    }
    const bool detailed = (input.viewFlags & kViewDetailed) != 0;
    shown.toButton = shown.toField = shown.ccButton = shown.ccField = true;
    shown.accountRow = shown.bccButton = shown.bccField = shown.attachmentRow = shown.replyToRow = detailed;
    // The editor, wrap and phone rows apply only to a plain-text body: not HTML, not a redirect,
    // and not a window carrying a pending copy.
    const bool toolRows = !input.html && input.mode != kModeRedirect && !input.hasForward;
    shown.editorButton = toolRows && (input.viewFlags & kViewEditorRow);
    shown.wrapRow = toolRows && (input.viewFlags & kViewWrapRow);
    shown.phoneRow = toolRows && (input.viewFlags & kViewPhoneRow);
    return shown;
}

std::string CloseQuestion(int mode, bool changed) {
    if (mode == kModeRedirect || !changed)
        return {};
    return mode == kModeBroadcast ? "終了する前に、同報メールフォルダにセーブしますか？"
                                  : "終了する前に、下書きフォルダにセーブしますか？";
}

} // namespace compose
