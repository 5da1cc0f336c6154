#pragma once
// The steps a received mail meets that the program answers from its lists and settings: remote
// switching, the sorting rules, the junk tests, automatic forwarding, the server-operations hold
// mark and the server-deletion queue. Each is a virtual step here whose default lets every mail
// through unchanged; the program's seams answer them, and tests replace them to drive the
// session's sorting and junk paths.

#include <cstdint>
#include <optional>
#include <string>

#include "common/MailRecords.h"

namespace transport {

// A folder a sorting rule sends a mail to.
struct SortTarget {
    int listId = 0;
    std::string folderPath;
    uint32_t sortFlagWord = 0; // 0x1 mark read on arrival, 0x2 delete on the server
};

inline constexpr uint32_t kSortMarkRead = 0x1;
inline constexpr uint32_t kSortDeleteOnServer = 0x2;

class ReceiveSeams {
public:
    virtual ~ReceiveSeams() = default;

    // Server-deletion mode: the session only deletes the mails queued for deletion on the server.
    virtual bool IsServerDeletionMode();
    // Takes `storedId` (the unique id as file names carry it) of `account` out of the deletion
    // queue; true when it was queued.
    virtual bool TakeFromDeletionQueue(int account, const std::string& storedId);
    // How many mails of `account` remain queued (and not yet asked for).
    virtual int CountQueuedDeletions(int account);
    // The server's answer to the DELE of a queued mail: accepted on "+OK".
    virtual void ServerDeletionAnswered(int account, const std::string& storedId, bool accepted);
    // The server's whole listing was seen (or it holds no mail): a queued mail it did not list is
    // not on it.
    virtual void ServerListingWalked(int account);
    // A server-deletion session ended; `committed` when the server confirmed the QUIT that makes
    // its deletions final.
    virtual void ServerDeletionSessionEnded(int account, bool committed);

    // The server-operations dialog's hold mark on `storedId`: the mail stays on the server unfetched.
    virtual bool IsHeldOnServer(int account, const std::string& storedId);

    // Remote switching by subject keywords, for a mail without body text; true when it switched
    // a folder, which marks the mail for deletion on the server.
    virtual bool ApplyRemoteSwitching(common::CMailHeader& header, int targetListId);
    // The sorting rules: the folder the mail goes to, or none.
    virtual std::optional<SortTarget> FindSortFolder(const common::CMailHeader& header, int account);
    // The junk tests: the reason code 1-6, or 0 for no junk.
    virtual int TestJunkMail(const common::CMailHeader& header, const std::string& body);
    // Marks the header when the account's own address is among the recipients.
    virtual void MarkOwnAddressRecipients(common::CMailHeader& header, int targetListId);
    // Queues the automatic forward of the mail by the forwarding settings of its list.
    virtual void QueueForward(const common::CMailHeader& header, int targetListId);
};

} // namespace transport
