#include "addressbook/widgets/AddressBookWindow.h"

#include "parser/LoadMailMode.h"
#include "reading/MailParseSetup.h"
#include "store/ListColumns.h"
#include "store/ListPane.h"

namespace addressbook {

AddressBookWindow::AddressBookWindow(frame::RunContext& run, frame::MainWindowPort& port)
    : m_run(run), m_port(port) {}

bool AddressBookWindow::EditAddressEntry(addressbook::CAddressEntry& entry, bool isNew,
                                         const frame::AddressBookServices::AddressEntryWriter& write) {
    frame::AddressBookServices* book = m_port.services().addressBook;
    return book && book->EditAddressEntry(m_run, m_port, entry, isNew, write);
}

bool AddressBookWindow::EditGroupList(frame::AddressBookServices::GroupEditRequest& request) {
    frame::AddressBookServices* book = m_port.services().addressBook;
    return book && book->EditGroupList(m_run, m_port, request);
}

bool AddressBookWindow::EditGroupMembers(const std::string& path, bool change) {
    frame::AddressBookServices* book = m_port.services().addressBook;
    return book && book->EditGroupMembers(m_run, m_port, path, change);
}

bool AddressBookWindow::EditGroupMember(const std::vector<GroupMember>& members, int row,
                                        GroupMember& member) {
    frame::AddressBookServices* book = m_port.services().addressBook;
    return book && book->EditGroupMember(m_run, m_port, members, row, member);
}

bool AddressBookWindow::RunAddressListWindow(frame::AddressBookServices::AddressWindowResult& result) {
    frame::AddressBookServices* book = m_port.services().addressBook;
    return book && book->RunAddressListWindow(m_run, m_port, result);
}

void AddressBookWindow::LoadMailHeader(const std::string& mailPath, common::CMailHeader& header) {
    const parser::MailParseRequest request = reading::MakeMailParseRequest(
        parser::LMF_HEADERONLY, mailPath, std::string(), std::string(),
        reading::MailParseContext{m_run.lists.folders(), m_run.settings.optionsWord, &m_run.secrets});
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
