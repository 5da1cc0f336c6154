#pragma once
// Sending one send item: the account's send server opened (POP before SMTP and the password
// prompt included), the message built and sent, the session closed; or, for a record that names
// an output file, the finished mail written into that file with no connection. No window: it runs
// on whatever thread calls it and reports its progress through a callback. The compose window's
// worker, the sender of held mail, the export of stored items and velm-tool all send through it.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "common/AccountRecords.h"
#include "common/MailRecords.h"
#include "compose/OutgoingMail.h"
#include "platform/Connection.h"
#include "transport/SendServerHost.h"

namespace transport {
class CSMTP;
class CPOP3;
} // namespace transport

namespace compose {

// Status texts of a send.
inline constexpr const char* kConnectingText = "SMTPｻｰﾊﾞｰへ接続中...";
inline constexpr const char* kSendingText = "ﾒｰﾙ送信中...";
inline constexpr const char* kSentText = "ﾒｰﾙ送信しました";
inline constexpr const char* kSendFailedPrefix = "送信に失敗しました。 ";
inline constexpr const char* kSendCancelledText = "ﾒｰﾙ送信をキャンセルしました";

// Cancels a send from another thread: a wait of the session in progress ends at once.
class SendCancel {
public:
    void Cancel();
    bool IsCancelled() const { return m_cancelled.load(); }
    // The sessions a send runs; null detaches them.
    void Attach(transport::CSMTP* smtp, transport::CPOP3* pop);

private:
    mutable std::mutex m_mutex;
    std::atomic<bool> m_cancelled{false};
    transport::CSMTP* m_smtp = nullptr;
    transport::CPOP3* m_pop = nullptr;
};

// What a send needs besides the record.
struct SendEnvironment {
    OutgoingMailSettings mail;
    common::CMailAccount account; // the record's account
    int slot = 0;                 // its slot 0-49
    bool noPrompt = false;        // no password prompt (held and forwarded mail)
    int tlsPort = 465;
    std::chrono::milliseconds connectionTimeout{0}; // 0: the connection's own default
    std::chrono::milliseconds commandTime{0};       // 0: the session's own bound of a command
    platform::ConnectionFactory factory;            // empty: the real connection
    int repeat = 1;                                 // the mail goes this many times in one session
    // The communication log of this send is written in this data folder (Shift and Ctrl held
    // when the send began); empty: no log.
    std::filesystem::path logFolder;
};

struct SendResult {
    bool success = false;
    std::string errorText;         // empty on success
    int sent = 0;                  // mails that went
    bool bodyHasNonAscii = false;  // the body as sent held a non-ASCII byte
    std::filesystem::path logFile; // the communication log written, to show; empty when none
};

using SendStatus = std::function<void(const std::string&)>;

// Sends `record` through `env`'s account, or writes it into its output file (a file that cannot
// be written is a failure). `status` (may be empty) gets the status texts; `cancel` (may be null)
// stops the send from another thread.
SendResult SendMailItem(const common::SendItemRecord& record, const SendEnvironment& env,
                        transport::SendServerHost& host, const SendStatus& status, SendCancel* cancel);

// Writes the built message's header and body (as they would travel, without the transmission's
// dot doubling) into its output file, replacing a file that exists; the error text, empty on success.
std::string WriteMessageFile(mime::CMailMessage& message);

} // namespace compose
