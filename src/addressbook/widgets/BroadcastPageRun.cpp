// The broadcast page's preview and its runs: the preview dialog for one row, the start of a run
// on a snapshot of the send box and the rows that leave the box as the run reports them.

#include <QApplication>
#include <QWidget>

#include <algorithm>

#include "addressbook/BroadcastPageIds.h"
#include "addressbook/BroadcastRosterAccount.h"
#include "addressbook/widgets/AddressBookPanes.h"
#include "addressbook/widgets/BroadcastPage.h"
#include "addressbook/widgets/BroadcastSender.h"
#include "addressbook/widgets/CPreview.h"
#include "common/TextUtil.h"
#include "compose/BroadcastPersonalMail.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindowPort.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "store/widgets/CColorList.h"

namespace addressbook {

namespace {

// The bit of the settings' broadcast flags that turns the honorific on, both for the preview and
// for a run.
constexpr uint32_t kRunFlagHonorific = 1;
// Added on its own line to a run's closing words when a log was made, unless the words already end
// with it, so the question is never put twice.
constexpr const char* kShowLogQuestion = "ログを表示しますか?";

// Returns -1 when nothing is selected, else the first of the rows as Selected returns them.
int FirstSelected(const std::vector<int>& rows) {
    return rows.empty() ? -1 : rows.front();
}

} // namespace

// Shows one row of the roster or the send box as its mail would go out. ChoosePreviewRow picks the
// list and the row from the focus, the last list used and the selections gathered below, and
// nothing happens when it picks none.
void BroadcastPage::OnPreviewBroadcast() {
    const store::ListPane* roster = Roster();
    const store::ListPane* box = SendBox();
    if (!roster || !box)
        return;
    PreviewLists lists;
    lists.lastList = m_lastList;
    lists.sendBoxFocused = m_boxList && m_boxList->hasFocus();
    lists.rosterFocused = m_rosterList && m_rosterList->hasFocus();
    lists.rosterRows = roster->rows.Count();
    lists.sendBoxRows = box->rows.Count();
    lists.rosterSelected = FirstSelected(Selected(store::kBroadcastRosterListId));
    lists.sendBoxSelected = FirstSelected(Selected(store::kBroadcastBoxListId));
    const PreviewChoice choice = ChoosePreviewRow(lists);
    if (choice.list == PreviewChoice::List::None)
        return;
    // The row's first two cells make the BroadcastRow that the body template is filled from.
    const store::ListPane& pane = choice.list == PreviewChoice::List::SendBox ? *box : *roster;
    const BroadcastRow row{std::string(pane.rows.Cell(choice.row, 0)),
                           std::string(pane.rows.Cell(choice.row, 1))};

    const std::filesystem::path bodyPath = BodyPath();
    // An empty body path skips loading and gets the same warning as a body that fails to load.
    const std::optional<compose::BroadcastTemplate> body =
        bodyPath.empty() ? std::nullopt : compose::LoadBroadcastTemplate(bodyPath, m_run.dataFolder);
    if (!body) {
        m_run.prompts->ShowMessage("同報メールの本文ファイルを読み込めませんでした",
                                   frame::MessageIcon::Warning);
        return;
    }
    const compose::OutgoingMailSettings mail =
        compose::MakeOutgoingMailSettings(m_run.settings, m_run.dataFolder, &m_run.secrets);
    const common::SendItemRecord record = compose::BuildBroadcastPreview(
        *body, row, (m_run.settings.broadcastFlags & kRunFlagHonorific) != 0, mail);
    // Whether the preview is HTML is judged from the built body, not from the template file.
    CPreview dialog(record, common::IsHtmlDocument(record.body), bodyPath, m_port.DialogParent());
    dialog.SetWindowRect(m_run.settings.previewRect);
    frame::RunDialog(*m_run.prompts, dialog);
    // The dialog's rectangle is written back however the dialog closed, so the next preview opens
    // where this one was left.
    m_run.settings.previewRect = dialog.windowRect();
}

// Starts a run on what the send box shows now. It does nothing while a run is going on, and each
// refusal along the way leaves the page idle.
void BroadcastPage::OnSendBroadcast() {
    store::ListPane* box = SendBox();
    if (!box || m_state != BroadcastRunState::Idle)
        return;
    if (box->rows.Count() == 0) {
        m_run.prompts->ShowMessage("送信BOXに送信アイテムがありません", frame::MessageIcon::Information);
        return;
    }
    if (!m_run.prompts->AskOkCancel(std::to_string(box->rows.Count()) + " 件のメールを送信します"))
        return;
    if (!m_sender) {
        m_run.prompts->ShowMessage("同報メールを送信できません", frame::MessageIcon::Warning);
        return;
    }
    BroadcastRunRequest request;
    // Each row's item data becomes its id; rowDone later names that id to take the row out of the
    // box.
    for (int row = 0; row < box->rows.Count(); ++row)
        request.rows.push_back({static_cast<uint64_t>(box->rows.Row(row).itemData),
                                {std::string(box->rows.Cell(row, 0)), std::string(box->rows.Cell(row, 1))}});
    request.sendBoxPath = m_sendBoxPath;
    request.bodyPath = BodyPath();
    request.rosterName = CurrentRoster().name;
    request.rosterAccount = RosterSendAccount(CurrentRoster(), m_run.lists.folders(), m_run.settings.accounts,
                                              addressbook::AddressBookPath(m_run));
    request.rosterIsFile = CurrentRoster().kind == RosterChoice::Kind::File;
    request.intervalSeconds = m_run.settings.broadcastIntervalSeconds;
    request.honorific = (m_run.settings.broadcastFlags & kRunFlagHonorific) != 0;
    // Set before Start, so a call that reaches this method while Start is still busy finds the
    // page not idle and returns.
    m_state = BroadcastRunState::Sending;
    m_run.flags.broadcastBusy = 1;
    if (!m_sender->Start(request)) {
        m_state = BroadcastRunState::Idle;
        m_run.flags.broadcastBusy = 0;
        // The sender may have found the box changed under the page.
        LoadSendBoxRows();
    }
    // Runs in both outcomes, so the controls match the state just set.
    UpdateBroadcastControls();
}

// Takes the row whose item data is `id` out of the box, searching from the end and stopping at the
// first match. An id that no row has removes nothing, yet the count label is still rewritten. Sent
// and unsure rows are treated alike here.
void BroadcastPage::OnRowDone(quint64 id, bool /*sent*/) {
    store::ListPane* box = SendBox();
    if (!box)
        return;
    for (int row = box->rows.Count() - 1; row >= 0; --row) {
        if (static_cast<quint64>(box->rows.Row(row).itemData) == id) {
            box->rows.Remove(row);
            break;
        }
    }
    m_port.SetControlText(addressbook::kBcSendBoxLabel,
                          "送信BOXには " + std::to_string(box->rows.Count()) + "件のアイテムがあります");
}

// Brings the page back to idle and reloads the box before speaking, so the controls and the rows
// are current while the closing message is up.
void BroadcastPage::OnRunFinished(bool stoppedByUser, bool failed, const QString& message,
                                  const QString& logPath) {
    m_state = BroadcastRunState::Idle;
    m_run.flags.broadcastBusy = 0;
    m_port.SetStatusLine("");
    m_port.ShowReceiveProgress(-1);
    // The worker kept the box file; the page shows what it left.
    LoadSendBoxRows();
    UpdateBroadcastControls();
    m_port.UpdateButtonBar();
    std::string text = message.toStdString();
    // The page's own words are used only when the sender gave none. A user stop wins over a
    // failure, so stoppedByUser and failed both true give the cancellation text.
    if (text.empty())
        text = stoppedByUser ? "送信を途中キャンセルしました。"
               : failed      ? "エラーのため送信を中止しました。"
                             : "送信が終了しました。";
    // Without a log the message is only shown, with a warning icon on failure. With a log, the
    // question's icon stays Information even after a failure.
    if (logPath.isEmpty()) {
        m_run.prompts->ShowMessage(text,
                                   failed ? frame::MessageIcon::Warning : frame::MessageIcon::Information);
        return;
    }
    if (!text.ends_with(kShowLogQuestion))
        text += std::string("\n") + kShowLogQuestion;
    frame::Question question;
    question.text = text;
    question.icon = frame::MessageIcon::Information;
    // OK opens the log only when an opener was set.
    if (m_run.prompts->Ask(question) == frame::QuestionAnswer::Ok && m_openLog)
        m_openLog(std::filesystem::path(logPath.toStdString()));
}

} // namespace addressbook
