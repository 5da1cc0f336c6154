/*
 * Runs one broadcast send over a send box and reports each row as it settles. Run resumes the box
 * first, reporting rows that an earlier run sent or left unsure without sending them again. It
 * then opens the log and the mail session and works through a queue of row indexes. Along the way
 * it paces each start by a slot clock, backs off on try-later answers, reopens the session when it
 * breaks, and records each step in a journal. RemoveRow's ids are guarded by a mutex, so rows can
 * be marked while Run reads them. Every exit passes through `finish`, which sets the end reason,
 * ends the control and fires Finished.
 */
#include "addressbook/BroadcastWorker.h"

#include <algorithm>
#include <ctime>
#include <deque>
#include <map>
#include <optional>

namespace addressbook {

namespace {

using std::chrono::milliseconds;
using Result = BroadcastMailer::Result;

// The pause after a passing refusal doubles with each one in a row, up to this.
constexpr milliseconds kFirstBackOff{1000};
// Example of the pause after successive try-later answers: 1, 2, 4, 8, 16, 32 seconds, then 60
// seconds each time, since 64 is capped.
constexpr milliseconds kLongestBackOff{60000};

const char* const kJournalFailedText = "再開用の記録を書き込めないため送信を中止しました";
const char* const kUnsureText = "サーバーの応答がなく、届いたかどうか不明です";
const char* const kUnsureEarlierText = "前回の送信でサーバーの応答がなく、届いたかどうか不明です";
const char* const kSentEarlierText = "前回の送信で送信済みです";
const char* const kBoxFailedText = "送信BOXを読み書きできません";

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own std::tm rather than a shared static one.
    localtime_r(&now, &local);
    return local;
}

} // namespace

