// CMain's junk mail: the junk tests over a snapshot of the settings and the junk-sender list,
// registering the senders of selected mails, the commands of the junk-sender list, and the junk
// settings pages.

#include <QMetaObject>

#include "common/AppSettings.h"
#include "mainwnd/CMain.h"
#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/MessageBox.h"
#include "mainwnd/logic/ControlIds.h"
#include "store/FolderListing.h"
#include "store/ListFileResult.h"
#include "store/ListFileSave.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/TrashController.h"

namespace mainwnd {

namespace {

constexpr const char* kJunkFolderOffText = "迷惑メールフォルダが無効になっています";
// %d is filled by snprintf with the number of senders added, into a 256-byte buffer.
constexpr const char* kSendersAddedText =
    "迷惑メールの送信者に %d 件追加しました、\n登録された発信者からのメールは迷惑メール扱いになります";
constexpr const char* kAlreadyRegisteredText = "既に登録されています";
constexpr const char* kDeleteSelectedQuestion = "選択されている項目を削除します";
constexpr const char* kDeleteAllQuestion = "全ての項目を削除します";
// The page of the folder customisation that shows the junk-sender list's settings.
constexpr int kCustomizeJunkSenderPage = 2;

// True when the junk-sender list holds the address (compared as the junk tests compare it).
bool HasJunkSender(const store::ListRows& rows, const std::string& address) {
    // The key is computed once. Each row's first column goes through the same transformation
    // before it is compared.
    const std::string key = transport::JunkSenderKey(address);
    for (int row = 0; row < rows.Count(); ++row)
        if (transport::JunkSenderKey(rows.Cell(row, 0)) == key)
            return true;
    return false;
}

} // namespace

bool CMain::IsJunkFolderShown() const {
    // This setting gates adding senders and is passed into every junk rule set.
    return m_run.settings.displayItems.IsTreeItemShown(store::kJunkListId) != 0;
}

// A fresh snapshot is built from the current settings and sender list on every call. A missing
// sender list gives an empty address list.
transport::JunkRules CMain::MakeJunkRules() const {
    const store::ListPane* senders = m_run.lists.FindList(store::kJunkSenderListId);
    return transport::JunkRules(m_run.settings.spamRules, m_run.settings.spamExemptions,
                                senders ? transport::JunkSenderAddresses(senders->rows)
                                        : std::vector<std::string>{},
                                IsJunkFolderShown());
}

// Each test builds its own rule set, so it sees the sender list as it is at that moment.
int CMain::TestJunkMail(const common::CMailHeader& header, const std::string* body) const {
    return MakeJunkRules().TestJunkMail(header, body);
}

int CMain::TestJunkHeader(const common::CMailHeader& header, const std::string* body) const {
    return MakeJunkRules().TestJunkHeader(header, body);
}

void CMain::ShowJunkMessage(const std::string& text) {
    m_run.prompts->ShowMessage(text, MessageIcon::Information);
}

void CMain::OnAddSenderToJunkList() {
    if (!IsJunkFolderShown()) {
        ShowJunkMessage(kJunkFolderOffText);
        return;
    }
    const int listId = GetCurrentListId();
    store::ListPane* pane = FindList(listId);
    store::ListPane* senders = FindList(store::kJunkSenderListId);
    if (!pane || !senders)
        return;
    int added = 0;
    int lastDeleted = -1;
    const std::vector<int> selected = SelectedRows(listId);
    // bulkChange is held at 1 while rows are removed and added, and the old value is restored
    // after the loop.
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    // Selected rows are visited from last to first, so a removal does not shift the rows still to
    // visit. With {2, 5}, row 5 goes first and row 2 is still valid.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        const std::string path = GetRowFilePath(listId, row);
        common::CMailHeader header;
        // A row whose header cannot be read keeps its row and adds no sender.
        if (path.empty() || !store::ReadMailFileHeader(path, header, m_run.upgradeRun))
            continue;
        // Flags come from the list row, not from the file, before any move to the trash.
        header.flags = GetRowFlags(listId, row);
        const std::string sender = header.fromAddress;
        if (listId == store::kJunkListId) {
            // The mail stays in the junk folder; only its row goes.
            pane->rows.Remove(row);
            lastDeleted = row;
        } else if (listId != store::kTrashListId && m_trash->MoveMailFileToTrash(path, header)) {
            pane->rows.Remove(row);
            // Because of the reverse order, lastDeleted ends as the smallest removed row. If rows
            // 2 and 5 go, row 2 is selected, which now holds the former row 3.
            lastDeleted = row;
        }
        // The check also sees senders added earlier in this loop, so a sender of several selected
        // mails is added once.
        if (!sender.empty() && !HasJunkSender(senders->rows, sender)) {
            senders->rows.Append({{sender}});
            ++added;
        }
    }
    m_run.flags.bulkChange = savedGuard;
    if (added > 0) {
        if (m_listWidgets)
            m_listWidgets->SelectRow(senders, -1);
        char text[256];
        std::snprintf(text, sizeof text, kSendersAddedText, added);
        ShowJunkMessage(text);
    } else {
        // This message also shows when no sender was added because headers were unreadable or
        // senders were empty.
        ShowJunkMessage(kAlreadyRegisteredText);
    }
    // A list whose rows all stayed keeps its selection.
    if (lastDeleted >= 0)
        SelectRow(listId, lastDeleted);
    // Counts are refreshed after removals.
    UpdateStatusCounts();
    RefreshTreeCounts();
}

