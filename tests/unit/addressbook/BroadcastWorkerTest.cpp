// The broadcast send worker against a scripted send server and a clock of the test's own: which
// rows leave the box, the pacing from one mail's start to the next, refusals that fail a row or
// put it off, a broken session reopened once, unsure mails never sent twice, Cc and Bcc on the
// first accepted mail only, stops and closes, rows taken out by id, and the log it writes.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "addressbook/BroadcastWorker.h"
#include "platform/Codepage.h"
#include "support/TempDir.h"
#include "support/Waits.h"

namespace {

namespace fs = std::filesystem;
using namespace addressbook;
using Result = BroadcastMailer::Result;
using std::chrono::milliseconds;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// A clock that never sleeps: WaitOn records the pause asked for, jumps the time to its end plus
// lateWake and runs onWait, ignoring the condition variable, so anything meant to arrive during a
// wait has to come through onWait.
class FakeClock : public BroadcastClock {
public:
    TimePoint Now() override {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    void WaitOn(std::condition_variable&, std::unique_lock<std::mutex>&, TimePoint until) override {
        std::lock_guard lock(m_mutex);
        // The pause is measured from the clock's time at the call, so the 40 ms each mail added
        // before it is already taken off.
        m_pauses.push_back(std::chrono::duration_cast<milliseconds>(until - m_now));
        m_now = until + lateWake;
        if (onWait)
            onWait();
    }
    // Runs in each wait, with the worker's lock held.
    std::function<void()> onWait;
    // How much later than asked each wait ends (a busy machine).
    milliseconds lateWake{0};
    void Advance(milliseconds by) {
        std::lock_guard lock(m_mutex);
        m_now += by;
    }
    std::vector<milliseconds> pauses() {
        std::lock_guard lock(m_mutex);
        return m_pauses;
    }

private:
    std::mutex m_mutex;
    TimePoint m_now{};
    std::vector<milliseconds> m_pauses;
};

struct SentMail {
    std::string address;
    std::vector<std::string> recipients;
    std::string messageId;
};

// A send server that answers each address from a script (one result a try; sent when the
// script is out), taking 40 ms of the test's clock a mail.
class FakeMailer : public BroadcastMailer {
public:
    explicit FakeMailer(FakeClock& clock) : m_clock(clock) {}
    // Counts every open, the reopenings included; once openAnswers runs out, every open succeeds.
    std::string Open() override {
        ++opens;
        if (openAnswers.empty())
            return {};
        const std::string text = openAnswers.front();
        openAnswers.pop_front();
        return text;
    }
    // Each try is keyed by the first recipient, so copies added by MakeMessage never change the
    // script; with no script left the mail is sent.
    Outcome Send(const BroadcastMessage& message, const std::function<bool()>& beforeDataEnd) override {
        starts.push_back(std::chrono::duration_cast<milliseconds>(m_clock.Now().time_since_epoch()));
        m_clock.Advance(milliseconds(40));
        Result result = Result::kSent;
        auto& script = scripts[message.recipients.front()];
        if (!script.empty()) {
            result = script.front();
            script.pop_front();
        }
        // The worker's beforeDataEnd hook runs only when the "." would go; when it answers false
        // the mail is reported broken and nothing is recorded as tried.
        const bool dotGoes = result == Result::kSent || result == Result::kUnsure ||
                             refusedAfterDot.contains(message.recipients.front());
        if (dotGoes && !beforeDataEnd())
            return {Result::kBroken, "journal"};
        // Unsure mails count as tried, since their "." went; only kSent counts as delivered.
        if (result == Result::kSent || result == Result::kUnsure)
            tried.push_back({message.recipients.front(), message.recipients, MessageId(message.bytes)});
        if (result == Result::kSent)
            delivered.push_back(tried.back());
        // The refusal text is what the log test looks for in the row's cell.
        return {result, result == Result::kSent ? "" : "550 refused " + message.recipients.front()};
    }
    void Close() override { ++closes; }
    void Cancel() override { cancelled = true; }

    // Takes the value of the header MakeMessage writes first; 12 is the length of "Message-ID: ".
    static std::string MessageId(const std::string& bytes) {
        const std::size_t start = bytes.find("Message-ID: ") + 12;
        return bytes.substr(start, bytes.find("\r\n", start) - start);
    }

