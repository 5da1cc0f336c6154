#pragma once
// What the receive run needs of the program around it. The run is plain C++ on a worker thread;
// the host is the main window (or velm-tool), which owns the lists, the settings and every
// window. In the program each call that touches rows or widgets is a blocking queued call onto
// the user-interface thread, so the worker never touches a list pane itself.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "common/MailRecords.h"
#include "common/SecretBox.h"

namespace transport {

// The owner of a stored mail that its place does not tell: a folder of no account (a user or an
// outside folder) or the trash of one.
inline constexpr int kUnknownMailAccount = -1;

// One row of a searched list that names a received mail.
struct StoredMailRow {
    int listId = 0;
    std::string filePath; // full path of the row's file
    uint32_t flags = 0;   // the row's mail flags word
    std::string storedId; // the unique-id part of the file name
    std::string date;     // the list-form date the keep-days rule ages the row by
    // The account slot the mail was received from, as its place tells: the account's receive
    // folders and their trash and junk mirrors name it; kUnknownMailAccount elsewhere.
    int account = kUnknownMailAccount;
};

// The received-mail memory of one account at the start of its session: every row the search for
// earlier mails looks at, in search order (rows of other accounts left out).
struct ReceivedMailSnapshot {
    int receiveListId = 0;     // the account's top-level receive folder; 0: it has none
    std::string receiveFolder; // that folder's path
    std::vector<StoredMailRow> rows;
};

// How the password prompt was closed.
struct PasswordAnswer {
    enum Choice {
        kConfirmed, // OK with `password`
        kAborted,   // the prompt's abort choice: the run ends
        kClosed,    // closed otherwise: the session goes on without a password
    };
    Choice choice = kClosed;
    std::string password;
    bool store = false; // the check box that keeps the password in the settings was ticked
};

// What the window shows while the run decides what to report.
struct WindowLook {
    bool minimised = false;
    bool inTray = false;
    bool webMailView = false; // view kind 9
};

// Kinds of message box; every box carries the product name as caption.
enum class MessageKind { kInformation, kWarning, kError };

// The counters of one run (or of one account, for velm-tool and the reports).
struct ReceiveCounters {
    int accountsConnected = 0;
    int serverMails = 0;     // the STAT count of the account in hand
    int64_t serverBytes = 0; // its total size
    int fetched = 0;
    int64_t fetchedBytes = 0; // the stored files' sizes
    int held = 0;
    int junk = 0;
    int markedRead = 0;
};

// What one account's receive came to.
struct AccountOutcome {
    bool connected = false;
    bool failed = false;   // a failure stopped it: no connection, a protocol or file error
    std::string errorText; // the last failure's message
    ReceiveCounters counters;
};

// What the end of a run shows.
struct ReceiveRunEnd {
    std::string resultText;
    ReceiveCounters counters;
    bool cancelled = false;
    int newMailsAdded = 0;       // added to the unseen-new-mail count
    bool newMailArrived = false; // fetched mail that is not junk: the new-mail sound may play
};

// The state of the program that a receive reads, copied on the user-interface thread.
struct ReceiveRunSettings {
    common::AccountTable accounts;
    std::vector<int> receiveOrder; // the accounts an all-accounts run visits, in folder order
    uint32_t junkFlagWord = 0;     // the junk rules' flag word ("SpamFlag")
    std::filesystem::path mailRoot;
    // Set while mail files are stored sealed (option "メールファイルを暗号化する"): the key
    // received mails are sealed with. It outlives the run.
    const common::SecretBox* sealWith = nullptr;
};

// Junk flag bits that the receive run reads.
inline constexpr uint32_t kJunkMarkRead = 0x1000;
inline constexpr uint32_t kJunkDeleteOnServer = 0x2000;

class ReceiveHost {
public:
    virtual ~ReceiveHost() = default;

    // The accounts and options as they are now.
    virtual ReceiveRunSettings GetRunSettings() = 0;
    virtual WindowLook GetWindowLook() = 0;

    // Start of a run: timer 2 stopped, the log started when asked for, the progress bar at 0 and
    // shown, the receiving look (button caption, tray or window icon).
    virtual void BeginRun() {}
    // End of a run while it still counts as busy: the result text, button caption, tray and
    // window icons, status counts, new-mail sound, tree counts, queued forwards.
    virtual void FinishRun(const ReceiveRunEnd& end) = 0;
    // After the busy flags are cleared: timer 2 armed again when periodic receiving is on, the
    // progress bar hidden, a log started at the beginning ended and shown.
    virtual void RunEnded() {}

    // Status line 1009.
    virtual void SetStatusText(const std::string& text) = 0;
    // The progress text and bar (percent 0-100, -1: leave the bar); nothing while the window is
    // in the tray or shows web mail.
    virtual void ShowProgress(const std::string& text, int percent) = 0;
    // The progress bar alone (percent 0-100): the status line keeps its text. Nothing while the
    // window is in the tray or shows web mail.
    virtual void ShowProgressBar(int /*percent*/) {}
    // A message box.
    virtual void ShowMessage(MessageKind kind, const std::string& text) = 0;
    // The OK/Cancel question after a failed connection; true for OK.
    virtual bool AskToContinue(const std::string& text) = 0;
    // The POP password prompt for `server`; `iconic` when the window is minimised or in the tray.
    virtual PasswordAnswer AskPassword(const std::string& server, bool iconic) = 0;
    // Keeps `password` as the account's stored POP password and saves the settings.
    virtual void StorePopPassword(int account, const std::string& password) = 0;

    // The rows that name received mails, for `account`'s session.
    virtual ReceivedMailSnapshot TakeReceivedMailSnapshot(int account) = 0;
    // Adds the mail's row to list `listId` (the file's times set to now first) and answers its row.
    virtual int AddReceivedMailRow(common::CMailHeader& header, int listId) = 0;
    // Renames the mail file with the flag digits of `mask` from the header, and its row follows.
    // `row` is where the row was added; rows may have moved since, so the row is the one that
    // names header.filePath. False when the rename failed (file, header and row unchanged).
    virtual bool RenameMailFlags(common::CMailHeader& header, int listId, int row, uint32_t mask) = 0;
    // Gives the row that names `row.filePath` the deleted-on-the-server flag (file name and row).
    virtual bool MarkDeletedOnServer(const StoredMailRow& row) = 0;

    // One account's receive ended (button bar and folder tree repainted in the program).
    virtual void AccountFinished(int account, const AccountOutcome& outcome) {
        (void)account;
        (void)outcome;
    }
    // The session's first mail that stays in the receive folder arrived (the tree is repainted).
    virtual void NewMailInReceiveFolder() {}
    // A mail arrived unread (button 1026 "next unread" enabled).
    virtual void UnreadMailArrived() {}
};

} // namespace transport
