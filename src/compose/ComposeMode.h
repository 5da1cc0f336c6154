#pragma once
// The kinds of a compose request, stored as the "Reply: " line of a send-item record.

namespace compose {

enum ComposeMode : int {
    kModeReply = 1,
    kModeReplyAll = 2,
    kModeForward = 3,
    kModeNew = 4,
    kModeStoredItem = 5, // a draft, template or sent item opened again
    kModeTemplate = 6,
    kModeDraft = 7,
    kModeBroadcast = 8,
    kModeRedirect = 9,
    kModePendingItem = 11, // a pending item opened again
    kModeUnwrapped = 13,   // a held body sent without wrapping
};

} // namespace compose
