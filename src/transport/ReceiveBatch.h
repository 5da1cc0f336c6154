#pragma once
// The mails of a POP3 session received in a row and not yet stored. Each arrives in its
// temporary file, written as it is handed over; a pool of threads parses the mails and forces
// their files to disk while the session reads the next ones from the server; forcing many files
// at once from several threads lets the file system commit them together. Naming the files and
// placing the mails stays with the session, in order, so a mail never counts as received before
// its bytes are on disk.

#include <condition_variable>
#include <cstddef>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/MailRecords.h"
#include "common/SecretBox.h"
#include "platform/WorkerThreads.h"
#include "transport/ReceivedMailStore.h"

namespace transport {

class ReceiveBatch {
public:
    // One mail of the batch.
    struct Mail {
        int number = 0; // its message number in the session
        std::string storedId;
        bool caseTwin = false;
        std::time_t receivedAt = 0;
        std::unique_ptr<ReceivedMailTemp> temp;
        common::CMailHeader header; // the parse's (filePath: the temporary file)
        std::string body;
        bool processed = false; // its background work is done
    };
    // A batch is full at this many mails or bytes not yet taken, whichever comes first.
    static constexpr std::size_t kMaxMails = 64;
    static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

    // With `sealWith` each mail is sealed once parsed, before it is forced to disk and named, and
    // its header carries the sealed flag; a mail that cannot be sealed (no key) stays plain.
    ReceiveBatch(std::filesystem::path folder, MailWriteFn write,
                 const common::SecretBox* sealWith = nullptr);
    ~ReceiveBatch();
    ReceiveBatch(const ReceiveBatch&) = delete;
    ReceiveBatch& operator=(const ReceiveBatch&) = delete;

    // An empty temporary mail in the batch's folder, for a mail about to arrive.
    std::unique_ptr<ReceivedMailTemp> NewMail() const {
        return std::make_unique<ReceivedMailTemp>(m_folder, m_write);
    }
    // Hands over a received mail: its file is completed now, then parsed and forced to disk in
    // the background.
    void Add(int number, std::string storedId, bool caseTwin, std::time_t receivedAt,
             std::unique_ptr<ReceivedMailTemp> temp);
    bool Contains(const std::string& storedId) const { return m_ids.count(storedId) != 0; }
    // True when a mail of the batch has the id in other letter case.
    bool ContainsCaseTwin(const std::string& storedId) const;
    bool Full() const { return m_count >= kMaxMails || m_bytes >= kMaxBytes; }
    bool Empty() const { return m_count == 0; }

    // Takes the mails at the front of the batch whose background work is done, in the order
    // they were added: all of them (waiting for each) when `all`, else at least one. The mails
    // stop before the first whose file could not be written or forced to disk; then `error`
    // holds the system's words for that failure, and that mail and all after it are dropped
    // (they stay on the server).
    std::vector<Mail> Take(bool all, std::string& error);

private:
    void WorkLoop();
    void Process(Mail& mail) const;

    const std::filesystem::path m_folder;
    const MailWriteFn m_write;
    const common::SecretBox* const m_sealWith;

    std::unordered_set<std::string> m_ids;
    std::unordered_multiset<std::string> m_foldedIds; // the ids in lower case
    std::size_t m_count = 0;
    std::size_t m_bytes = 0;

    std::mutex m_mutex;
    // Two conditions, so that a new mail wakes one idle worker and a finished one wakes only the
    // session: waking every thread for each mail costs more system time than the mail's own work.
    std::condition_variable m_workAdded;
    std::condition_variable m_workDone;
    std::deque<Mail> m_mails;        // not yet taken, in the order added (kept in place)
    std::size_t m_nextToProcess = 0; // the first of m_mails no worker has started on
    bool m_stopping = false;
    bool m_workersStarted = false;
    platform::WorkerGroup m_workers; // started with the first mail
};

} // namespace transport