    std::map<std::string, std::deque<Result>> scripts;
    std::set<std::string> refusedAfterDot; // their refusals answer the "."
    std::deque<std::string> openAnswers;   // of the opens to come; empty is success
    std::vector<SentMail> tried;           // the "." went
    std::vector<SentMail> delivered;       // and was accepted
    std::vector<milliseconds> starts;      // of every try, on the test's clock
    int opens = 0;
    int closes = 0;
    std::atomic<bool> cancelled{false};

private:
    FakeClock& m_clock;
};

BroadcastMessage MakeMessage(const BroadcastMessageRequest& request) {
    BroadcastMessage message;
    message.envelopeSender = "me@example.jp";
    message.recipients = {request.row.address};
    if (request.withCopies)
        message.recipients.push_back("cc@example.jp");
    message.bytes = "Message-ID: " + request.messageId + "\r\nTo: " + request.row.address + "\r\n\r\n" +
                    request.row.name + "\r\n";
    return message;
}

class RecordingEvents : public BroadcastEvents {
public:
    std::function<void(const BroadcastSendRow&)> onStart;
    // Records each row's start, then runs onStart, which lets a test act in the middle of a run.
    void RowStarted(const BroadcastSendRow& row) override {
        starts.push_back(row.address);
        if (onStart)
            onStart(row);
    }
    void Progress(int percent) override { progress.push_back(percent); }
    std::vector<std::string> starts;
    std::vector<int> progress;
};

std::string Box(const std::vector<std::string>& addresses) {
    std::string bytes;
    for (const std::string& address : addresses)
        bytes += address + "\t" + address.substr(0, 1) + "さん\r\n";
    return platform::Utf8ToCp932(bytes);
}

std::vector<std::string> Addresses(const std::vector<SentMail>& mails) {
    std::vector<std::string> out;
    for (const SentMail& mail : mails)
        out.push_back(mail.address);
    return out;
}

// Pairs each reported row's address with its result, in the order of result.rows.
std::vector<std::pair<std::string, BroadcastRowResult>> Outcomes(const BroadcastRunResult& result) {
    std::vector<std::pair<std::string, BroadcastRowResult>> out;
    for (const BroadcastRowReport& row : result.rows)
        out.emplace_back(row.row.address, row.result);
    return out;
}

class BroadcastWorkerTest : public ::testing::Test {
protected:
    // Settings are built afresh on each call while box, mailer, events and clock stay, so a second
    // RunOnce resumes the same box; the subject holds a placeholder and an ampersand for the log's
    // escaping.
    BroadcastRunResult RunOnce(int intervalSeconds = 0, BroadcastUnsureQuestion resend = {}) {
        BroadcastSettings settings;
        settings.box = box;
        settings.logFolder = dir / "Log";
        settings.intervalSeconds = intervalSeconds;
        settings.messageIdDomain = "example.jp";
        settings.resendUnsure = std::move(resend);
        settings.job.subject = "<NAME> & co";
        BroadcastWorker worker(settings, mailer, MakeMessage, events, clock);
        // Lets a test reach the worker before Run, as the stop and removal tests do.
        configure(worker);
        return worker.Run();
    }
    std::string BoxNow() { return platform::Cp932ToUtf8(ReadFile(box)); }

