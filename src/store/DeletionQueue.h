#pragma once
// The mails deleted for good that are still to be deleted on their POP3 servers. Each waits in
// a hold folder of the data folder until its server has accepted the DELE and the QUIT that
// makes it final; only then is its file removed. The queue is kept in a file beside the hold
// folder, so a run that ends (or a session that fails) leaves it for the next try, and a
// receive counts the held mails as received, so none is fetched again meanwhile.
// Safe to use from the receive worker and the user-interface thread at once.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

inline constexpr const char* kDeletionQueueFileName = "SrvDelete.txt";
inline constexpr const char* kDeletionHoldFolderName = "SrvDelete";

struct QueuedDeletion {
    int account = 0;
    std::string key;            // the server's id as the file name carries it
    std::filesystem::path held; // the mail file in the hold folder
    bool inSession = false;     // queued before the session in hand began
    bool asked = false;         // the session in hand sent its DELE
    bool accepted = false;      // and the server answered it with +OK
};

class DeletionQueue {
public:
    // The queue of a data folder; Load reads what an earlier run left.
    explicit DeletionQueue(std::filesystem::path dataFolder);

    // The key of a stored mail: its file name without the last 15 characters (the two-character
    // counter, "_", the eight flag digits and ".eml"); "" for a shorter name.
    static std::string KeyOf(std::string_view fileName);

    // Reads the queue file; entries whose held file is gone are dropped.
    void Load();
    // Moves `mailPath` into the hold folder and queues it for `account`'s server. False (the file
    // untouched) when the name carries no key, the account is out of range or the move failed.
    bool Hold(const std::filesystem::path& mailPath, int account);

    // The start of `account`'s session: only the mails queued by now can be judged by its listing.
    void BeginSession(int account);
    // The session side. Take: true when a mail of `account` with that key waits and was not yet
    // asked for in this session (it is marked asked). Answered: the server's answer to its DELE.
    bool Take(int account, const std::string& key);
    void Answered(int account, const std::string& key, bool accepted);
    // Entries of `account` not asked for yet in this session.
    int CountWaiting(int account) const;

    // The end of `account`'s session. Committed (the QUIT was confirmed): the accepted mails are
    // deleted for good; with `listingWalked` the ones the server did not list are too (the server
    // has none of them), but only those queued before the session began: a mail held while the
    // listing was read may have been passed over. Not committed: every entry stays for the next run.
    void FinishSession(int account, bool committed, bool listingWalked);
    // Deletes the held files of `account` and forgets them: the account is not to be contacted.
    void Drop(int account);

    std::vector<int> Accounts() const;
    std::vector<QueuedDeletion> Entries() const;
    bool Empty() const;
    std::filesystem::path holdFolder() const { return m_dataFolder / kDeletionHoldFolderName; }

private:
    bool SaveLocked() const;
    void RemoveHeldLocked(const QueuedDeletion& entry);

    std::filesystem::path m_dataFolder;
    mutable std::mutex m_mutex;
    std::vector<QueuedDeletion> m_entries;
};

} // namespace store
