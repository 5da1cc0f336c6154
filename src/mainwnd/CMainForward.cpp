// Automatic forwarding and held mail: the queued forwards after a receive run, the commands that
// send held mail, and the forwarding settings of a folder.

#include "common/PathUtil.h"
#include "mainwnd/CMain.h"
#include "mainwnd/MessageBox.h"
#include "store/AccountResolve.h"
#include "store/ListIds.h"
#include "store/PaneSettings.h"

namespace mainwnd {

namespace {

// %1 is filled by QString::arg with the number of held mails.
constexpr const char* kSendHeldQuestion = "%1 件の送信を保留されたメールがありますが、今送信しますか?";
constexpr const char* kSendSelectedQuestion = "選択した送信保留メールを今送信しますか?";

// A held mail is recognised only by a file name that starts with 'A' or 'a'. An empty name is
// never held.
bool IsHeldName(const std::string& path) {
    const std::string name = common::GetFileNameOfPath(path);
    return !name.empty() && (name[0] == 'A' || name[0] == 'a');
}

} // namespace

void CMain::SendQueuedForwardMails() {
    // Without a compose service, the queued forwards are not sent.
    if (ComposeServices* compose = m_options.services.compose)
        compose->SendQueuedForwardMails(composeHost());
}

// Counts the rows of the pending list whose file name marks them as held; the result is 0 when
// there is no pending list.
int CMain::CountHeldMails() const {
    const store::ListPane* pane = m_run.lists.FindList(store::kPendingListId);
    if (!pane)
        return 0;
    int count = 0;
    for (int row = 0; row < pane->rows.Count(); ++row)
        if (IsHeldName(GetRowFilePath(store::kPendingListId, row)))
            ++count;
    return count;
}

// Asks with the held count, then sends every held row of the pending list. Rows whose names are
// not held are skipped.
void CMain::OnSendHeld() {
    ComposeServices* compose = m_options.services.compose;
    const int held = CountHeldMails();
    if (!compose || held == 0)
        return;
    const QString question = QString::fromUtf8(kSendHeldQuestion).arg(held);
    if (!m_run.prompts->AskOkCancel(question.toStdString()))
        return;
    std::vector<std::string> items;
    const store::ListPane* pane = m_run.lists.FindList(store::kPendingListId);
    // The list is looked up again after the question, and a missing list sends an empty set.
    for (int row = 0; pane && row < pane->rows.Count(); ++row) {
        std::string path = GetRowFilePath(store::kPendingListId, row);
        if (IsHeldName(path))
            items.push_back(std::move(path));
    }
    compose->SendHeldMails(composeHost(), items);
}

// The held count only gates the command. The paths of the selected rows go on as they are, and an
// empty selection asks nothing.
void CMain::OnSendSelectedHeld() {
    ComposeServices* compose = m_options.services.compose;
    if (!compose || CountHeldMails() == 0)
        return;
    std::vector<std::string> items;
    for (int row : SelectedRows(store::kPendingListId))
        items.push_back(GetRowFilePath(store::kPendingListId, row));
    if (items.empty())
        return;
    if (!m_run.prompts->AskOkCancel(kSendSelectedQuestion))
        return;
    compose->SendHeldMails(composeHost(), items);
}

void CMain::OnEditForwardSettings() {
    ComposeServices* compose = m_options.services.compose;
    store::ListPane* pane = m_run.lists.folders().FindInUseByListId(menuTargetListId);
    if (!compose || !pane)
        return;
    // The account named by the folder's reply server is used. If there is none, the first
    // receiving account is used, and if there is none of those, slot 0.
    const int slot = store::FindAccountByName(m_run.settings.accounts, pane->settings.replyServer)
                         .value_or(store::FirstReceivingAccount(m_run.settings.accounts).value_or(0));
    // The dialog edits a copy, and the folder's settings change only when it returns true.
    common::CAutoForwardSettings edited = pane->settings.forwarding;
    if (!compose->EditForwardSettings(composeHost(), edited,
                                      m_run.settings.accounts[static_cast<size_t>(slot)].senderAddress))
        return;
    // The old value is kept so a failed save puts it back, and the folder's settings in memory
    // then match its file.
    const common::CAutoForwardSettings before = pane->settings.forwarding;
    pane->settings.forwarding = edited;
    if (!store::SavePaneSettings(*pane, m_run.lists, m_run.secrets)) {
        pane->settings.forwarding = before;
        ShowMessageBox(this, QStringLiteral("設定を保存できませんでした"), MessageIcon::Warning);
    }
}

} // namespace mainwnd
