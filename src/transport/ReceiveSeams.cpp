#include "transport/ReceiveSeams.h"

namespace transport {

// Without the program's deletion queue: never in that mode, nothing queued.
bool ReceiveSeams::IsServerDeletionMode() {
    return false;
}
bool ReceiveSeams::TakeFromDeletionQueue(int, const std::string&) {
    return false;
}
bool ReceiveSeams::HasQueuedDeletions(int) {
    return false;
}
void ReceiveSeams::ServerDeletionAnswered(int, const std::string&, bool) {}
void ReceiveSeams::ServerListingWalked(int) {}
void ReceiveSeams::ServerDeletionSessionEnded(int, bool) {}

// The server-operations dialog is not built yet: no mail is held.
bool ReceiveSeams::IsHeldOnServer(int, const std::string&) {
    return false;
}

// Remote switching is not built yet: nothing is switched.
bool ReceiveSeams::ApplyRemoteSwitching(common::CMailHeader&, int) {
    return false;
}

// The sorting rules are not built yet: every mail stays in its receive folder.
std::optional<SortTarget> ReceiveSeams::FindSortFolder(const common::CMailHeader&, int) {
    return std::nullopt;
}

// The junk tests are not built yet: no mail is junk.
int ReceiveSeams::TestJunkMail(const common::CMailHeader&, const std::string&) {
    return 0;
}

// The own-address mark belongs to the mail display, not built yet: the header stays as it is.
void ReceiveSeams::MarkOwnAddressRecipients(common::CMailHeader&, int) {}

// Protected storage is not built yet: the file stays as received.
bool ReceiveSeams::ProtectStoredMail(common::CMailHeader&) {
    return false;
}

// Automatic forwarding is not built yet: nothing is queued.
void ReceiveSeams::QueueForward(const common::CMailHeader&, int) {}

} // namespace transport
