#pragma once
// The body of one account's POP3 session in a receive run, entered after login and a STAT that
// found mail: the UIDL walk, the search for mails received before, fetching and storing each new
// mail, the steps it then meets (ReceiveSeams) and deletion on the server by the account's rules.
// A mail counts as received while a searched list has a row whose file name begins with its id.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/AccountRecords.h"
#include "transport/CPOP3.h"
#include "transport/ReceiveHost.h"
#include "transport/ReceiveSeams.h"
#include "transport/ReceivedMailIndex.h"
#include "transport/ReceivedMailStore.h"

namespace transport {

// Reads one UIDL line at `position` of `text`: blanks skipped, the message number (decimal), the
// rest of that word and the blanks after it skipped, then the unique id up to a blank, CR, LF or
// the end. A line without a blank after the number gives an empty id. Answers where it stopped.
std::size_t ParseUidlLine(std::size_t position, std::string_view text, std::string& uid, int& number);

// A mail the server confirmed to delete. POP3 deletes only when the session ends with QUIT, so
// its row is marked only after that: a run cut short before leaves the mail listed and unmarked,
// and it is found again instead of being fetched twice.
struct ServerDeletion {
    common::CMailHeader header; // a mail of this session, its path and flags as they stand
    int listId = 0;
    int row = -1;
    bool earlierMail = false; // a mail of an earlier run: `storedRow` names it
    StoredMailRow storedRow;
};

// The state a receive run keeps across its accounts.
struct ReceiveRunState {
    AccountOutcome account;                         // the account in hand
    std::vector<ServerDeletion> serverDeletions;    // of the session in hand, awaiting QUIT
    bool statusSwitch = true;                       // progress texts are written
    bool errorSwitch = true;                        // connection and protocol failures are reported
    common::SequenceCounter* twinCounter = nullptr; // the name counter ("SeqNo") of the file names
};

// Everything one session works with.
struct Pop3SessionContext {
    CPOP3& pop;
    ReceiveHost& host;
    ReceiveSeams& seams;
    const ReceiveRunSettings& settings;
    int account = 0;
    const std::atomic<int>& cancelState;
    ReceiveRunState& state;
    std::function<std::time_t()> clock;
    MailWriteFn write; // empty: plain writes
    // Shows a failure as the run shows message boxes and records it for the account.
    std::function<void(const std::string& text)> reportError;
    FolderSyncFn syncFolder; // empty: SyncMailFolder
};

// Runs the session body for `context.account` after its STAT reported `total` mails (the
// progress total). Counts go to context.state.account.counters.
void RunPop3Session(Pop3SessionContext& context, int total);

// After a QUIT the server confirmed: the rows of the mails it deleted get the deleted-on-the-server
// flag. The list is emptied.
void MarkServerDeletions(ReceiveHost& host, std::vector<ServerDeletion>& deletions);

} // namespace transport
