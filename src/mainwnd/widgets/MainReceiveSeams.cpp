/*
 * Answers the receive run's per-mail questions: the server-deletion queue for one account at a
 * time, and the mail rules and forwarding when they are present. BeginDeletionSession picks the
 * account and resets the session flags; queue calls for any other account, or before any session
 * has begun, take nothing and count zero. Rule questions answer false, nothing or 0 when m_rules
 * is null, and forwarding does nothing without a forwarder.
 */
#include "mainwnd/widgets/MainReceiveSeams.h"

namespace mainwnd {

void MainReceiveSeams::BeginDeletionSession(int account) {
    m_account = account;
    m_committed = false;
    m_listingWalked = false;
    m_queue.BeginSession(account);
    m_deletionMode = true;
}

bool MainReceiveSeams::TakeFromDeletionQueue(int account, const std::string& storedId) {
    return m_deletionMode && account == m_account && m_queue.Take(account, storedId);
}

int MainReceiveSeams::CountQueuedDeletions(int account) {
    return m_deletionMode && account == m_account ? m_queue.CountWaiting(account) : 0;
}

// Answers, the listing walk and the session's end are recorded only for the session's account,
// whether or not deletion mode is on.
void MainReceiveSeams::ServerDeletionAnswered(int account, const std::string& storedId, bool accepted) {
    if (account == m_account)
        m_queue.Answered(account, storedId, accepted);
}

void MainReceiveSeams::ServerListingWalked(int account) {
    if (account == m_account)
        m_listingWalked = true;
}

void MainReceiveSeams::ServerDeletionSessionEnded(int account, bool committed) {
    if (account == m_account)
        m_committed = committed;
}

bool MainReceiveSeams::ApplyRemoteSwitching(common::CMailHeader& header, int targetListId) {
    return m_rules && m_rules->ApplyRemoteSwitching(header, targetListId);
}

std::optional<transport::SortTarget> MainReceiveSeams::FindSortFolder(const common::CMailHeader& header,
                                                                      int account) {
    return m_rules ? m_rules->FindSortFolder(header, account) : std::nullopt;
}

int MainReceiveSeams::TestJunkMail(const common::CMailHeader& header, const std::string& body) {
    return m_rules ? m_rules->TestJunkMail(header, body) : 0;
}

void MainReceiveSeams::MarkOwnAddressRecipients(common::CMailHeader& header, int targetListId) {
    if (m_rules)
        m_rules->MarkOwnAddressRecipients(header, targetListId);
}

bool MainReceiveSeams::IsHeldOnServer(int account, const std::string& storedId) {
    return m_rules && m_rules->IsHeldOnServer(account, storedId);
}

void MainReceiveSeams::QueueForward(const common::CMailHeader& header, int targetListId) {
    if (m_forwarder)
        m_forwarder(header, targetListId);
}

} // namespace mainwnd
