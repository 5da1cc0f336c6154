/*
 * Runs the page's broadcast on a BroadcastWorker started by a BroadcastJob. Start refuses, in
 * turn, while a run is unfinished, while the shared broadcast state is not idle, when the box
 * changed since the page read it, when no plan can be made, and when the user declines to drop
 * missing attachments. Only after all of these does it rewrite the box, map the box's lines to
 * page ids and start the job. Private handlers turn the worker's reports into the BroadcastSender
 * signals. A Run holds everything one run uses and stays in m_current after it ends, until the
 * next Start or Wait drops it.
 */
#include "addressbook/widgets/BroadcastWorkerSender.h"

#include "addressbook/BroadcastRosterFiles.h"
#include "addressbook/widgets/BroadcastJob.h"
#include "addressbook/widgets/BroadcastWindowLink.h"
#include "compose/BroadcastRunPlan.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "transport/SendServerHost.h"

namespace addressbook {

namespace {

// A row's value as the box file keeps it.
std::string BoxValue(std::string value) {
    // Tabs and line breaks are removed, so an address followed by a carriage return compares equal
    // to its line in the file.
    std::erase_if(value, [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
    return value;
}

} // namespace

// The returned question holds `prompts` by reference and states how many unsure rows there are.
BroadcastUnsureQuestion AskAboutUnsureRows(frame::UserPrompts& prompts) {
    return [&prompts](const std::vector<BroadcastSendRow>& rows) {
        return prompts.AskYesNo("前回の送信でサーバーの応答がなく、届いたかどうか不明なアイテムが " +
                                std::to_string(rows.size()) + " 件あります。\nもう一度送信しますか?");
    };
}

// Members are destroyed in reverse order, job first, but the destructor's Close runs before any of
// them is destroyed.
struct BroadcastWorkerSender::Run {
    explicit Run(BroadcastWorkerSender& sender, transport::SendServerHost& windowHost)
        : host(windowHost), job(sender) {}
    compose::BroadcastRunPlan plan;
    BroadcastReports reports;
    BroadcastSendHost host;
    std::unique_ptr<transport::SmtpBroadcastMailer> mailer;
    std::unique_ptr<BroadcastWorker> worker;
    BroadcastJob job;
    bool ended = false;

    // The job ends before anything it uses goes.
    ~Run() {
        // Close is skipped only when Start failed before the worker was made.
        if (worker)
            job.Close(*worker);
    }
};

BroadcastWorkerSender::BroadcastWorkerSender(frame::RunContext& run, transport::SendServerHost& host,
                                             QObject* parent)
    : BroadcastSender(parent), m_context(run), m_host(host) {}

// Dropping the run here closes its job while this sender's maps and signals still exist.
BroadcastWorkerSender::~BroadcastWorkerSender() {
    Wait();
}

bool BroadcastWorkerSender::Start(const BroadcastRunRequest& request) {
    // Only OnFinished sets `ended`, so a run whose end has not yet been reported blocks a new one.
    if (m_current && !m_current->ended)
        return false;
    // A finished run is dropped now, closing its job, even if a later check refuses.
    m_current.reset();
    frame::UserPrompts& prompts = *m_context.prompts;
    if (BroadcastState().load() != kBroadcastIdle) {
        prompts.ShowMessage("同報メールを送信中です", frame::MessageIcon::Warning);
        return false;
    }
    // What an earlier run did to the box since the page read it: the page shows it again first.
    const BroadcastResume earlier = ResumeBroadcastBox(request.sendBoxPath, AskAboutUnsureRows(prompts));
    // Refuses when the box cannot be read, when rows were sent since the page read the box, or
    // when unsure rows exist and the user said no. The page then reloads the box, as
    // OnSendBroadcast does on a false return.
    if (!earlier.ok || !earlier.sent.empty() || (!earlier.unsure.empty() && !earlier.unsureResent)) {
        prompts.ShowMessage(earlier.ok ? "送信BOXが変更されたため読み込み直しました。もう一度送信してください"
                                       : "送信BOXを読み書きできません",
                            frame::MessageIcon::Warning);
        return false;
    }

    compose::BroadcastRunInput input;
    input.dataFolder = m_context.dataFolder;
    input.box = request.sendBoxPath;
    input.bodyPath = request.bodyPath;
    input.rosterName = request.rosterName;
    input.rosterAccount = request.rosterAccount;
    input.rosterIsFile = request.rosterIsFile;
    input.intervalSeconds = request.intervalSeconds;
    input.honorific = request.honorific;
    input.accounts = m_context.settings.accounts;
    input.mail =
        compose::MakeOutgoingMailSettings(m_context.settings, m_context.dataFolder, &m_context.secrets);
    std::string errorText;
    // On failure, errorText holds the words that are shown.
    std::optional<compose::BroadcastRunPlan> plan = compose::PlanBroadcastRun(input, errorText);
    if (!plan) {
        prompts.ShowMessage(errorText, frame::MessageIcon::Warning);
        return false;
    }
    // Asked once, before the session opens, never for each mail.
    if (!plan->missingAttachments.empty()) {
        // All the missing files go into one question; OK makes the run send without them.
        std::string text = "次の添付ファイルが見つかりません。\n";
        for (const std::string& file : plan->missingAttachments)
            text += file + "\n";
        if (!prompts.AskOkCancel(text + "添付ファイルなしで送信しますか?"))
            return false;
        plan->dropMissingAttachments = true;
    }

    // The box becomes the page's rows, so that the worker's lines are the page's rows in order.
    std::vector<BroadcastRow> rows;
    for (const BroadcastRunRow& row : request.rows)
        rows.push_back(row.row);
    // Written in the page's order, so the lines read back follow the page's rows.
    if (!SaveSendBox(request.sendBoxPath, rows)) {
        prompts.ShowMessage("送信BOXを保存できませんでした", frame::MessageIcon::Warning);
        return false;
    }
    // Read back without the unsure question, because the box was just written.
    const BroadcastResume box = ResumeBroadcastBox(request.sendBoxPath);
    m_pageIds.clear();
    m_lineIds.clear();
    std::size_t next = 0;
    // Pairs each line with the next page row that has the same cleaned address, skipping the page
    // rows in between. For example, page rows A (id 7), B (id 9) and C (id 4) with file lines A
    // and C pair A with 7 and C with 4, skipping B. A line with no later match stops the pairing,
    // and the lines after it get no page id.
    for (const BroadcastSendRow& line : box.rows) {
        // Rows the file keeps no address of were left out of it.
        while (next < request.rows.size() && BoxValue(request.rows[next].row.address) != line.address)
            ++next;
        if (next == request.rows.size())
            break;
        m_pageIds[line.id] = request.rows[next].id;
        m_lineIds[request.rows[next].id] = line.id;
        ++next;
    }
    // The total counts the file's lines, not the page's rows.
    m_total = static_cast<int>(box.rows.size());
    m_done = 0;

    auto run = std::make_unique<Run>(*this, m_host);
    run->plan = std::move(*plan);
    // The plan's pace stands unless SetPace was called.
    if (m_pace)
        run->plan.settings.pace = m_pace;
    run->plan.settings.sendWithoutLog = AskSendWithoutLog(prompts);
    run->mailer = compose::MakeBroadcastMailer(run->plan, run->host, m_tlsPort, m_timeout);
    run->worker = std::make_unique<BroadcastWorker>(run->plan.settings, *run->mailer,
                                                    run->plan.MessageSource(), run->reports);
    connect(&run->reports, &BroadcastReports::rowStarted, this, &BroadcastWorkerSender::OnRowStarted);
    // The lambdas drop the address, the row text and rowsLeft, which these handlers do not use.
    connect(&run->reports, &BroadcastReports::rowDone, this,
            [this](int id, const QString&, int result, const QString&) { OnRowDone(id, result); });
    connect(&run->reports, &BroadcastReports::finished, this,
            [this](int end, const QString& text, const QString& logPath, int) {
                OnFinished(end, text, logPath);
            });
    // Returning here destroys the local Run and closes its job; m_current was already cleared
    // above.
    if (!run->job.Start(*run->worker)) {
        prompts.ShowMessage("同報メールを送信中です", frame::MessageIcon::Warning);
        return false;
    }
    m_current = std::move(run);
    return true;
}

void BroadcastWorkerSender::Stop() {
    // Only asks the worker to stop; `ended` stays false until OnFinished.
    if (m_current && !m_current->ended)
        m_current->worker->Stop();
}

// Page ids with no mapped line, such as rows the file left out, are skipped.
void BroadcastWorkerSender::Withdraw(const std::vector<quint64>& ids) {
    if (!m_current || m_current->ended)
        return;
    for (quint64 id : ids) {
        const auto line = m_lineIds.find(id);
        if (line != m_lineIds.end())
            m_current->worker->RemoveRow(line->second);
    }
}

void BroadcastWorkerSender::Wait() {
    // The run ends at once, a question not put yet included; its last reports go nowhere.
    m_current.reset();
}

// The address is kept, so the progress sent for each finished row still shows the mail last
// started.
void BroadcastWorkerSender::OnRowStarted(int /*id*/, const QString& address) {
    m_status = address + QStringLiteral(" に送信中...");
    emit progress(m_done, m_total, m_status);
}

void BroadcastWorkerSender::OnRowDone(int id, int result) {
    const auto what = static_cast<BroadcastRowResult>(result);
    // A withdrawn row neither counts as done nor reaches the page, so with withdrawals m_done ends
    // below m_total.
    if (what == BroadcastRowResult::kRemoved)
        return;
    const auto page = m_pageIds.find(id);
    // A refused row stays in the box for a later run; sent and unsure rows leave it.
    if (page != m_pageIds.end() && what != BroadcastRowResult::kFailed)
        emit rowDone(page->second, what == BroadcastRowResult::kSent);
    // Refused rows still count: with 3 lines of which one fails, progress reaches 3 of 3 while one
    // row stays in the page's box.
    ++m_done;
    emit progress(m_done, m_total, m_status);
}

void BroadcastWorkerSender::OnFinished(int end, const QString& text, const QString& logPath) {
    if (m_current)
        m_current->ended = true;
    const auto how = static_cast<BroadcastEnd>(end);
    // A closed run reports nothing to the page.
    if (how == BroadcastEnd::kClosed)
        return;
    // Only an open failure or a stop on error counts as failed, and only kCancelled counts as the
    // user's stop. kDeclined replaces the worker's text with the page's own reason.
    const bool failed = how == BroadcastEnd::kOpenFailed || how == BroadcastEnd::kStoppedOnError;
    const QString message =
        how == BroadcastEnd::kDeclined ? QStringLiteral("ログを作成できないため送信しませんでした。") : text;
    emit finished(how == BroadcastEnd::kCancelled, failed, message, logPath);
}

} // namespace addressbook