void CMain::OnDeleteJunkEntries() {
    store::ListPane* senders = FindList(store::kJunkSenderListId);
    if (!senders)
        return;
    const std::vector<int> selected = SelectedRows(store::kJunkSenderListId);
    // Removal runs from the last selected row to the first, and the list file is saved only when
    // something was removed.
    if (!selected.empty() && m_run.prompts->AskOkCancel(kDeleteSelectedQuestion, common::kProductName)) {
        for (auto it = selected.rbegin(); it != selected.rend(); ++it)
            senders->rows.Remove(*it);
        const store::ListFileResult result =
            store::SaveListFile(m_run.lists, store::kJunkSenderListId, {}, m_run.secrets);
        if (const std::string message = store::ListFileMessage(result); !message.empty())
            ShowMessageBox(this, QString::fromStdString(message), MessageIcon::Warning);
    }
    // Focus goes back to the sender list whether or not anything was removed.
    if (QWidget* control = ListControl(store::kJunkSenderListId))
        control->setFocus();
}

void CMain::OnDeleteAllJunkEntries() {
    store::ListPane* senders = FindList(store::kJunkSenderListId);
    if (!senders)
        return;
    // The question is asked only when there are rows; an empty list is saved without asking.
    if (senders->rows.Count() > 0) {
        if (!m_run.prompts->AskOkCancel(kDeleteAllQuestion, common::kProductName))
            return;
        senders->rows.Clear();
    }
    const store::ListFileResult result =
        store::SaveListFile(m_run.lists, store::kJunkSenderListId, {}, m_run.secrets);
    if (const std::string message = store::ListFileMessage(result); !message.empty())
        ShowMessageBox(this, QString::fromStdString(message), MessageIcon::Warning);
}

void CMain::OnCustomizeJunkList() {
    // Queued, so the customisation runs after the current command handler has returned.
    QMetaObject::invokeMethod(
        this, [this] { OnCustomizeFolder(store::kJunkSenderListId, kCustomizeJunkSenderPage); },
        Qt::QueuedConnection);
}

// The folder customisation dialog is not built yet: the request is only kept.
void CMain::OnCustomizeFolder(int listId, int page) {
    lastCustomizeRequest = {listId, page};
}

// Settings are saved only when the junk settings service exists and its dialog returns true.
bool CMain::OpenJunkSettings() {
    SettingsServices* settings = m_options.services.settings;
    if (!settings || !settings->OpenJunkSettings(*this))
        return false;
    SaveSettings();
    return true;
}

} // namespace mainwnd
