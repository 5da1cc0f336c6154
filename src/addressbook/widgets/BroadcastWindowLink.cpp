/*
 * Connects a broadcast worker on a background job to the window. BroadcastReports re-emits each
 * worker callback as a signal, turning strings into QStrings and enums into ints.
 * BroadcastSendHost and AskSendWithoutLog wrap every call in AskWindow, which passes it to the
 * current job's Ask and puts a fixed answer in place of a missing one.
 */
#include "addressbook/widgets/BroadcastWindowLink.h"

#include <functional>
#include <optional>

#include "frame/UserPrompts.h"
#include "frame/widgets/Utf8Strings.h"
#include "platform/BackgroundJob.h"

namespace addressbook {

namespace {

using frame::Q;

// Runs `work` on the window's thread through the job this thread runs; nothing when there is no
// such job or the job was closed before the question was put.
template <typename Answer> std::optional<Answer> AskWindow(const std::function<Answer()>& work) {
    // Null when the calling thread runs no job.
    platform::BackgroundJob::Context* job = platform::BackgroundJob::Context::Current();
    if (!job)
        return std::nullopt;
    return job->Ask([&work]() -> std::optional<Answer> { return work(); });
}

} // namespace

// The returned function keeps `prompts` by reference, so the prompts must outlive it. Any answer
// but OK, and any dropped question, counts as false.
std::function<bool()> AskSendWithoutLog(frame::UserPrompts& prompts) {
    return [&prompts] {
        return AskWindow<bool>([&prompts] {
                   frame::Question question;
                   question.text = "ログファイルの作成に失敗しました。\nこのまま送信しますか?";
                   question.icon = frame::MessageIcon::Information;
                   return prompts.Ask(question) == frame::QuestionAnswer::Ok;
               })
            .value_or(false);
    };
}

void BroadcastReports::RowStarted(const BroadcastSendRow& row) {
    emit rowStarted(row.id, Q(row.address));
}

// The result travels as an int; BroadcastWorkerSender::OnRowDone casts it back to
// BroadcastRowResult.
void BroadcastReports::RowDone(const BroadcastRowReport& report) {
    emit rowDone(report.row.id, Q(report.row.address), static_cast<int>(report.result), Q(report.text));
}

void BroadcastReports::Progress(int percent) {
    emit progress(percent);
}

// An empty log path reaches the page as an empty string, so no log is offered.
void BroadcastReports::Finished(const BroadcastRunResult& result) {
    emit finished(static_cast<int>(result.end), Q(result.EndText()),
                  QString::fromStdString(result.logPath.string()), result.rowsLeft);
}

transport::PasswordAnswer BroadcastSendHost::AskPassword(const std::string& server) {
    // A close of the run answers as the prompt's abort does: nothing is sent.
    const transport::PasswordAnswer aborted{transport::PasswordAnswer::kAborted, {}, false};
    return AskWindow<transport::PasswordAnswer>([this, &server] { return m_host.AskPassword(server); })
        .value_or(aborted);
}

// An unanswered question yields an empty password.
std::string BroadcastSendHost::GetTypedPassword(int account) {
    return AskWindow<std::string>([this, account] { return m_host.GetTypedPassword(account); })
        .value_or(std::string());
}

// The bool only gives AskWindow an answer type. When no job runs, the password is not kept.
void BroadcastSendHost::KeepTypedPassword(int account, const std::string& password) {
    AskWindow<bool>([this, account, &password] {
        m_host.KeepTypedPassword(account, password);
        return true;
    });
}

// As above: when no job runs, the password is not stored.
void BroadcastSendHost::StorePopPassword(int account, const std::string& password) {
    AskWindow<bool>([this, account, &password] {
        m_host.StorePopPassword(account, password);
        return true;
    });
}

} // namespace addressbook
