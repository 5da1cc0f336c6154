/*
 * Builds one account's memory of received mails from the stored rows and answers whether a server
 * id was received before and whether that earlier copy is due for deletion on the server. The
 * constructor filters the host's rows and hands the ones that count to Insert, which keeps them in
 * a deque and maps each id to its row. Find tries an exact lookup first and, on a miss, a
 * lower-case set built on demand that can only report a case twin. FindReceivedMail adds the
 * account's keep rules, comparing dates on the minute scale of list dates.
 */
#include "transport/ReceivedMailIndex.h"

#include <cstdio>
#include <utility>

#include "common/MailDate.h"
#include "common/MailItem.h"
#include "common/TextUtil.h"
#include "store/ListIds.h"

namespace transport {

namespace {

constexpr uint32_t kTrashItemOrigins = 0x530000; // trash rows of deleted items, not received mails

} // namespace

// Going through the list-date text puts now and a row's date on the same minute scale; when
// localtime_r fails, the empty date is handed on as it is.
long long LocalTimeToListMinutes(std::time_t when) {
    return common::ListDateToMinutes(LocalTimeToListDate(when));
}

std::string LocalTimeToListDate(std::time_t when) {
    std::tm local{};
    // localtime_r fills a tm the caller owns, so sessions on several threads can convert at once.
    if (!localtime_r(&when, &local))
        return {};
    char text[64];
    // Month comes before day; tm_mon counts from 0 and tm_year from 1900, so both are corrected
    // here.
    std::snprintf(text, sizeof text, "%02d:%02d %02d/%02d/%04d", local.tm_hour, local.tm_min,
                  local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return text;
}

bool IsPastServerKeepDays(const common::CMailAccount& account, std::string_view rowDate,
                          long long nowMinutes) {
    // "Delete after receiving" decides on its own: every earlier copy is due at once, whatever its
    // date.
    if (account.options & common::kAccountDeleteReceived)
        return true;
    if (!(account.options & common::kAccountKeepDays))
        return false;
    // Strictly greater than: with SvrDelDay 3, a row exactly 4320 minutes old is kept and one 4321
    // minutes old is due.
    return nowMinutes - common::ListDateToMinutes(rowDate) >
           static_cast<long long>(account.serverDeleteDays) * 1440;
}

ReceivedMailIndex::ReceivedMailIndex(std::vector<StoredMailRow> rows, int account) : m_account(account) {
    // The filtered rows can only be fewer, so the full count is an upper bound.
    m_exact.reserve(rows.size());
    for (StoredMailRow& row : rows) {
        if (row.flags & common::kMailFlagDeletedOnServer)
            continue;
        if (row.listId == store::kTrashListId && (row.flags & kTrashItemOrigins))
            continue;
        if (row.filePath.empty())
            continue;
        // A row whose account is unknown is kept, so a mail the user filed away still counts as
        // received.
        if (row.account != kUnknownMailAccount && row.account != account)
            continue;
        Insert(std::move(row));
    }
}

void ReceivedMailIndex::Add(StoredMailRow row) {
    // Stamping the index's account makes a mail stored in this session the account's own, so it
    // can be deleted on the server later.
    row.account = m_account;
    Insert(std::move(row));
}

void ReceivedMailIndex::Insert(StoredMailRow row) {
    // A deque never moves its elements on push_back, so the string_view key into the id and the
    // row pointer stay valid.
    m_rows.push_back(std::move(row));
    const StoredMailRow& added = m_rows.back();
    auto [it, inserted] = m_exact.try_emplace(added.storedId, &added);
    // The account's own row wins over one whose account is unknown, so its rules apply to it.
    if (!inserted && it->second->account != m_account && added.account == m_account)
        it->second = &added;
    // Once the folded set exists it must be kept current, or a later miss would overlook a case
    // twin of a mail stored in this session.
    if (m_folded)
        m_folded->insert(common::LowerCaseDbcs(added.storedId));
}

ReceivedMailIndex::Match ReceivedMailIndex::Find(const std::string& storedId) const {
    Match match;
    if (auto it = m_exact.find(storedId); it != m_exact.end()) {
        match.row = it->second;
        return match;
    }
    if (!m_folded) {
        m_folded.emplace();
        m_folded->reserve(m_rows.size());
        for (const StoredMailRow& row : m_rows)
            m_folded->insert(common::LowerCaseDbcs(row.storedId));
    }
    // Example: stored "AbC", asked "abc": the exact lookup misses, both fold to "abc", so caseTwin
    // is true and row stays null.
    match.caseTwin = m_folded->count(common::LowerCaseDbcs(storedId)) != 0;
    return match;
}

ReceivedMailMatch FindReceivedMail(const ReceivedMailIndex& index, const std::string& storedId,
                                   const common::CMailAccount& account, uint32_t junkFlagWord,
                                   long long nowMinutes) {
    ReceivedMailMatch result;
    const ReceivedMailIndex::Match match = index.Find(storedId);
    result.caseTwin = match.caseTwin;
    if (!match.row)
        return result;
    result.found = true;
    result.row = match.row;
    // A delete on the server goes only for a mail this account stored.
    result.deleteNow = match.row->account == index.account() &&
                       ((match.row->listId == store::kJunkListId && (junkFlagWord & kJunkDeleteOnServer)) ||
                        IsPastServerKeepDays(account, match.row->date, nowMinutes));
    return result;
}

} // namespace transport
