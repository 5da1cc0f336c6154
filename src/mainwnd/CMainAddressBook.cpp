// CMain's address-book registration and group-list changes that need no editor: new entries from
// senders and sent mail, rows dropped on a group list, the selected entries handed to the compose
// window, the trash's view of address-book items, members deleted from the group pane and the
// one-time conversion of the old address file.

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <system_error>

#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "mainwnd/CMain.h"
#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/MessageBox.h"
#include "mainwnd/logic/AddressListRows.h"
#include "parser/LoadMailMode.h"
#include "store/AddressBookLegacy.h"
#include "store/AddressBookRecipients.h"
#include "store/AddressEntryNames.h"
#include "store/GroupListFile.h"
#include "store/ListColumns.h"
#include "store/ListFilePaths.h"
#include "store/MailState.h"
#include "store/VCardFile.h"
#include "store/widgets/CColorList.h"

namespace mainwnd {

namespace fs = std::filesystem;

namespace {

// A name taken from an address field without the double quotes that kept it together.
std::string UnquotedName(const std::string& name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return name.substr(1, name.size() - 2);
    return name;
}

} // namespace

void CMain::AddAddressEntry(const NewAddressEntry& fields) {
    store::CAddressEntry entry;
    store::ResetAddressEntry(entry, AddressDefaults());
    entry.state = store::kEntryStateNew;
    entry.address = fields.address;
    entry.recipientName = fields.recipientName;
    entry.displayName = fields.displayName;
    entry.familyName = fields.familyName;
    entry.givenName = fields.givenName;
    if (!fields.sendAccount.empty())
        entry.sendAccount = fields.sendAccount;
    WriteAddressEntry(entry);
}

void CMain::AddRecipientsToAddressBook(const common::SendItemRecord& record, bool count, bool keepSelection) {
    for (store::CAddressEntry& entry : store::AddRecipientsToAddressBook(
             m_run.lists, m_run.settings.accounts, record, count, AddressBookPath(), AddressDefaults()))
        ShowAddressEntry(entry, !keepSelection);
}

void CMain::RegisterSentItemRecipients(const std::string& mailPath) {
    common::CMailHeader header;
    LoadMailFile(parser::LMF_HEADERONLY, mailPath, std::string(), std::string(), header);
    if (header.fromAddress.empty())
        return;
    common::SendItemRecord record;
    record.to = common::FormatDisplayAddress(header.fromName, header.fromAddress);
    AddRecipientsToAddressBook(record, false, false);
}

void CMain::AddToGroupList(int groupRow, int source) {
    const std::string groupPath = GetRowFilePath(store::kAddressListId, groupRow);
    store::ListPane* groupPane = FindList(store::kGroupListId);
    if (!FileExistsWithTxtExt(groupPath) || !groupPane)
        return;
    LoadGroupListFile(groupPath, true);
    const int membersBefore = groupPane->rows.Count();
    const int sourceListId = source == 0 ? store::kAddressListId : GetCurrentListId();
    const std::vector<int> selected = SelectedRows(sourceListId);
    store::CColorList* sourceControl = ListControl(sourceListId);
    int handled = 0;
    bool asked = false;
    for (int row : selected) {
        if (sourceControl)
            sourceControl->selectionModel()->select(sourceControl->model()->index(row, 0),
                                                    QItemSelectionModel::Deselect |
                                                        QItemSelectionModel::Rows);
        std::string address, name, mark;
        if (source == 1) {
            RowSender(sourceListId, row, name, address);
        } else {
            const std::string path = GetRowFilePath(store::kAddressListId, row);
            if (FileExistsWithTxtExt(path))
                continue;
            store::CAddressEntry entry;
            entry.path = path;
            if (!store::ReadVCardItem(entry, AddressDefaults()))
                continue;
            address = entry.address;
            name = entry.recipientName;
            mark = store::MarkSymbol(entry.mark).symbol;
        }
        if (address.empty())
            continue;
        const std::string shownName = store::QuoteDisplayName(name);
        int sameAddress = -1;
        bool same = false;
        for (int member = 0; member < groupPane->rows.Count(); ++member) {
            if (groupPane->rows.Cell(member, kGroupColumnAddress) != address)
                continue;
            sameAddress = member;
            same = groupPane->rows.Cell(member, kGroupColumnRecipient) == shownName;
            break;
        }
        if (same) {
            ++handled;
            continue;
        }
        if (!asked) {
            asked = true;
            if (!m_run.prompts->AskOkCancel(
                    "グループリストにアイテムを追加しますか？\n" + store::GroupListName(groupPath), ""))
                return;
        }
        if (sameAddress >= 0) {
            groupPane->rows.SetCell(sameAddress, kGroupColumnRecipient, shownName);
            groupPane->rows.SetCell(sameAddress, kGroupColumnMark, mark);
        } else {
            store::ListRow member;
            member.image = kGroupMemberRowImage;
            member.cells = {"", mark, shownName, address};
            groupPane->rows.Append(std::move(member));
        }
        ++handled;
    }
    if (handled == 0)
        return;
    store::CAddressEntry group;
    group.path = groupPath;
    store::ReadGroupListHeader(group, AddressDefaults());
    group.members = MembersOfGroupPane(*groupPane);
    for (store::GroupMember& member : group.members)
        member.recipientName = UnquotedName(member.recipientName);
    store::WriteGroupList(group);
    SetGroupListRow(groupRow, group);
    if (source == 0)
        SelectAddressRowAlone(groupRow);
    ShowAddressMessage(groupPane->rows.Count() > membersBefore ? std::to_string(handled) + " 件追加しました"
                                                               : std::string("変更しました"));
}

void CMain::AddSelectedAddressesToCompose() {
    ComposeServices* compose = m_options.services.compose;
    if (!compose || !compose->HasComposeWindow())
        return;
    for (int row : SelectedRows(store::kAddressListId)) {
        const std::string form = AddressRowDisplayForm(row);
        if (!form.empty())
            compose->AddAddresses(composeHost(), form);
    }
}

bool CMain::DescribeAddressItem(const std::string& path, common::SendItemRecord& record, int& entryKind) {
    if (FileExistsWithTxtExt(path)) {
        store::CAddressEntry group;
        group.path = path;
        store::ReadGroupListHeader(group, AddressDefaults());
        record.subject = store::GroupListName(path);
        record.to = std::to_string(group.memberCount) + " 件存在します";
        record.from = record.date = "---";
        entryKind = 0;
        return true;
    }
    store::CAddressEntry entry;
    entry.path = path;
    if (!store::ReadVCardItem(entry, AddressDefaults()))
        return false;
    record.subject = entry.displayName.empty() ? entry.address : entry.displayName;
    record.to = entry.address;
    record.workText11 = entry.address;
    record.workText12 = entry.recipientName;
    record.from = entry.recipientName.empty() ? std::string("---") : entry.recipientName;
    record.date = entry.date;
    entryKind = entry.foreign ? 2 : 1;
    return true;
}

void CMain::RestoreAddressItem(const std::string& path, bool groupList) {
    store::ListPane* pane = FindList(store::kAddressListId);
    if (!pane)
        return;
    if (groupList) {
        store::CAddressEntry group;
        group.path = path;
        if (!store::ReadGroupListHeader(group, AddressDefaults()))
            return;
        int row = FindAddressRowByPath(path);
        if (row < 0) {
            row = AppendGroupListRow();
            SetRowFilePath(row, store::kAddressListId, path);
        }
        SetGroupListRow(row, group);
        return;
    }
    store::CAddressEntry entry;
    entry.path = path;
    if (store::ReadVCardItem(entry, AddressDefaults()))
        ShowAddressEntry(entry, false);
}

bool CMain::IsGroupPaneActive() {
    store::CColorList* group = ListControl(store::kGroupListId);
    return group && group->isVisible() && group->hasFocus();
}

void CMain::DeleteSelectedGroupMembers() {
    store::ListPane* groupPane = FindList(store::kGroupListId);
    if (!groupPane || !FileExistsWithTxtExt(m_shownGroupPath))
        return;
    const std::vector<int> selected = SelectedRows(store::kGroupListId);
    if (selected.empty())
        return;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        groupPane->rows.Remove(*it);
    store::CAddressEntry group;
    group.path = m_shownGroupPath;
    store::ReadGroupListHeader(group, AddressDefaults());
    group.members = MembersOfGroupPane(*groupPane);
    for (store::GroupMember& member : group.members)
        member.recipientName = UnquotedName(member.recipientName);
    store::WriteGroupList(group);
    if (const int row = FindAddressRowByPath(m_shownGroupPath); row >= 0)
        SetGroupListRow(row, group);
}

void CMain::ConvertLegacyMeibo() {
    const store::LegacyMeiboResult result =
        store::ConvertLegacyMeibo(m_run.dataFolder, AddressBookPath(), AddressDefaults());
    // The address list file does not know the new entries: the list is read from the book.
    if (result.converted > 0) {
        std::error_code ec;
        fs::remove(store::GetListFilePath(m_run.lists, store::kAddressListId), ec);
        if (!m_run.flags.startupUnfinished)
            LoadAddressList();
    }
    if (!result.message.empty())
        ShowAddressMessage(result.message);
}

} // namespace mainwnd
