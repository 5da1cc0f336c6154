#include "addressbook/widgets/AddressBookWindow.h"

#include "mainwnd/logic/MailParseSetup.h"
#include "parser/LoadMailMode.h"
#include "store/ListColumns.h"
#include "store/ListPane.h"

namespace addressbook {

AddressBookWindow::AddressBookWindow(mainwnd::RunContext& run, mainwnd::MainWindowPort& port)
    : m_run(run), m_port(port) {}

bool AddressBookWindow::EditAddressEntry(addressbook::CAddressEntry& entry, bool isNew,
                                         const mainwnd::AddressBookServices::AddressEntryWriter& write) {
    mainwnd::AddressBookServices* book = m_port.services().addressBook;
    return book && book->EditAddressEntry(m_run, m_port, entry, isNew, write);
}

bool AddressBookWindow::EditGroupList(mainwnd::AddressBookServices::GroupEditRequest& request) {
    mainwnd::AddressBookServices* book = m_port.services().addressBook;
    return book && book->EditGroupList(m_run, m_port, request);
}

bool AddressBookWindow::EditGroupMembers(const std::string& path, bool change) {
    mainwnd::AddressBookServices* book = m_port.services().addressBook;
    return book && book->EditGroupMembers(m_run, m_port, path, change);
}

bool AddressBookWindow::EditGroupMember(const std::vector<GroupMember>& members, int row,
                                        GroupMember& member) {
    mainwnd::AddressBookServices* book = m_port.services().addressBook;
    return book && book->EditGroupMember(m_run, m_port, members, row, member);
}

bool AddressBookWindow::RunAddressListWindow(mainwnd::AddressBookServices::AddressWindowResult& result) {
    mainwnd::AddressBookServices* book = m_port.services().addressBook;
    return book && book->RunAddressListWindow(m_run, m_port, result);
}

void AddressBookWindow::LoadMailHeader(const std::string& mailPath, common::CMailHeader& header) {
    const parser::MailParseRequest request = mainwnd::MakeMailParseRequest(
        parser::LMF_HEADERONLY, mailPath, std::string(), std::string(),
        mainwnd::MailParseContext{m_run.lists.folders(), m_run.settings.optionsWord, &m_run.secrets});
    parser::LoadMailFile(request, header);
}

void AddressBookWindow::RowSender(int listId, int row, std::string& name, std::string& address) {
    const store::ListPane* pane = m_port.FindList(listId);
    const int addressColumn = store::MailColumnOf(pane->columns, store::MailDatum::kFromAddress);
    if (addressColumn >= 0) {
        address = pane->rows.Cell(row, addressColumn);
        name = pane->rows.Cell(row, store::MailColumnOf(pane->columns, store::MailDatum::kFromName));
        return;
    }
    common::CMailHeader header;
    LoadMailHeader(m_port.GetRowFilePath(listId, row), header);
    name = header.fromName;
    address = header.fromAddress;
}

} // namespace addressbook
