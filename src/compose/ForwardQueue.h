#pragma once
// Sending the items of the unsent folder ("Resv") without a window: the queued automatic
// forwards ("N..." records) after a receive run, and the held mails ("A..." records) on the
// user's command. Runs on any thread; what the main window must update afterwards (lists, the
// forwarded marks of the received mails, the status line) comes back in the result.

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/AccountRecords.h"
#include "common/MailRecords.h"
#include "compose/SendService.h"

namespace compose {

// What the walks need.
struct QueueEnvironment {
    std::filesystem::path dataFolder;
    common::AccountTable accounts;
    OutgoingMailSettings mail;
    int tlsPort = 465;
    std::chrono::milliseconds connectionTimeout{0};
    transport::SendServerHost* host = nullptr;
    bool keepSentRecords = true; // a sent item leaves its record in the sent folder ("Send")
    // The walk stops before the next item when this reads 2 (a stop was asked for).
    const std::atomic<int>* stop = nullptr;
    SendStatus status;
    SendCancel* cancel = nullptr;
    // Sends one built record; empty: SendMailItem through `host`.
    std::function<SendResult(const common::SendItemRecord&, const SendEnvironment&)> send;
    // Deletes a sent item's record; empty: the file system. False when the record stays.
    std::function<bool(const std::filesystem::path&)> removeRecord;
    // A held mail failed and others remain: true goes on with them. Empty: go on.
    std::function<bool(const std::string& errorText)> continueAfterFailure;
};

// One item sent.
struct StoredSendResult {
    bool success = false;
    std::string errorText;
    std::string mailFile;   // the received mail a forward was made of
    std::string webAddress; // of a cut forward's web copy
    std::string sentRecord; // the record written into the sent folder
};

// Sends the item of `recordPath` (`forward`: as an automatic forward, which carries the
// "Auto-Submitted" mark and goes unwrapped). On success its sent record is written, a draft it
// came from and its unchanged copy are deleted; the item's own record is left to the caller.
StoredSendResult SendStoredMail(const std::filesystem::path& recordPath, bool forward,
                                const QueueEnvironment& env);

// Forwards that went out but whose record could not be deleted: they are never sent again.
class SentItemMemory {
public:
    bool Contains(const std::string& path) const;
    void Add(const std::string& path);
    void Remove(const std::string& path);

private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_paths;
};

// What a walk came to.
struct QueueRunResult {
    int sent = 0;
    std::vector<std::string> removedItems;                     // records no longer in the unsent folder
    std::vector<std::string> forwardedMails;                   // received mails to mark as forwarded
    std::vector<std::string> sentRecords;                      // new records of the sent folder
    std::vector<std::pair<std::string, std::string>> failures; // record and error text
    int webCopiesNotUploaded = 0;
    bool stopped = false;
};

// The records of the unsent folder whose names begin with `letter` ('N' forwards, 'A' held
// mails), in name order.
std::vector<std::filesystem::path> ListUnsentItems(const std::filesystem::path& dataFolder, char letter);
int CountHeldMails(const std::filesystem::path& dataFolder);

// Sends the queued forwards in order. A forward that fails stays queued with its error in the
// result and ends the walk; the ones after it stay queued too.
QueueRunResult SendQueuedForwardMails(const QueueEnvironment& env, SentItemMemory& memory);

// Sends the given items of the unsent folder (held mails, or the rows the user selected whatever
// their letter). A failure asks `continueAfterFailure` while other items remain.
QueueRunResult SendHeldMails(const std::vector<std::filesystem::path>& items, const QueueEnvironment& env,
                             SentItemMemory& memory);

} // namespace compose