    TempDir dir;
    fs::path box = dir / "roster.sdh";
    FakeClock clock;
    FakeMailer mailer{clock};
    RecordingEvents events;
    std::function<void(BroadcastWorker&)> configure = [](BroadcastWorker&) {};
};

// A refused row stays in the box while the others leave it; progress moves by whole percents of
// three rows (33, 66, 100); one session serves the run.
TEST_F(BroadcastWorkerTest, ARefusedRowStaysAndTheOthersGo) {
    WriteFile(box, Box({"a@example.jp", "refused@example.jp", "c@example.jp"}));
    mailer.scripts["refused@example.jp"] = {Result::kRefused};
    const BroadcastRunResult result = RunOnce();
    EXPECT_EQ(result.end, BroadcastEnd::kCompleted);
    EXPECT_EQ(Addresses(mailer.delivered), (std::vector<std::string>{"a@example.jp", "c@example.jp"}));
    EXPECT_EQ(BoxNow(), "refused@example.jp\trさん\r\n");
    EXPECT_EQ(result.rowsLeft, 1);
    EXPECT_EQ(events.progress, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(mailer.opens, 1);
    // The log: one row a mail with 1/0/1, the refusal's text, and the values escaped.
    const std::string log = platform::Cp932ToUtf8(ReadFile(result.logPath));
    EXPECT_NE(log.find("<TEXTAREA cols=78 rows=1>&lt;NAME&gt; &amp; co</TEXTAREA>"), std::string::npos);
    std::vector<std::string> cells;
    // Collects the centred cells after the results heading; 17 is the length of the opening tag.
    // Three rows of three cells: cells 1, 4 and 7 hold each row's figure, cell 5 the refusal text
    // of the second row.
    for (std::size_t at = log.find("<TD align=center>", log.find("送信結果")); at != std::string::npos;
         at = log.find("<TD align=center>", at + 1))
        cells.push_back(log.substr(at + 17, log.find("</TD>", at) - at - 17));
    ASSERT_EQ(cells.size(), 9u) << log;
    EXPECT_EQ((std::vector<std::string>{cells[1], cells[4], cells[7]}),
              (std::vector<std::string>{"1", "0", "1"}));
    EXPECT_EQ(cells[5], "550 refused refused@example.jp");
    EXPECT_NE(log.find("送信終了日時"), std::string::npos);
    EXPECT_EQ(log.find("途中キャンセル"), std::string::npos);
}

// A file sits where the log folder belongs, so no log can be made and the sendWithoutLog answer
// decides: declining opens no session at all.
TEST_F(BroadcastWorkerTest, WithoutALogTheUserDecidesWhetherToSend) {
    for (const bool send : {false, true}) {
        TempDir folder;
        WriteFile(folder / "box.sdh", Box({"a@example.jp"}));
        WriteFile(folder / "Log", "a file where the log folder should be");
        FakeMailer freshMailer(clock);
        BroadcastSettings settings;
        settings.box = folder / "box.sdh";
        settings.logFolder = folder / "Log";
        settings.sendWithoutLog = [send] { return send; };
        BroadcastWorker worker(settings, freshMailer, MakeMessage, events, clock);
        const BroadcastRunResult result = worker.Run();
        EXPECT_EQ(result.end, send ? BroadcastEnd::kCompleted : BroadcastEnd::kDeclined);
        EXPECT_EQ(freshMailer.delivered.size(), send ? 1u : 0u);
        EXPECT_EQ(freshMailer.opens, send ? 1 : 0);
        EXPECT_TRUE(result.logPath.empty());
    }
}

// With the honorific on, the nameless first row shows only the honorific in the log's name cell.
TEST_F(BroadcastWorkerTest, TheLogNamesRecipientsWithTheHonorificWhenItIsOn) {
    WriteFile(box, "a@example.jp\t\r\nb@example.jp\tB\r\n");
    BroadcastSettings settings;
    settings.box = box;
    settings.logFolder = dir / "Log";
    settings.job.honorific = true;
    BroadcastWorker worker(settings, mailer, MakeMessage, events, clock);
    const std::string log = platform::Cp932ToUtf8(ReadFile(worker.Run().logPath));
    EXPECT_NE(log.find("<TD width=200>様</TD><TD width=200>a@example.jp</TD>"), std::string::npos) << log;
    EXPECT_NE(log.find("<TD width=200>B様</TD><TD width=200>b@example.jp</TD>"), std::string::npos) << log;
    EXPECT_NE(log.find("<TD>様</TD>"), std::string::npos); // the job table says it is on
}

// Traced: with interval 0 and no pace the starts are 100 ms apart, each pause 100 - 40 = 60;
// interval 3 gives 3000 - 40 = 2960; a pace of 500 overrides the interval; a pace of 0 or of 30,
// below the 40 ms a mail takes, leaves no wait. With a 15 ms late wake the second start is at 115,
// but the next pause is 45, so the third still starts at 215.
TEST_F(BroadcastWorkerTest, PacingRunsFromOneStartToTheNext) {
    // The mail itself takes 40 ms of the pause: the next one starts a whole interval after. A
    // wait that ends late (a busy machine) does not push the later mails back; a mail slower
    // than the pace leaves nothing to wait for.
    struct Case {
        int interval;
        std::optional<milliseconds> pace;
        milliseconds lateWake;
        std::vector<milliseconds> pauses;
        std::vector<milliseconds> starts;
    };
    using ms = milliseconds;
    const std::vector<Case> cases = {
        {0, {}, ms(0), {ms(60), ms(60)}, {ms(0), ms(100), ms(200)}},
        {3, {}, ms(0), {ms(2960), ms(2960)}, {ms(0), ms(3000), ms(6000)}},
        {3, ms(500), ms(0), {ms(460), ms(460)}, {ms(0), ms(500), ms(1000)}},
        {0, ms(0), ms(0), {}, {ms(0), ms(40), ms(80)}},
        {0, {}, ms(15), {ms(60), ms(45)}, {ms(0), ms(115), ms(215)}},
        {0, ms(30), ms(15), {}, {ms(0), ms(40), ms(80)}},
    };
    for (const auto& [interval, pace, lateWake, pauses, starts] : cases) {
        // A fresh clock and mailer per case, so pauses and starts hold only that case's run.
        FakeClock fresh;
        fresh.lateWake = lateWake;
        FakeMailer freshMailer(fresh);
        TempDir folder;
        WriteFile(folder / "box.sdh", Box({"a@example.jp", "b@example.jp", "c@example.jp"}));
        BroadcastSettings settings;
        settings.box = folder / "box.sdh";
        settings.intervalSeconds = interval;
        settings.pace = pace;
        BroadcastWorker worker(settings, freshMailer, MakeMessage, events, fresh);
        EXPECT_EQ(worker.Run().end, BroadcastEnd::kCompleted);
        EXPECT_EQ(fresh.pauses(), pauses) << interval;
        EXPECT_EQ(freshMailer.starts, starts) << interval;
    }
}

// busy is put off once and sent on its second try, after never's first; never is put off three
// times and fails. Traced pauses: 60 after a, 1060 after busy's put-off, 2060 after never's, back
// to 60 once busy is accepted, 1060 after never's next put-off.
TEST_F(BroadcastWorkerTest, APutOffRowIsTriedLaterAndFailsAfterItsTries) {
    WriteFile(box, Box({"a@example.jp", "busy@example.jp", "never@example.jp"}));
    mailer.scripts["busy@example.jp"] = {Result::kTryLater};
    mailer.scripts["never@example.jp"] = {Result::kTryLater, Result::kTryLater, Result::kTryLater};
    const BroadcastRunResult result = RunOnce();
    EXPECT_EQ(events.starts,
              (std::vector<std::string>{"a@example.jp", "busy@example.jp", "never@example.jp",
                                        "busy@example.jp", "never@example.jp", "never@example.jp"}));
    EXPECT_EQ(Addresses(mailer.delivered), (std::vector<std::string>{"a@example.jp", "busy@example.jp"}));
    EXPECT_EQ(BoxNow(), "never@example.jp\tnさん\r\n");
    // Each refusal in a row doubles the pause before the next mail; a mail accepted ends it.
    EXPECT_EQ(clock.pauses(),
              (std::vector<milliseconds>{milliseconds(60), milliseconds(1060), milliseconds(2060),
                                         milliseconds(60), milliseconds(1060)}));
    // The failed row is the last reported and stays in the box for another run.
    EXPECT_EQ(Outcomes(result).back(),
              std::make_pair(std::string("never@example.jp"), BroadcastRowResult::kFailed));
}

// b's broken try costs a 10000 ms pause, the second pause of the run, before a new session; b then
// goes with the others and the box empties. Two closes: the broken session's and the last one's.
TEST_F(BroadcastWorkerTest, ABrokenSessionIsReopenedAfterTenSecondsAndTheRowTriedAgain) {
    WriteFile(box, Box({"a@example.jp", "b@example.jp", "c@example.jp"}));
    mailer.scripts["b@example.jp"] = {Result::kBroken};
    const BroadcastRunResult result = RunOnce();
    EXPECT_EQ(result.end, BroadcastEnd::kCompleted);
    EXPECT_EQ(Addresses(mailer.delivered),
              (std::vector<std::string>{"a@example.jp", "b@example.jp", "c@example.jp"}));
    EXPECT_EQ(mailer.opens, 2);
    EXPECT_EQ(mailer.closes, 2);
    EXPECT_EQ(clock.pauses()[1], milliseconds(10000));
    EXPECT_EQ(BoxNow(), "");
}

// The broken try on b leads to a reopening that fails: the run stops with an end text that holds
// the open's failure text, b and c stay in the box, and the log records the error but no end time.
TEST_F(BroadcastWorkerTest, AFailedReopeningStopsOnAnErrorAndKeepsTheRest) {
    WriteFile(box, Box({"a@example.jp", "b@example.jp", "c@example.jp"}));
    mailer.scripts["b@example.jp"] = {Result::kBroken};
    mailer.openAnswers = {"", "サーバーに接続できませんでした"};
    const BroadcastRunResult result = RunOnce();
    EXPECT_EQ(result.end, BroadcastEnd::kStoppedOnError);
    EXPECT_NE(result.EndText().find("エラーのため送信を中止しました"), std::string::npos);
    EXPECT_NE(result.EndText().find("サーバーに接続できませんでした"), std::string::npos);
    EXPECT_EQ(BoxNow(), "b@example.jp\tbさん\r\nc@example.jp\tcさん\r\n");
    const std::string log = platform::Cp932ToUtf8(ReadFile(result.logPath));
    EXPECT_NE(log.find("サーバーに接続できませんでした"), std::string::npos);
    EXPECT_EQ(log.find("送信終了日時"), std::string::npos);
    // The shared state goes back to idle even when the run ends on an error.
    EXPECT_EQ(BroadcastState().load(), kBroadcastIdle);
}

// With b in refusedAfterDot, the fake runs beforeDataEnd before answering broken but records no
// try, so the row counts as undelivered.
TEST_F(BroadcastWorkerTest, ARefusalOfTheDotLeavesTheRowToSendAgain) {
    // 421 to b's "." and no session after it: b was not delivered and stays, not unsure.
    WriteFile(box, Box({"a@example.jp", "b@example.jp", "c@example.jp"}));
    mailer.scripts["b@example.jp"] = {Result::kBroken};
    mailer.refusedAfterDot = {"b@example.jp"};
    mailer.openAnswers = {"", "サーバーに接続できませんでした"};
    const BroadcastRunResult result = RunOnce();
    EXPECT_EQ(result.end, BroadcastEnd::kStoppedOnError);
    EXPECT_EQ(BoxNow(), "b@example.jp\tbさん\r\nc@example.jp\tcさん\r\n");
    for (const BroadcastRowReport& row : result.rows)
        EXPECT_NE(row.result, BroadcastRowResult::kUnsure) << row.row.address;
}

// The unsure row leaves the box like a sent one and is tried only once; the next row goes on a new
// session.
TEST_F(BroadcastWorkerTest, AnUnansweredMailIsUnsureAndNeverSentAgainUnasked) {
    WriteFile(box, Box({"a@example.jp", "b@example.jp", "c@example.jp"}));
    mailer.scripts["b@example.jp"] = {Result::kUnsure};
    const BroadcastRunResult result = RunOnce();
    EXPECT_EQ(Outcomes(result)[1], std::make_pair(std::string("b@example.jp"), BroadcastRowResult::kUnsure));
    EXPECT_EQ(mailer.opens, 2); // the session that went silent was replaced
    EXPECT_EQ(Addresses(mailer.tried),
              (std::vector<std::string>{"a@example.jp", "b@example.jp", "c@example.jp"}));
    EXPECT_EQ(BoxNow(), "");
}

// A journal is written by hand as a killed run would leave it: row 0 marked sending and sent, row
// 1 marked sending only. firstId is the id b was given, computed from the resumed box's broadcast
// id and rows.
TEST_F(BroadcastWorkerTest, UnsureRowsOfAKilledRunGoAgainOnlyWhenAskedWithTheSameMessageId) {
    // A run killed after b's "." went: the journal says "sending" for it, and a's mail is sent.
    for (const bool resend : {false, true}) {
        TempDir folder;
        const fs::path killedBox = folder / "box.sdh";
        WriteFile(killedBox, Box({"a@example.jp", "b@example.jp", "c@example.jp"}));
        const BroadcastResume start = ResumeBroadcastBox(killedBox);
        const std::string firstId = BroadcastMessageIds(start.broadcastId, start.rows, "example.jp")[1];
        {
            BroadcastJournal journal(killedBox);
            ASSERT_TRUE(journal.Open());
            journal.Sending(0, true);
            journal.Sent(0, true);
            journal.Sending(1, false);
        }
        FakeClock fresh;
        FakeMailer freshMailer(fresh);
        BroadcastSettings settings;
        settings.box = killedBox;
        settings.messageIdDomain = "example.jp";
        // The question is answered per case; false leaves b unsure and unsent, true sends it.
        settings.resendUnsure = [resend](const std::vector<BroadcastSendRow>&) { return resend; };
        BroadcastWorker worker(settings, freshMailer, MakeMessage, events, fresh);
        const BroadcastRunResult result = worker.Run();
        if (resend) {
            ASSERT_EQ(Addresses(freshMailer.delivered),
                      (std::vector<std::string>{"b@example.jp", "c@example.jp"}));
            EXPECT_EQ(freshMailer.delivered[0].messageId, firstId);
        } else {
            EXPECT_EQ(Addresses(freshMailer.delivered), (std::vector<std::string>{"c@example.jp"}));
            EXPECT_EQ(Outcomes(result)[1],
                      std::make_pair(std::string("b@example.jp"), BroadcastRowResult::kUnsure));
        }
        EXPECT_EQ(Outcomes(result)[0],
                  std::make_pair(std::string("a@example.jp"), BroadcastRowResult::kSent));
        // The copies rode on a's mail in the killed run: not again.
        for (const SentMail& mail : freshMailer.delivered)
            EXPECT_EQ(mail.recipients.size(), 1u) << mail.address;
        // Whatever the answer, every row leaves the box: a as sent, b as sent or unsure, c as
        // sent.
        EXPECT_EQ(platform::Cp932ToUtf8(ReadFile(killedBox)), "");
    }
}

TEST_F(BroadcastWorkerTest, CopiesRideOnTheFirstAcceptedMailOnly) {
    WriteFile(box, Box({"refused@example.jp", "b@example.jp", "c@example.jp"}));
    mailer.scripts["refused@example.jp"] = {Result::kRefused};
    RunOnce();
    ASSERT_EQ(mailer.tried.size(), 2u);
    EXPECT_EQ(mailer.tried[0].recipients, (std::vector<std::string>{"b@example.jp", "cc@example.jp"}));
    EXPECT_EQ(mailer.tried[1].recipients, (std::vector<std::string>{"c@example.jp"}));
    // The refused row sent again later belongs to the same broadcast: no copies.
    mailer.scripts.clear();
    // The second run finds only the refused row left in the box and sends it on its own.
    RunOnce();
    ASSERT_EQ(mailer.tried.size(), 3u);
    EXPECT_EQ(mailer.tried[2].recipients, (std::vector<std::string>{"refused@example.jp"}));
}

// A stop set during the wait before b lets b go, then ends the run as cancelled with c left in the
// box; the log and the end text say the run was cancelled.
TEST_F(BroadcastWorkerTest, AStopDuringTheWaitStillSendsThatMail) {
    WriteFile(box, Box({"a@example.jp", "b@example.jp", "c@example.jp"}));
    // The stop comes while the worker waits before b.
    clock.onWait = [] { BroadcastState().store(kBroadcastStopRequested); };
    const BroadcastRunResult result = RunOnce(5);
    EXPECT_EQ(result.end, BroadcastEnd::kCancelled);
    EXPECT_EQ(Addresses(mailer.delivered), (std::vector<std::string>{"a@example.jp", "b@example.jp"}));
    EXPECT_EQ(clock.pauses().size(), 1u);
    EXPECT_EQ(BoxNow(), "c@example.jp\tcさん\r\n");
    EXPECT_NE(platform::Cp932ToUtf8(ReadFile(result.logPath)).find("途中キャンセルしました"),
              std::string::npos);
    EXPECT_EQ(result.EndText(), "送信を途中キャンセルしました。\nログを表示しますか?");
    EXPECT_EQ(BroadcastState().load(), kBroadcastIdle);
}

// Begin marks a run before the worker starts and Stop comes before Run, as when a stop lands ahead
// of the thread; the run ends cancelled without a single try.
TEST_F(BroadcastWorkerTest, AStopBeforeTheThreadRunsIsKept) {
    WriteFile(box, Box({"a@example.jp"}));
    ASSERT_TRUE(BroadcastControl::Begin());
    configure = [](BroadcastWorker& worker) { worker.Stop(); };
    EXPECT_EQ(RunOnce().end, BroadcastEnd::kCancelled);
    EXPECT_TRUE(mailer.tried.empty());
    EXPECT_EQ(BroadcastState().load(), kBroadcastIdle);
}

TEST_F(BroadcastWorkerTest, ARowTakenOutByIdDuringTheRunIsNotSent) {
    WriteFile(box, Box({"a@example.jp", "b@example.jp", "c@example.jp"}));
    // Removing row 1 from inside RowStarted for a means the worker learns of it mid-run, before
    // b's turn.
    configure = [this](BroadcastWorker& worker) {
        events.onStart = [&worker](const BroadcastSendRow& row) {
            if (row.address == "a@example.jp")
                worker.RemoveRow(1);
        };
    };
    const BroadcastRunResult result = RunOnce();
    EXPECT_EQ(Addresses(mailer.delivered), (std::vector<std::string>{"a@example.jp", "c@example.jp"}));
    // The removed row is reported kRemoved and is gone from the box as well.
    EXPECT_EQ(Outcomes(result)[1], std::make_pair(std::string("b@example.jp"), BroadcastRowResult::kRemoved));
    EXPECT_EQ(BoxNow(), "");
}

TEST_F(BroadcastWorkerTest, ARowTakenOutDuringTheWaitBeforeItIsNotSent) {
    WriteFile(box, Box({"a@example.jp", "b@example.jp", "c@example.jp"}));
    // Set in configure so onWait can reach the worker; it is still null before Run.
    BroadcastWorker* running = nullptr;
    configure = [&running](BroadcastWorker& worker) { running = &worker; };
    // The first wait is the one before b.
    clock.onWait = [&running, done = false]() mutable {
        if (!done && running)
            running->RemoveRow(1);
        done = true;
    };
    const BroadcastRunResult result = RunOnce();
    EXPECT_EQ(Addresses(mailer.delivered), (std::vector<std::string>{"a@example.jp", "c@example.jp"}));
    EXPECT_EQ(BoxNow(), "");
}

// WaitingMailer's Open blocks on its own condition variable until Cancel, so the test waits until
// the open has begun, calls Close from its own thread, and expects Close to cancel the open, the
// Finished event to carry kClosed, nothing tried and the row kept.
TEST_F(BroadcastWorkerTest, ACloseWhileTheSessionOpensCancelsItAndEndsTheRun) {
    WriteFile(box, Box({"a@example.jp"}));
    // The session's open waits for the server until it is cancelled.
    struct WaitingMailer : FakeMailer {
        using FakeMailer::FakeMailer;
        std::string Open() override {
            std::unique_lock lock(mutex);
            opening = true;
            changed.notify_all();
            // Waits on the atomic flag Cancel sets under the same mutex, so the notify cannot be
            // missed.
            changed.wait(lock, [this] { return cancelled.load(); });
            return "送信を中止します";
        }
        void Cancel() override {
            std::lock_guard lock(mutex);
            cancelled = true;
            changed.notify_all();
        }
        std::mutex mutex;
        std::condition_variable changed;
        bool opening = false;
    } waiting(clock);
    BroadcastSettings settings;
    settings.box = box;
    BroadcastRunResult finished;
    struct Finish : BroadcastEvents {
        BroadcastRunResult* into;
        void Finished(const BroadcastRunResult& result) override { *into = result; }
    } finish;
    finish.into = &finished;
    {
        BroadcastWorker worker(settings, waiting, MakeMessage, finish, clock);
        std::thread run([&worker] { worker.Run(); });
        {
            std::unique_lock lock(waiting.mutex);
            // Bounded by the hang timeout so a worker that never opens fails the test rather than
            // hanging it.
            ASSERT_TRUE(waiting.changed.wait_for(lock, milliseconds(testsupport::kHangTimeoutMs),
                                                 [&] { return waiting.opening; }));
        }
        worker.Close();
        // Joined before the checks; the worker is destroyed as its scope ends.
        run.join();
    }
    EXPECT_EQ(finished.end, BroadcastEnd::kClosed);
    EXPECT_TRUE(waiting.cancelled);
    EXPECT_TRUE(waiting.tried.empty());
    EXPECT_EQ(BroadcastState().load(), kBroadcastIdle);
    EXPECT_EQ(BoxNow(), "a@example.jp\taさん\r\n");
}

} // namespace
