#pragma once
// The broadcast send worker: one personal mail for each row of a send box, through one session of
// the send server (the window runs it as a background job at idle priority). It works on a snapshot of the
// box's rows by id, paces the mails from the start of one to the start of the next, retries a row the server
// put off (4xx) later, fails a row whose recipient was refused (5xx) and goes on, and closes, waits and
// reopens once a session that broke. Every mail's last step is noted in the box's resume journal first, and
// the HTML log gets one row a mail tried. It reports through an events interface (the window makes queued
// calls of them) and never touches a widget.

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "addressbook/BroadcastControl.h"
#include "addressbook/BroadcastJournal.h"
#include "addressbook/BroadcastLog.h"

namespace addressbook {

// What the message source is asked for.
struct BroadcastMessageRequest {
    BroadcastSendRow row;
    std::string messageId;   // to be the mail's Message-ID, angle brackets included
    bool withCopies = false; // the mail carries the broadcast's Cc and Bcc
};

// One personal mail ready to go.
struct BroadcastMessage {
    std::string envelopeSender;
    std::vector<std::string> recipients; // the row's address first, then Cc and Bcc when asked
    std::string bytes;                   // the whole message, header and body, CR LF lines
    std::string error;                   // not empty: the row cannot be mailed (a bad address)
};

using BroadcastMessageSource = std::function<BroadcastMessage(const BroadcastMessageRequest&)>;

// The send server as the worker uses it.
class BroadcastMailer {
public:
    enum class Result {
        kSent,
        kRefused,  // a permanent refusal (5xx); the session goes on
        kTryLater, // a passing refusal (4xx); the session goes on
        kBroken,   // the session ended before the final "."; the mail did not go
        kUnsure,   // the final "." went and no reply came
    };
    struct Outcome {
        Result result = Result::kSent;
        std::string text;
    };
    virtual ~BroadcastMailer() = default;
    // Opens the session; an empty text on success, else the message for the user.
    virtual std::string Open() = 0;
    // Sends one mail; `beforeDataEnd` runs just before its final "." and may forbid it.
    virtual Outcome Send(const BroadcastMessage& message, const std::function<bool()>& beforeDataEnd) = 0;
    virtual void Close() = 0;
    // From any thread: the wait in progress ends and the session fails.
    virtual void Cancel() = 0;
};

enum class BroadcastRowResult { kSent, kFailed, kUnsure, kRemoved };

struct BroadcastRowReport {
    BroadcastSendRow row;
    BroadcastRowResult result = BroadcastRowResult::kSent;
    std::string text;
};

enum class BroadcastEnd {
    kNothingToSend,
    kCompleted,
    kCancelled,     // a stop
    kClosed,        // the window closed
    kOpenFailed,    // the session could not be opened; nothing was sent
    kDeclined,      // no log could be made and the user chose not to send without one
    kStoppedOnError // a broken session could not be reopened, or the journal could not be written
};

struct BroadcastRunResult {
    BroadcastEnd end = BroadcastEnd::kNothingToSend;
    std::string errorText;
    std::filesystem::path logPath;
    // The rows found unsure or sent by an earlier run when this one began, then every mail tried.
    std::vector<BroadcastRowReport> rows;
    int rowsLeft = 0; // in the box after the run
    // The closing words for the user.
    std::string EndText() const;
};

// Reports of a run; every call comes from the worker's thread.
class BroadcastEvents {
public:
    virtual ~BroadcastEvents() = default;
    virtual void RowStarted(const BroadcastSendRow& /*row*/) {}
    virtual void RowDone(const BroadcastRowReport& /*report*/) {}
    // Mails tried so far × 100 / rows at the start.
    virtual void Progress(int /*percent*/) {}
    virtual void Finished(const BroadcastRunResult& /*result*/) {}
};

struct BroadcastSettings {
    std::filesystem::path box;       // the send box; its journal lies beside it
    std::filesystem::path logFolder; // empty: no log
    BroadcastJobInfo job;
    int intervalSeconds = 0; // from the start of one mail to the next; 0 is 100 ms
    // When set, the pause from start to start in place of the interval, 0 for none (for tools
    // and benchmarks that pace otherwise).
    std::optional<std::chrono::milliseconds> pace;
    std::string messageIdDomain;
    int triesPerRow = 3; // a row the server keeps putting off fails after this many
    std::chrono::milliseconds reopenPause{10000};
    // Whether to send the unsure rows of an earlier run again (no question: they are not).
    BroadcastUnsureQuestion resendUnsure;
    // Whether to send when the log cannot be made (no question: yes).
    std::function<bool()> sendWithoutLog;
};

class BroadcastWorker {
public:
    BroadcastWorker(BroadcastSettings settings, BroadcastMailer& mailer, BroadcastMessageSource source,
                    BroadcastEvents& events, BroadcastClock& clock = SteadyBroadcastClock());
    // Closes; the thread that runs it has ended already.
    ~BroadcastWorker();
    BroadcastWorker(const BroadcastWorker&) = delete;
    BroadcastWorker& operator=(const BroadcastWorker&) = delete;

    // The run on the calling thread, from the state word to its end (BroadcastControl::Begin is
    // a no-op when the caller began the run already).
    BroadcastRunResult Run();
    void Stop() { m_control.RequestStop(); }
    // The window goes: the run ends at once and the session in progress is cancelled.
    void Close() { m_control.Close(); }
    // Takes row `id` out of the run (the user deleted it from the box meanwhile).
    void RemoveRow(int id);
    BroadcastControl& control() { return m_control; }

private:
    bool Removed(int id);

    BroadcastSettings m_settings;
    BroadcastMailer& m_mailer;
    BroadcastMessageSource m_source;
    BroadcastEvents& m_events;
    BroadcastControl m_control;
    std::mutex m_removedMutex;
    std::set<int> m_removed;
};

} // namespace addressbook
