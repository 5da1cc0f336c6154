#pragma once
// The main window's answers to the steps a received mail meets. The server-deletion queue: in
// server-deletion mode the session deletes only the queued mails, and what the server did with
// them is kept until the session's end decides which held files may go. The incoming rules
// (remote switching, sorting, junk tests, own-address marks) come from the run's RuleSeams, made
// on the user-interface thread before each run starts. Called from the receive worker.

#include <atomic>
#include <functional>
#include <memory>

#include "store/DeletionQueue.h"
#include "transport/ReceiveSeams.h"
#include "transport/RuleSeams.h"

namespace mainwnd {

class MainReceiveSeams : public transport::ReceiveSeams {
public:
    explicit MainReceiveSeams(store::DeletionQueue& queue) : m_queue(queue) {}

    // Switched on around a server-deletion session of `account`; the outcome flags start clear.
    void BeginDeletionSession(int account);
    void EndDeletionSession() { m_deletionMode = false; }
    bool committed() const { return m_committed; }
    bool listingWalked() const { return m_listingWalked; }

    bool IsServerDeletionMode() override { return m_deletionMode; }
    bool TakeFromDeletionQueue(int account, const std::string& storedId) override;
    int CountQueuedDeletions(int account) override;
    void ServerDeletionAnswered(int account, const std::string& storedId, bool accepted) override;
    void ServerListingWalked(int account) override;
    void ServerDeletionSessionEnded(int account, bool committed) override;

    // The rules of the next run; set only while no run is under way.
    void SetRules(std::unique_ptr<transport::RuleSeams> rules) { m_rules = std::move(rules); }

    bool ApplyRemoteSwitching(common::CMailHeader& header, int targetListId) override;
    std::optional<transport::SortTarget> FindSortFolder(const common::CMailHeader& header,
                                                        int account) override;
    int TestJunkMail(const common::CMailHeader& header, const std::string& body) override;
    void MarkOwnAddressRecipients(common::CMailHeader& header, int targetListId) override;
    bool IsHeldOnServer(int account, const std::string& storedId) override;

    // The forward builder of the next run; set only while no run is under way.
    void SetForwarder(std::function<void(const common::CMailHeader&, int)> forwarder) {
        m_forwarder = std::move(forwarder);
    }
    void QueueForward(const common::CMailHeader& header, int targetListId) override;

private:
    std::unique_ptr<transport::RuleSeams> m_rules;
    std::function<void(const common::CMailHeader&, int)> m_forwarder;
    store::DeletionQueue& m_queue;
    std::atomic<bool> m_deletionMode{false};
    std::atomic<int> m_account{-1};
    std::atomic<bool> m_committed{false};
    std::atomic<bool> m_listingWalked{false};
};

} // namespace mainwnd
