#include "transport/ReceiveSeams.h"

namespace transport {

// Without the program's deletion queue: never in that mode, nothing queued.
bool ReceiveSeams::IsServerDeletionMode() {
    return false;
}
bool ReceiveSeams::TakeFromDeletionQueue(int, const std::string&) {
    return false;
}
int ReceiveSeams::CountQueuedDeletions(int) {
    return 0;
}
void ReceiveSeams::ServerDeletionAnswered(int, const std::string&, bool) {}
void ReceiveSeams::ServerListingWalked(int) {}
void ReceiveSeams::ServerDeletionSessionEnded(int, bool) {}

// Without the server-operations dialog's marks: no mail is held.
bool ReceiveSeams::IsHeldOnServer(int, const std::string&) {
    return false;
}

// Without remote-switching keywords: nothing is switched.
bool ReceiveSeams::ApplyRemoteSwitching(common::CMailHeader&, int) {
    return false;
}

// Without sorting rules: every mail stays in its receive folder.
std::optional<SortTarget> ReceiveSeams::FindSortFolder(const common::CMailHeader&, int) {
    return std::nullopt;
}

// Without junk tests: no mail is junk.
int ReceiveSeams::TestJunkMail(const common::CMailHeader&, const std::string&) {
    return 0;
}

// Without the own-address rule: the header stays as it is.
void ReceiveSeams::MarkOwnAddressRecipients(common::CMailHeader&, int) {}

// Without forwarding settings: nothing is queued.
void ReceiveSeams::QueueForward(const common::CMailHeader&, int) {}

} // namespace transport
