/*
 * Registers three main-window commands under "forward" and runs them against the unsent list and
 * folder panes of the run context. Held mails are rows of the pending list whose file name starts
 * with "A" or "a". Both send commands do nothing without compose services or held mails, then ask
 * before passing the paths to the compose services. Editing forwarding works on a copy of the
 * folder's settings and puts it back if saving fails.
 */
#include "transport/widgets/ForwardController.h"

#include <QString>

#include "common/PathUtil.h"
#include "frame/widgets/MessageBox.h"
#include "frame/widgets/Services.h"
#include "store/AccountResolve.h"
#include "store/ListIds.h"
#include "store/PaneSettings.h"
#include "transport/TransportCommandIds.h"

namespace transport {

namespace {

// %1 is replaced by the count from CountHeldMails.
constexpr const char* kSendHeldQuestion = "%1 件の送信を保留されたメールがありますが、今送信しますか?";
constexpr const char* kSendSelectedQuestion = "選択した送信保留メールを今送信しますか?";

// Only the first character of the file name is checked, in either case; an empty name is never
// held.
bool IsHeldName(const std::string& path) {
    const std::string name = common::GetFileNameOfPath(path);
    return !name.empty() && (name[0] == 'A' || name[0] == 'a');
}

} // namespace

ForwardController::ForwardController(frame::RunContext& run, frame::MainWindowPort& window,
                                     frame::ComposeHost& compose)
    : m_run(run), m_window(window), m_compose(compose) {}

void ForwardController::RegisterCommands(frame::CommandTable& table) {
    table.Add(transport::kBtnSend, "forward", [this] { OnSendHeld(); });
    table.Add(transport::kCmdSendSelectedHeld, "forward", [this] { OnSendSelectedHeld(); });
    table.Add(transport::kCmdEditForwardSettings, "forward", [this] { OnEditForwardSettings(); });
}

// Asks the window for the path of every row of the pending list; without that list the count is 0.
int ForwardController::CountHeldMails() const {
    const store::ListPane* pane = m_run.lists.FindList(store::kPendingListId);
    if (!pane)
        return 0;
    int count = 0;
    for (int row = 0; row < pane->rows.Count(); ++row)
        if (IsHeldName(m_window.GetRowFilePath(store::kPendingListId, row)))
            ++count;
    return count;
}

void ForwardController::OnSendHeld() {
    frame::ComposeServices* compose = m_window.services().compose;
    const int held = CountHeldMails();
    if (!compose || held == 0)
        return;
    const QString question = QString::fromUtf8(kSendHeldQuestion).arg(held);
    if (!m_run.prompts->AskOkCancel(question.toStdString()))
        return;
    // The paths are gathered again after the question, from the list as it is then.
    std::vector<std::string> items;
    const store::ListPane* pane = m_run.lists.FindList(store::kPendingListId);
    for (int row = 0; pane && row < pane->rows.Count(); ++row) {
        std::string path = m_window.GetRowFilePath(store::kPendingListId, row);
        if (IsHeldName(path))
            items.push_back(std::move(path));
    }
    compose->SendHeldMails(m_compose, items);
}

void ForwardController::OnSendSelectedHeld() {
    frame::ComposeServices* compose = m_window.services().compose;
    if (!compose || CountHeldMails() == 0)
        return;
    std::vector<std::string> items;
    // Selected rows are taken without the name check; the count above only needs one held mail
    // anywhere in the list.
    for (int row : m_window.SelectedRows(store::kPendingListId))
        items.push_back(m_window.GetRowFilePath(store::kPendingListId, row));
    if (items.empty())
        return;
    if (!m_run.prompts->AskOkCancel(kSendSelectedQuestion))
        return;
    compose->SendHeldMails(m_compose, items);
}

void ForwardController::OnEditForwardSettings() {
    frame::ComposeServices* compose = m_window.services().compose;
    store::ListPane* pane = m_run.lists.folders().FindInUseByListId(m_run.view.menuTargetListId);
    if (!compose || !pane)
        return;
    // The address shown is that of the folder's own account; a folder of none shows its send account's.
    const int slot = pane->accountIndex < common::kAccountCount
                         ? pane->accountIndex
                         : store::FindAccountByName(m_run.settings.accounts, pane->settings.replyServer)
                               .value_or(store::FirstReceivingAccount(m_run.settings.accounts).value_or(0));
    // The dialog edits a copy, so a cancelled dialog leaves the folder untouched.
    common::CAutoForwardSettings edited = pane->settings.forwarding;
    if (!compose->EditForwardSettings(m_compose, edited,
                                      m_run.settings.accounts[static_cast<size_t>(slot)].senderAddress))
        return;
    // The old settings are kept so a failed save restores them, and the folder keeps matching its
    // settings file.
    const common::CAutoForwardSettings before = pane->settings.forwarding;
    pane->settings.forwarding = edited;
    if (!store::SavePaneSettings(*pane, m_run.lists, m_run.secrets)) {
        pane->settings.forwarding = before;
        frame::ShowMessageBox(m_window.DialogParent(), QStringLiteral("設定を保存できませんでした"),
                              frame::MessageIcon::Warning);
    }
}

} // namespace transport
