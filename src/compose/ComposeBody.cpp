/*
 * Builds the starting text of a compose window from the launcher's record. The reply kind chooses
 * between the bare signature and the quote block. Stored kinds and a plain draft then put the
 * saved body in front. SignatureCaretBytes gives the caret's offset after the signature's first
 * line.
 */
#include "compose/ComposeBody.h"

#include "compose/ComposeMode.h"
#include "store/ListIds.h"

namespace compose {

namespace {

constexpr std::string_view kQuoteMarker = "[@]";

// With signature "A[@]B[@]C" and quote Q the result is "AQC": all text between the first and last
// marker is dropped. Without the marker the quote follows the signature after a CR LF.
std::string QuotedBody(const common::SendItemRecord& record, bool signatureQuotes) {
    const std::string& signature = record.signature;
    const std::string quote = record.quoteHeader + record.quotedText;
    const size_t first = signature.find(kQuoteMarker);
    if (signatureQuotes && first != std::string::npos) {
        const size_t last = signature.rfind(kQuoteMarker);
        return signature.substr(0, first) + quote + signature.substr(last + kQuoteMarker.size());
    }
    return signature + "\r\n" + quote;
}

} // namespace

std::string BuildComposeBody(const common::SendItemRecord& record, bool signatureQuotes) {
    std::string body;
    switch (record.replyKind) {
    case kModeNew:
    case kModeTemplate:
    case kModeDraft:
    case kModeBroadcast:
        body = record.signature;
        break;
    case kModeReply:
    case kModeReplyAll:
    case kModeForward:
        body = QuotedBody(record, signatureQuotes);
        break;
    // Other modes start empty; only the stored-body step below can give them text.
    default:
        break;
    }
    const int mode = record.replyKind;
    const bool storedBody = mode == kModeStoredItem || mode == kModeBroadcast || mode == kModeRedirect ||
                            mode == kModePendingItem;
    const bool plainDraft =
        record.listId == store::kDraftsListId && record.signature.empty() && record.quoteHeader.empty();
    // Inserted in front of what the switch built, so a broadcast body is followed by its
    // signature.
    if (storedBody || plainDraft)
        body.insert(0, record.body);
    return body;
}

size_t SignatureCaretBytes(std::string_view signature) {
    const size_t lineEnd = signature.find("\r\n");
    return lineEnd == std::string_view::npos ? signature.size() : lineEnd + 2;
}

} // namespace compose