std::string BroadcastRunResult::EndText() const {
    switch (end) {
    case BroadcastEnd::kNothingToSend:
        return "送信BOXに送信アイテムがありません";
    case BroadcastEnd::kCompleted:
        return "送信が終了しました。\nログを表示しますか?";
    case BroadcastEnd::kCancelled:
        return "送信を途中キャンセルしました。\nログを表示しますか?";
    case BroadcastEnd::kClosed:
    case BroadcastEnd::kDeclined:
        return {};
    // The mailer's open failure is shown as it is.
    case BroadcastEnd::kOpenFailed:
        return errorText;
    case BroadcastEnd::kStoppedOnError:
        return "エラーのため送信を中止しました。\n" + errorText + "\nログを表示しますか?";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

BroadcastWorker::BroadcastWorker(BroadcastSettings settings, BroadcastMailer& mailer,
                                 BroadcastMessageSource source, BroadcastEvents& events,
                                 BroadcastClock& clock)
    : m_settings(std::move(settings)), m_mailer(mailer), m_source(std::move(source)), m_events(events),
      m_control(clock) {
    // Closing the control calls the mailer's Cancel, so a send that is waiting on the server is
    // interrupted.
    m_control.SetOnClose([this] { m_mailer.Cancel(); });
}

BroadcastWorker::~BroadcastWorker() {
    Close();
}

void BroadcastWorker::RemoveRow(int id) {
    std::lock_guard lock(m_removedMutex);
    m_removed.insert(id);
}

bool BroadcastWorker::Removed(int id) {
    std::lock_guard lock(m_removedMutex);
    return m_removed.contains(id);
}

BroadcastRunResult BroadcastWorker::Run() {
    BroadcastControl::Begin(); // a no-op when the caller began the run (or a stop came meanwhile)
    BroadcastRunResult result;
    // The row is stored first and RowDone gets a reference to the stored record, so the event and
    // the result share the same text.
    const auto report = [&](const BroadcastSendRow& row, BroadcastRowResult what, std::string text) {
        result.rows.push_back({row, what, std::move(text)});
        m_events.RowDone(result.rows.back());
    };

    BroadcastResume resume = ResumeBroadcastBox(m_settings.box, m_settings.resendUnsure);
    for (const BroadcastSendRow& row : resume.sent)
        report(row, BroadcastRowResult::kSent, kSentEarlierText);
    // When unsure rows are to be resent, they are not reported as unsure here.
    if (!resume.unsureResent) {
        for (const BroadcastSendRow& row : resume.unsure)
            report(row, BroadcastRowResult::kUnsure, kUnsureEarlierText);
    }
    // Rows are addressed by index from here on; messageIds and the queue use the same indexes.
    const std::vector<BroadcastSendRow> rows = resume.rows;
    result.rowsLeft = static_cast<int>(rows.size());

    const auto finish = [&](BroadcastEnd end) {
        result.end = end;
        BroadcastControl::End();
        m_events.Finished(result);
        return result;
    };
    // The early exits come before any log or session is opened, so none needs closing.
    if (!resume.ok) {
        result.errorText = kBoxFailedText;
        return finish(BroadcastEnd::kStoppedOnError);
    }
    if (rows.empty())
        return finish(BroadcastEnd::kNothingToSend);
    if (m_control.Closed())
        return finish(BroadcastEnd::kClosed);

    BroadcastLog log;
    if (!m_settings.logFolder.empty()) {
        if (log.Create(m_settings.logFolder, LocalNow()))
            result.logPath = log.path();
        else if (m_settings.sendWithoutLog && !m_settings.sendWithoutLog())
            return finish(BroadcastEnd::kDeclined);
    }
    // An empty text means the session is open; any other text is the error to show.
    const std::string openText = m_mailer.Open();
    if (!openText.empty()) {
        result.errorText = openText;
        log.Abort(openText);
        return finish(m_control.Closed() ? BroadcastEnd::kClosed : BroadcastEnd::kOpenFailed);
    }
    log.WriteJob(m_settings.job);

    BroadcastEnd end = BroadcastEnd::kCompleted;
    {
        BroadcastJournal journal(m_settings.box);
        // An explicit pace wins. Otherwise intervalSeconds gives the gap, 3 giving 3000 ms, and a
        // zero or negative interval gives 100 ms.
        const milliseconds pace = m_settings.pace ? *m_settings.pace
                                  : m_settings.intervalSeconds > 0
                                      ? milliseconds(m_settings.intervalSeconds * 1000)
                                      : milliseconds(100);
        milliseconds backOff{0};
        // When the last mail was due to start: the next is due one pace after it, so a wake-up
        // that comes a little late does not push every later mail back.
        std::optional<BroadcastClock::TimePoint> lastSlot;
        // A row answered "try later" goes back to the end of the queue; a row whose session broke
        // goes back to the front.
        std::deque<std::size_t> queue;
        for (std::size_t i = 0; i < rows.size(); ++i)
            queue.push_back(i);
        // Attempts are counted per row id across both kinds of retry.
        std::map<int, int> tries;
        const std::vector<std::string> messageIds =
            BroadcastMessageIds(resume.broadcastId, rows, m_settings.messageIdDomain);
        std::size_t done = 0;
        // Copies go with one mail only: withCopies stays true until a mail carrying them is sent,
        // this run or an earlier one.
        bool copiesSent = resume.copiesSent;
        bool sessionOpen = true;

        const auto settle = [&](const BroadcastSendRow& row, BroadcastRowResult what,
                                const std::string& text) {
            // Progress is done × 100 / rows.size() in integer steps: 3 settled rows of 8 give 37.
            const int sent = what == BroadcastRowResult::kSent ? 1 : 0;
            // Removed rows are reported and counted, but not logged.
            if (what != BroadcastRowResult::kRemoved)
                // The name as the mail greets the recipient: with the honorific, even alone.
                log.WriteRow(LocalNow(), row.name + (m_settings.job.honorific ? "様" : ""), row.address, sent,
                             text);
            report(row, what, text);
            ++done;
            m_events.Progress(static_cast<int>(done * 100 / rows.size()));
        };
        // The session broke: closed, a pause, and one reopening.
        const auto reopen = [&]() -> bool {
            m_mailer.Close();
            sessionOpen = false;
            // Each way out of the wait sets `end` before returning false, so the caller only has
            // to break.
            switch (m_control.WaitUntil(m_control.Now() + m_settings.reopenPause)) {
            case BroadcastControl::WaitEnd::kClosed:
                end = BroadcastEnd::kClosed;
                return false;
            case BroadcastControl::WaitEnd::kStopped:
                end = BroadcastEnd::kCancelled;
                return false;
            case BroadcastControl::WaitEnd::kElapsed:
                break;
            }
            const std::string text = m_mailer.Open();
            if (!text.empty()) {
                end = m_control.Closed() ? BroadcastEnd::kClosed : BroadcastEnd::kStoppedOnError;
                result.errorText = text;
                return false;
            }
            sessionOpen = true;
            return true;
        };

        // Without a journal nothing may be sent: clearing the queue skips the loop and keeps the
        // error end.
        if (!journal.Open()) {
            end = BroadcastEnd::kStoppedOnError;
            result.errorText = kJournalFailedText;
            queue.clear();
        }
        while (!queue.empty()) {
            // Close and stop are checked before each row, ahead of any wait.
            if (m_control.Closed()) {
                end = BroadcastEnd::kClosed;
                break;
            }
            if (m_control.StopRequested()) {
                end = BroadcastEnd::kCancelled;
                break;
            }
            const std::size_t index = queue.front();
            const BroadcastSendRow& row = rows[index];
            // A row removed while it was queued is settled without any wait.
            if (Removed(row.id)) {
                queue.pop_front();
                journal.Removed(row.id);
                settle(row, BroadcastRowResult::kRemoved, {});
                continue;
            }
            bool lastMail = false;
            bool onTime = false;
            BroadcastClock::TimePoint due{};
            // The first mail of the run has no slot and starts at once.
            if (lastSlot) {
                // Example: last slot at 10.0 s, pace 3 s, backOff 2 s gives due at 15.0 s. If it
                // is 14 s now, onTime is true and the next slot is exactly 15.0 s, whatever the
                // wake-up lateness. If the last mail ran until 16 s, the slot becomes the time the
                // mail actually starts.
                due = *lastSlot + pace + backOff;
                // A mail that took longer than the pace leaves nothing to wait for: the next
                // one's count starts when it starts.
                onTime = m_control.Now() < due;
                const auto waited = m_control.WaitUntil(due);
                if (waited == BroadcastControl::WaitEnd::kClosed) {
                    end = BroadcastEnd::kClosed;
                    break;
                }
                // A stop during the wait still sends the mail that was waiting.
                lastMail = waited == BroadcastControl::WaitEnd::kStopped;
                // The user may have taken the row out during the wait.
                if (Removed(row.id)) {
                    queue.pop_front();
                    journal.Removed(row.id);
                    settle(row, BroadcastRowResult::kRemoved, {});
                    if (lastMail) {
                        end = BroadcastEnd::kCancelled;
                        break;
                    }
                    continue;
                }
            }
            queue.pop_front();
            lastSlot = onTime ? due : m_control.Now();
            // Read before the send, so the journal and copiesSent agree on whether this mail
            // carried the copies.
            const bool withCopies = !copiesSent;
            const BroadcastMessage message = m_source({row, messageIds[index], withCopies});
            m_events.RowStarted(row);
            // A message that could not be built fails this row without touching the session.
            if (!message.error.empty()) {
                journal.Failed(row.id);
                settle(row, BroadcastRowResult::kFailed, message.error);
            } else {
                bool journalWritten = true;
                bool dotNoted = false;
                // The callback writes the "sending" entry and returns its result to Send. dotNoted
                // is true only when that entry was actually written.
                const BroadcastMailer::Outcome outcome = m_mailer.Send(message, [&] {
                    journalWritten = journal.Sending(row.id, withCopies);
                    dotNoted = journalWritten;
                    return journalWritten;
                });
                // A "." the server answered with a refusal (421, 452) delivered nothing: the row
                // must not pass for unsure should the run end before it is tried again.
                if (dotNoted && (outcome.result == Result::kTryLater || outcome.result == Result::kBroken))
                    journal.Failed(row.id);
                bool broken = false;
                switch (outcome.result) {
                case Result::kSent:
                    copiesSent = copiesSent || withCopies;
                    backOff = milliseconds(0);
                    // The queue is cleared so nothing more goes out, but this row is still settled
                    // as sent.
                    if (!journal.Sent(row.id, withCopies)) {
                        // The "sending" entry stands: the row is never sent again.
                        end = BroadcastEnd::kStoppedOnError;
                        result.errorText = kJournalFailedText;
                        queue.clear();
                    }
                    settle(row, BroadcastRowResult::kSent, {});
                    break;
                case Result::kRefused:
                    journal.Failed(row.id);
                    settle(row, BroadcastRowResult::kFailed, outcome.text);
                    break;
                case Result::kTryLater:
                    // tries example with triesPerRow 3: the first and second try-later answers
                    // requeue the row, and the third fails it. A row is tried at most triesPerRow
                    // times.
                    backOff = std::min(kLongestBackOff, backOff.count() ? backOff * 2 : kFirstBackOff);
                    if (++tries[row.id] < m_settings.triesPerRow) {
                        queue.push_back(index);
                    } else {
                        journal.Failed(row.id);
                        settle(row, BroadcastRowResult::kFailed, outcome.text);
                    }
                    break;
                case Result::kBroken:
                    // A break with no "sending" entry written means the journal failed, so the run
                    // stops rather than retrying.
                    if (!journalWritten) {
                        end = BroadcastEnd::kStoppedOnError;
                        result.errorText = kJournalFailedText;
                        queue.clear();
                        break;
                    }
                    broken = true;
                    if (++tries[row.id] < m_settings.triesPerRow) {
                        // At the front, the same row goes first once the session is reopened.
                        queue.push_front(index);
                    } else {
                        journal.Failed(row.id);
                        settle(row, BroadcastRowResult::kFailed, outcome.text);
                    }
                    break;
                case Result::kUnsure:
                    // Its "sending" entry stands: it is never sent again unasked.
                    broken = true;
                    settle(row, BroadcastRowResult::kUnsure, kUnsureText);
                    break;
                }
                // The session is reopened only while rows remain and no stop is pending. A failed
                // reopen has already set `end`.
                if (broken && !queue.empty() && !lastMail && !reopen())
                    break;
            }
            // `end` is checked so that an error or close set by this row is not overwritten by a
            // cancel.
            if (lastMail && end == BroadcastEnd::kCompleted) {
                end = BroadcastEnd::kCancelled;
                break;
            }
        }
        // reopen may have closed the session without opening it again.
        if (sessionOpen)
            m_mailer.Close();
    }
    // A stop that came after the last row was sent still counts as a cancel.
    if (end == BroadcastEnd::kCompleted && m_control.StopRequested())
        end = BroadcastEnd::kCancelled;

    // The sent and unsure rows leave the box; the rest stays for a later run.
    const BroadcastResume after = ResumeBroadcastBox(m_settings.box);
    // rowsLeft is read again from the box, replacing the count taken at the start.
    result.rowsLeft = static_cast<int>(after.rows.size());
    // An unreadable box turns the end into an error only when no other error text is set.
    if (!after.ok && result.errorText.empty()) {
        result.errorText = kBoxFailedText;
        end = BroadcastEnd::kStoppedOnError;
    }
    if (end == BroadcastEnd::kStoppedOnError)
        log.Abort(result.errorText);
    else
        log.Finish(end == BroadcastEnd::kCancelled, LocalNow());
    return finish(end);
}

} // namespace addressbook
