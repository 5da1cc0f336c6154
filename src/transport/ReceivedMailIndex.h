#pragma once
// What a POP3 session knows of the mails it received before: the rows of the stored lists that
// count as received (not deleted on the server, in the trash no deleted items), the mails the
// session stores itself, and whether an earlier copy of a mail is to be deleted on the server now.

#include <cstdint>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/AccountRecords.h"
#include "transport/ReceiveHost.h"

namespace transport {

// A local time in the minute scale of list dates (ListDateToMinutes).
long long LocalTimeToListMinutes(std::time_t when);
// A local time as a list date "hh:mm mm/dd/yyyy".
std::string LocalTimeToListDate(std::time_t when);

// True when a mail received earlier is to be deleted on the server now: always with "delete after
// receiving" (0x2); with "delete after N days" (0x8) when the row's date lies more than SvrDelDay
// days before `nowMinutes`.
bool IsPastServerKeepDays(const common::CMailAccount& account, std::string_view rowDate,
                          long long nowMinutes);

// The received-mail memory of one account's session: the rows of the host's snapshot that count
// (not deleted on the server, in the trash no deleted items, not another account's) and the mails
// this session stored. A mail counts as received for the account only when it was stored from
// it; a row whose place names no account counts too, as a mail the user filed away, but it is
// never the account's own (so never deleted on the server for it).
class ReceivedMailIndex {
public:
    ReceivedMailIndex(std::vector<StoredMailRow> rows, int account);
    // Its keys point into its own rows.
    ReceivedMailIndex(const ReceivedMailIndex&) = delete;
    ReceivedMailIndex& operator=(const ReceivedMailIndex&) = delete;

    struct Match {
        // The row with exactly this id, the account's own first; null: none.
        const StoredMailRow* row = nullptr;
        bool caseTwin = false; // a row's id equals it except for letter case
    };
    Match Find(const std::string& storedId) const;
    // A mail this session stored (from the index's account).
    void Add(StoredMailRow row);
    int account() const { return m_account; }

private:
    void Insert(StoredMailRow row);

    int m_account;
    std::deque<StoredMailRow> m_rows; // stable addresses for the matches and the keys
    std::unordered_map<std::string_view, const StoredMailRow*> m_exact; // keys: the rows' ids
    // The ids with ASCII letters in lower case, made when an id is first not found: a receive
    // with nothing new never needs them.
    mutable std::optional<std::unordered_set<std::string>> m_folded;
};

// What the search for an earlier copy of a mail found.
struct ReceivedMailMatch {
    bool found = false;
    bool caseTwin = false;
    // Delete it on the server now (junk rule or keep days); only for a mail the account stored.
    bool deleteNow = false;
    const StoredMailRow* row = nullptr; // the index's own, valid as long as the index
};

// Searches the memory for `storedId` (an encoded id) of `account`, the index's account.
ReceivedMailMatch FindReceivedMail(const ReceivedMailIndex& index, const std::string& storedId,
                                   const common::CMailAccount& account, uint32_t junkFlagWord,
                                   long long nowMinutes);

} // namespace transport
