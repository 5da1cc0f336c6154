/*
 * Registers three import commands under "address": vCard files, a folder of contact files and a
 * CSV file. A vCard import writes each file as an entry or a group list, and each result is shown
 * at once. A contacts folder becomes one group list of a fixed name, which may be rewritten, or
 * come back from the trash, before it is shown. CSV import runs the CInport dialog, which writes
 * entries and reports each one through a callback. Imported group lists are loaded into the group
 * pane and selected alone in the address list.
 */
#include "addressbook/widgets/AddressImportController.h"

#include <system_error>

#include "addressbook/AddressBookContacts.h"
#include "addressbook/AddressBookImport.h"
#include "addressbook/AddressCommandIds.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/widgets/AddressBookPanes.h"
#include "addressbook/widgets/AddressRowSelection.h"
#include "addressbook/widgets/CInport.h"
#include "common/CutFieldsText.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/MenuBarTable.h"
#include "mainwnd/SideView.h"
#include "platform/FileAttributes.h"
#include "store/AccountResolve.h"
#include "store/ListIds.h"

namespace addressbook {

namespace fs = std::filesystem;

namespace {

constexpr const char* kVCardDialogTitle = "vCardファイルの選択";
constexpr const char* kVCardFilter = "all files(*.*)";
constexpr const char* kContactsDialogTitle = "連絡先ファイルのフォルダーの選択";
constexpr const char* kNoContactsText = "アドレス帳のアイテムが見つかりませんでした";
constexpr const char* kNothingToImportText = "インポートできる項目はありません。";
constexpr const char* kCsvDialogTitle = "CSVﾌｧｲﾙを選択してください";
constexpr const char* kCsvFilter = "csv file(*.csv);;all files(*.*)";
constexpr const char* kAlreadyImportedQuestion = "既にインポート済みですが上書きしますか?";

// Asks with the count of files found, before any of them is read.
std::string FoundContactsQuestion(size_t count) {
    return std::to_string(count) + " 件のアイテムが見つかりました。インポートしますか?";
}

std::string ImportedContactsText(int count) {
    return std::string(addressbook::kContactsGroupName) + "\nという名前のグループリストに\n" +
           std::to_string(count) + "件のメールアドレスをインポートしました。\n\n宛先リストで参照できます。";
}

} // namespace

AddressImportController::AddressImportController(frame::RunContext& run, frame::MainWindowPort& port)
    : m_run(run), m_port(port) {}

std::unique_ptr<frame::CommandOwner> AddressImportController::Make(frame::RunContext& run,
                                                                   frame::MainWindowPort& port) {
    return std::make_unique<AddressImportController>(run, port);
}

void AddressImportController::RegisterCommands(frame::CommandTable& table) {
    table.Add(addressbook::kCmdImportVCard, "address", [this] { OnImportVCard(); });
    table.Add(addressbook::kCmdImportContactsFolder, "address", [this] { OnImportWindowsContacts(); });
    table.Add(mainwnd::kCmdImportCsvAddresses, "address", [this] { OnImportCsvAddresses(); });
}

void AddressImportController::ShowAddressMessage(const std::string& text) {
    m_run.prompts->ShowMessage(text, frame::MessageIcon::Information);
}

void AddressImportController::ShowImportedGroupList(const addressbook::CAddressEntry& group) {
    // The pane is filled first, then the row is found or appended. A new row gets its file path
    // before SetGroupListRow fills its cells, so a later FindAddressRowByPath finds it.
    addressbook::LoadGroupListFile(m_run, m_port, group.path, true);
    int row = addressbook::FindAddressRowByPath(m_port, group.path);
    if (row < 0) {
        row = addressbook::AppendGroupListRow(m_port);
        m_port.SetRowFilePath(row, store::kAddressListId, group.path);
    }
    addressbook::SetGroupListRow(m_port, row, group);
    SelectAddressRowAlone(m_port, row);
    // Switching to the current view and updating the button bar makes the selected row and its
    // commands show.
    m_port.SwitchView(mainwnd::kSwitchCurrentView);
    m_port.UpdateButtonBar();
}

void AddressImportController::OnImportVCard() {
    // An empty choice runs no loop, but the status counts are still refreshed below.
    const std::vector<std::string> files = m_run.prompts->ChooseFilesToOpen(kVCardDialogTitle, kVCardFilter);
    const fs::path book = addressbook::AddressBookPath(m_run);
    // Every vCard group list imported in this run gets the default SMTP server name as its
    // account.
    const std::string groupAccount = store::DefaultSmtpServerName(m_run.settings.accounts);
    int cutFields = 0;
    for (const std::string& file : files) {
        addressbook::VCardImportResult result =
            addressbook::ImportVCardFile(book, file, addressbook::AddressDefaults(m_run), groupAccount);
        // A file that fails to import is skipped without a message.
        if (!result.ok)
            continue;
        // Cut fields are summed over all files and reported once at the end. For example, files
        // cutting 2 and 3 fields give one message for 5.
        cutFields += result.cutFields;
        if (result.isGroup)
            ShowImportedGroupList(result.item);
        else
            ShowAddressEntry(m_port, result.item, true);
    }
    m_port.UpdateStatusCounts();
    if (cutFields > 0)
        ShowAddressMessage(common::CutFieldsText(cutFields));
}

void AddressImportController::OnImportWindowsContacts() {
    const std::string folder = m_run.prompts->ChooseFolder(kContactsDialogTitle);
    // An empty folder string is taken as a cancelled choice.
    if (folder.empty())
        return;
    const std::vector<fs::path> files = addressbook::ListContactFiles(folder);
    if (files.empty()) {
        ShowAddressMessage(kNoContactsText);
        return;
    }
    if (!m_run.prompts->AskOkCancel(FoundContactsQuestion(files.size()), ""))
        return;
    const std::vector<addressbook::ContactCard> cards = addressbook::ReadContactFiles(files);
    // A folder whose cards hold no address at all ends here, and nothing is written.
    bool anyAddress = false;
    for (const addressbook::ContactCard& card : cards)
        anyAddress = anyAddress || !card.addresses.empty();
    if (!anyAddress) {
        ShowAddressMessage(kNothingToImportText);
        return;
    }

    const fs::path book = addressbook::AddressBookPath(m_run);
    const fs::path target = addressbook::ContactsGroupPath(book);
    addressbook::CAddressEntry group;
    addressbook::ResetAddressEntry(group, addressbook::AddressDefaults(m_run));
    group.mark = -1;
    group.sendAccount = store::DefaultSmtpServerName(m_run.settings.accounts);
    std::error_code ec;
    // When no file exists yet, the fresh group from the defaults is written. A hidden file is
    // treated as sitting in the trash. A visible one needs the user's consent to overwrite.
    if (fs::exists(target, ec)) {
        if (platform::IsFileHidden(target)) {
            // A list in the trash comes back as a new one.
            platform::SetFileHidden(target, true);
            if (store::ListPane* trash = m_port.FindList(store::kTrashListId)) {
                // Trash rows pointing at the target are removed from the end backwards, so each
                // removal leaves the rows still to be checked in place.
                for (int row = trash->rows.Count() - 1; row >= 0; --row)
                    if (fs::path(m_port.GetRowFilePath(store::kTrashListId, row)) == target)
                        trash->rows.Remove(row);
            }
            m_port.UpdateButtonBar();
            m_port.UpdateStatusCounts();
        } else {
            // Declining the overwrite is reported as nothing to import.
            if (!m_run.prompts->AskOkCancel(kAlreadyImportedQuestion, "")) {
                ShowAddressMessage(kNothingToImportText);
                return;
            }
            group.path = target.string();
            // The existing list's header is read into `group`, so its settings are carried into
            // the rewritten file.
            addressbook::ReadGroupListHeader(group, addressbook::AddressDefaults(m_run));
        }
    }
    // The header counts the members written, not those of the list it replaces.
    if (!addressbook::WriteContactsGroupList(book, cards, group)) {
        ShowAddressMessage(target.string() + " の書き込みに失敗しました");
        return;
    }
    ShowImportedGroupList(group);
    // The message counts the members `group` holds after the write.
    ShowAddressMessage(ImportedContactsText(group.memberCount));
}

void AddressImportController::OnImportCsvAddresses() {
    CInportSetup setup;
    // Only accounts in use are offered in the dialog.
    for (const common::CMailAccount& account : m_run.settings.accounts) {
        if (account.IsInUse())
            setup.accounts.push_back(account.identName);
    }
    setup.defaultAccount = store::DefaultSendAccountName(m_run.settings.accounts);
    setup.bookFolder = addressbook::AddressBookPath(m_run);
    setup.defaults = addressbook::AddressDefaults(m_run);
    setup.chooseFile = [this] {
        const std::vector<std::string> files = m_run.prompts->ChooseFilesToOpen(kCsvDialogTitle, kCsvFilter);
        // The first chosen file is used, and an empty string stands for a cancelled choice.
        return files.empty() ? std::string() : files.front();
    };
    // Each new entry gets its row at once, unselected, as the entry editor's new entries do.
    setup.onWritten = [this](const CAddressEntry& entry) { ShowAddressEntry(m_port, entry, false); };
    std::error_code ec;
    // The address-book folder is created beforehand in case it does not exist yet. Its error code
    // is not read.
    fs::create_directories(setup.bookFolder, ec);
    CInport dialog(std::move(setup), m_port.DialogParent());
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return;
    // Counts are reported only on OK. The entries themselves were already shown through
    // `onWritten` as they were written.
    ShowAddressMessage(FormatCsvImportCounts(dialog.Counts()));
    m_port.UpdateStatusCounts();
}

} // namespace addressbook
