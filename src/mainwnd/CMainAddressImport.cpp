// CMain's imports into the address book: vCard files of other programs (a file with several
// addresses becomes a group list, else an entry) and a folder of ".contact" files copied from
// another system, gathered into the one contacts group list.

#include <QFileDialog>

#include "mainwnd/CMain.h"
#include "mainwnd/MessageBox.h"
#include "mainwnd/logic/SideView.h"
#include "platform/FileAttributes.h"
#include "store/AddressBookContacts.h"
#include "store/AddressBookImport.h"
#include "store/GroupListFile.h"
#include "store/ListIds.h"

namespace mainwnd {

namespace fs = std::filesystem;

namespace {

constexpr const char* kVCardDialogTitle = "vCardファイルの選択";
constexpr const char* kVCardFilter = "all files(*.*)";
constexpr const char* kContactsDialogTitle = "連絡先ファイルのフォルダーの選択";
constexpr const char* kNoContactsText = "アドレス帳のアイテムが見つかりませんでした";
constexpr const char* kNothingToImportText = "インポートできる項目はありません。";
constexpr const char* kAlreadyImportedQuestion = "既にインポート済みですが上書きしますか?";

std::string FoundContactsQuestion(size_t count) {
    return std::to_string(count) + " 件のアイテムが見つかりました。インポートしますか?";
}

std::string ImportedContactsText(int count) {
    return std::string(store::kContactsGroupName) + "\nという名前のグループリストに\n" +
           std::to_string(count) + "件のメールアドレスをインポートしました。\n\n宛先リストで参照できます。";
}

} // namespace

// Loads the group file into the group pane, then looks for its row in the address list by file
// name. If there is none, it appends an empty group row and stores the path before filling the
// cells, so a second import of the same file replaces its row instead of adding another. The row
// is then selected alone and the view and buttons are redrawn.
void CMain::ShowImportedGroupList(const store::CAddressEntry& group) {
    LoadGroupListFile(group.path, true);
    int row = FindAddressRowByPath(group.path);
    if (row < 0) {
        row = AppendGroupListRow();
        SetRowFilePath(row, store::kAddressListId, group.path);
    }
    SetGroupListRow(row, group);
    SelectAddressRowAlone(row);
    SwitchView(kSwitchCurrentView);
    UpdateButtonBar();
}

void CMain::OnImportVCard() {
    const std::vector<std::string> files = m_run.prompts->ChooseFilesToOpen(kVCardDialogTitle, kVCardFilter);
    const fs::path book = AddressBookPath();
    // Every list or entry made here takes the first account's SMTP server as its send account, so
    // accounts[0] must exist.
    const std::string groupAccount = m_run.settings.accounts[0].smtpServer;
    for (const std::string& file : files) {
        store::VCardImportResult result = store::ImportVCardFile(book, file, AddressDefaults(), groupAccount);
        // A file that fails to import is skipped without a message, and the remaining files are
        // still imported.
        if (!result.ok)
            continue;
        if (result.isGroup)
            ShowImportedGroupList(result.item);
        else
            ShowAddressEntry(result.item, true);
    }
    // The counts are updated once, after all files, rather than once for each file.
    UpdateStatusCounts();
}

void CMain::OnImportWindowsContacts() {
    const std::string folder = m_run.prompts->ChooseFolder(kContactsDialogTitle);
    if (folder.empty())
        return;
    const std::vector<fs::path> files = store::ListContactFiles(folder);
    if (files.empty()) {
        ShowAddressMessage(kNoContactsText);
        return;
    }
    // On cancel, no contact file is read.
    if (!m_run.prompts->AskOkCancel(FoundContactsQuestion(files.size()), ""))
        return;
    const std::vector<store::ContactCard> cards = store::ReadContactFiles(files);
    bool anyAddress = false;
    // This becomes true once any card has at least one address. Files that hold only cards without
    // addresses end with the nothing-to-import message.
    for (const store::ContactCard& card : cards)
        anyAddress = anyAddress || !card.addresses.empty();
    if (!anyAddress) {
        ShowAddressMessage(kNothingToImportText);
        return;
    }

    const fs::path book = AddressBookPath();
    const fs::path target = store::ContactsGroupPath(book);
    store::CAddressEntry group;
    store::ResetAddressEntry(group, AddressDefaults());
    group.mark = -1;
    group.sendAccount = m_run.settings.accounts[0].smtpServer;
    std::error_code ec;
    // An existing hidden file is treated as a list lying in the trash. A visible one is an earlier
    // import that may be overwritten.
    if (fs::exists(target, ec)) {
        if (platform::IsFileHidden(target)) {
            // A list in the trash comes back as a new one.
            platform::SetFileHidden(target, true);
            // Trash rows whose file is the target are removed. The walk goes from the last row
            // down, so a removal never shifts a row that has not been checked yet.
            if (store::ListPane* trash = FindList(store::kTrashListId)) {
                for (int row = trash->rows.Count() - 1; row >= 0; --row)
                    if (fs::path(GetRowFilePath(store::kTrashListId, row)) == target)
                        trash->rows.Remove(row);
            }
            UpdateButtonBar();
            UpdateStatusCounts();
        } else {
            // Declining ends with the nothing-to-import message and leaves the existing list
            // untouched.
            if (!m_run.prompts->AskOkCancel(kAlreadyImportedQuestion, "")) {
                ShowAddressMessage(kNothingToImportText);
                return;
            }
            // The stored header is read into the group, so the rewrite starts from its values
            // rather than only the defaults set above.
            group.path = target.string();
            store::ReadGroupListHeader(group, AddressDefaults());
        }
    }
    // The header counts the members written, not those of the list it replaces.
    if (!store::WriteContactsGroupList(book, cards, group)) {
        ShowAddressMessage(target.string() + " の書き込みに失敗しました");
        return;
    }
    // The list is shown first, then the message reports the memberCount that the write set.
    ShowImportedGroupList(group);
    ShowAddressMessage(ImportedContactsText(group.memberCount));
}

} // namespace mainwnd
