#pragma once
// The mails of a POP3 session received in a row and not yet stored. Each arrives in its
// temporary file (a small one still held in memory), which is completed on a thread of its own
// while the session reads the next ones from the server;
// at the end of the batch the files are forced to disk together (one journal commit rather than
// one a mail) while other threads parse them. Naming the files and placing the mails stays with
// the session, in order, so a mail never counts as received before its bytes are on disk.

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
#include <thread>
#include <unordered_set>
#include <vector>

#include "common/MailRecords.h"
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
    };
    // A batch ends after this many mails or bytes, whichever comes first.
    static constexpr std::size_t kMaxMails = 64;
    static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

    ReceiveBatch(std::filesystem::path folder, MailWriteFn write);
    ~ReceiveBatch();
    ReceiveBatch(const ReceiveBatch&) = delete;
    ReceiveBatch& operator=(const ReceiveBatch&) = delete;

    // An empty temporary mail in the batch's folder, for a mail about to arrive.
    std::unique_ptr<ReceivedMailTemp> NewMail() const {
        return std::make_unique<ReceivedMailTemp>(m_folder, m_write);
    }
    // Hands over a received mail; its file is completed in the background.
    void Add(int number, std::string storedId, bool caseTwin, std::time_t receivedAt,
             std::unique_ptr<ReceivedMailTemp> temp);
    bool Contains(const std::string& storedId) const { return m_ids.count(storedId) != 0; }
    // True when a mail of the batch has the id in other letter case.
    bool ContainsCaseTwin(const std::string& storedId) const;
    bool Full() const { return m_count >= kMaxMails || m_bytes >= kMaxBytes; }
    bool Empty() const { return m_count == 0; }

    // Waits for the writes, forces the files to disk and parses them, and empties the batch.
    // Answers the mails in the order they were added, up to the first whose file could not be
    // written or forced to disk; then `error` holds the system's words for that failure (that
    // mail and the ones after it are dropped: they stay on the server).
    std::vector<Mail> Finish(std::string& error);

private:
    void WriteLoop();
    void ParseInParallel(std::vector<Mail>& mails);

    const std::filesystem::path m_folder;
    const MailWriteFn m_write;

    std::unordered_set<std::string> m_ids;
    std::unordered_set<std::string> m_foldedIds; // the ids in lower case
    std::size_t m_count = 0;
    std::size_t m_bytes = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Mail> m_queue; // waiting to be completed
    std::vector<Mail> m_done; // written (or failed), in order
    bool m_stopping = false;
    std::thread m_writer;
};

} // namespace transport
