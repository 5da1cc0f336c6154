#pragma once
// What a POP3 session knows of the mails it received before: the rows of the stored lists that
// count as received (not deleted on the server, in the trash no deleted items), the mails the
// session stores itself, and whether an earlier copy of a mail is to be deleted on the server now.

#include <cstdint>
#include <ctime>
#include <deque>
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

// The received-mail memory of one session: the rows of the host's snapshot that count (not
// deleted on the server, in the trash no deleted items) and the mails this session stored.
class ReceivedMailIndex {
public:
    explicit ReceivedMailIndex(const std::vector<StoredMailRow>& rows);

    struct Match {
        const StoredMailRow* row = nullptr; // the first row with exactly this id; null: none
        bool caseTwin = false;              // a row's id equals it except for letter case
    };
    Match Find(const std::string& storedId) const;
    // A mail stored in this session.
    void Add(StoredMailRow row);

private:
    std::deque<StoredMailRow> m_rows; // stable addresses for the matches
    std::unordered_map<std::string, const StoredMailRow*> m_exact;
    std::unordered_set<std::string> m_folded; // ids with ASCII letters in lower case
};

// What the search for an earlier copy of a mail found.
struct ReceivedMailMatch {
    bool found = false;
    bool caseTwin = false;
    bool deleteNow = false; // delete it on the server now (junk rule or keep days)
    StoredMailRow row;
};

// Searches the memory for `storedId` (an encoded id) of `account`.
ReceivedMailMatch FindReceivedMail(const ReceivedMailIndex& index, const std::string& storedId,
                                   const common::CMailAccount& account, uint32_t junkFlagWord,
                                   long long nowMinutes);

} // namespace transport
