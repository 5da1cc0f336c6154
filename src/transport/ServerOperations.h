#pragma once
// The operations of the server-operations dialog on the mails that stay on an account's POP3
// server: listing them (mails received already with their local header, the others by unique id
// and size), fetching the header of mails not yet received, fetching one mail for viewing,
// deleting mails on the server and the hold marks that keep a mail there unfetched. Each run of
// an operation is one POP3 session. Plain C++: the dialog shows the rows and answers the
// questions through a ServerOperationsHost; listing and header fetching run on a worker.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/AccountRecords.h"
#include "platform/Connection.h"
#include "transport/CPOP3.h"
#include "transport/ReceiveHost.h"
#include "transport/TypedPasswords.h"

namespace transport {

// Row flags besides a received mail's own state flags.
inline constexpr uint32_t kServerRowHeaderFetched = 0x4; // the header is in a work file
inline constexpr uint32_t kServerRowNotReceived = 0x2000000;
inline constexpr uint32_t kServerRowHeld = 0x8000000;
// Row images of the main window's mail image list.
inline constexpr int kServerImageReceived = 0;
inline constexpr int kServerImageNotReceived = 5;
inline constexpr int kServerImageHeld = 20;
// The date text of a mail not received.
inline constexpr const char* kNotReceivedDateText = "未受信メール";

struct ServerRow {
    int number = 0; // the row number at insertion; the row's key
    int account = 0;
    std::string accountName;
    std::string date;    // list form; kNotReceivedDateText for a mail not received
    std::string address; // the sender's; the id for a mail not received (until its header came)
    std::string senderName;
    std::string subject;
    int64_t size = -1; // -1: the server gave none
    std::string filePath;
    uint32_t flags = 0;
    std::string uid; // cut at its first "."
    int image = kServerImageReceived;

    bool NotReceived() const { return (flags & kServerRowNotReceived) != 0; }
    bool Held() const { return (flags & kServerRowHeld) != 0; }
    bool HeaderFetched() const { return (flags & kServerRowHeaderFetched) != 0; }
};

enum class ServerOperation { kList = 0, kDelete = 1, kView = 2, kHeaders = 3 };

// The worker state the loops read.
enum ServerWorkerState { kServerIdle = 0, kServerRunning = 1, kServerStop = 2, kServerCancel = 3 };

class ServerOperationsHost {
public:
    virtual ~ServerOperationsHost() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void ShowMessage(MessageKind kind, const std::string& text) = 0;
    // The OK/Cancel question after a failed connection; true for OK.
    virtual bool AskToContinue(const std::string& text) = 0;
    virtual PasswordAnswer AskPassword(const std::string& server) = 0;
    virtual void StorePopPassword(int account, const std::string& password) = 0;
    // The rows that name received mails of `account` (as a receive session sees them).
    virtual ReceivedMailSnapshot TakeReceivedMailSnapshot(int account) = 0;
    // The rows changed (added, filled or removed): the view reads Rows() again.
    virtual void RowsChanged() {}
    // Before deleting mail `rowNumber`, not received and its header not fetched: true to go on.
    // False ends the whole delete.
    virtual bool ConfirmDeleteNotReceived(int rowNumber) = 0;
    // True when the run asked to cancel deletions (the main window's receive-cancel flag).
    virtual bool DeleteCancelled() { return false; }
};

struct ServerOperationsSettings {
    common::AccountTable accounts;
    std::filesystem::path dataFolder;
    std::filesystem::path workFolder;              // the header and view work files
    platform::ConnectionFactory connectionFactory; // empty: real connections
    int tlsPort = 995;
    std::chrono::milliseconds commandTime{0}; // 0: CPOP3's own
};

class ServerOperations {
public:
    ServerOperations(ServerOperationsHost& host, ServerOperationsSettings settings,
                     TypedPasswords* typedPasswords = nullptr);
    ~ServerOperations();
    ServerOperations(const ServerOperations&) = delete;
    ServerOperations& operator=(const ServerOperations&) = delete;

    // One POP3 session of `account` running `operation`; 0 when the user chose to stop, else 1.
    int RunAccountOperation(int account, bool askToContinue, ServerOperation operation);

    // The listing worker's body: `accountPlusOne` 0 lists every receiving account, else one.
    void ListAccounts(int accountPlusOne);
    // The header fetch worker's body: accounts of pending rows in turn. An account whose session
    // fetched nothing is not tried again in this run.
    void FetchPendingHeaders();
    // Rows not received and not on hold (the question after a listing counts them).
    int CountPendingRows() const;

    // On the dialog's thread: deletes the selected rows on their servers, one session an account.
    // False when nothing selected was processed.
    bool DeleteSelected();
    // True when the last delete ended early: the user cancelled its question or the server refused.
    bool DeleteStopped() const { return m_deleteStopped; }
    // On the dialog's thread: fetches the first selected row (not received) into the work file
    // "Tempd.txt" and answers its path; empty on failure.
    std::filesystem::path RetrieveForView();
    // Holds or releases the selected rows (the first decides); the number changed and whether
    // they were held. 0 when no selected row can be held.
    int ToggleHold(bool& held);

    std::vector<ServerRow> Rows() const;
    void SetSelected(const std::set<int>& numbers);
    std::atomic<int>& workerState() { return m_workerState; }
    // The hold mark of `uid` for `accountName` (0 release, 1 hold, 2 query).
    bool WriteCacheEntry(std::string_view accountName, std::string_view uid, int mode) const;
    // Deletes the header work files of the rows; the dialog's end.
    void RemoveWorkFiles();

private:
    struct UidLine {
        int number = 0;
        std::string uid;      // cut
        std::string storedId; // the whole id as mail file names carry it
    };
    bool ReadUidl(CPOP3& pop, std::vector<UidLine>& lines);
    bool FetchList(CPOP3& pop, int account, int total);
    bool FetchHeaders(CPOP3& pop, int account);
    bool DeleteOnServer(CPOP3& pop, int account);
    bool RetrieveViewMail(CPOP3& pop, int account);
    // The mail `number` by `command` ("TOP n 0" or "RETR n") into `path`; 1 done, 0 refused, -1 failed.
    int FetchToFile(CPOP3& pop, const std::string& command, int64_t size, const std::filesystem::path& path);
    void RemoveStaleMarkers(int account);
    std::filesystem::path NextHeaderWorkFile() const;
    void Changed() { m_host.RowsChanged(); }
    bool Stopping() const { return m_workerState.load() >= kServerStop; }

    ServerOperationsHost& m_host;
    ServerOperationsSettings m_settings;
    TypedPasswords m_ownTypedPasswords;
    TypedPasswords& m_typedPasswords;
    std::atomic<int> m_workerState{kServerIdle};
    mutable std::mutex m_rowsMutex;
    std::vector<ServerRow> m_rows;
    int m_nextNumber = 1;
    std::set<int> m_selected; // row numbers; set and read on the dialog's thread
    std::set<int> m_fetchFailedAccounts;
    std::filesystem::path m_viewFile;
    bool m_deleteStopped = false;
    bool m_deletedAny = false;
};

} // namespace transport
