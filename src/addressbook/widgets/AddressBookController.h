#pragma once
// The address list's commands and events: entries and group lists made, changed and marked,
// addresses copied, new mail to entries and groups, rows dropped on a group list, the column sort
// and the double click of the list.

#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "addressbook/AddressEntry.h"
#include "addressbook/SenderEntry.h"
#include "addressbook/widgets/AddressBookWindow.h"
#include "common/MailRecords.h"
#include "frame/CommandTable.h"
#include "frame/widgets/AddressListEvents.h"
#include "frame/widgets/StartOptions.h"

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace addressbook {

class AddressBookController : public QObject, public frame::CommandOwner, public frame::AddressListEvents {
public:
    AddressBookController(frame::RunContext& run, frame::MainWindowPort& port);
    ~AddressBookController() override;
    // The controller, put into the window's areas as the one that hears of the address list.
    static std::unique_ptr<frame::CommandOwner> Make(frame::ControllerWiring& wiring);

    void RegisterCommands(frame::CommandTable& table) override;
    // Connects the list's column clicks and double click once its controls exist.
    void AddressListControlsMade() override;
    // The group members' menu (GroupMemberCommands.cpp).
    void OnGroupMemberCommand(int command) override;

    void OnAddSenderToAddressList();           // 1048
    void OnAddNewAddressEntry();               // 1027
    void OnChangeItem();                       // 1070
    void OnNewGroupList();                     // 60004
    void OnEditGroupMembers(bool change);      // 60005, 60006
    void OnClearAddressMarks();                // 32800
    void OnSetItemMark(int mark);              // 20030-20037: marks 1-8
    void OnCopyAddressItems();                 // 32797
    void OnCopyAddressCell();                  // 32798
    void OnNewMailToAddressItems(int command); // 1044, 60008
    void OnMakeGroupFromMail();                // 1812
    void OnShowAddressList();                  // 32941, 32905

    // A column click on the address list or the group pane: sort by it.
    void OnAddressColumnClick(int listId, int column);
    void OnAddressListDblClk();
    // Rows dropped on the group list of address-list row `groupRow`: entries of the address list
    // or mails of another list join it as members; the rows are deselected.
    void AddToGroupList(int groupRow, int sourceListId, const std::vector<int>& rows) override;
    // The sender of a mail file registered in the address book (a mail dropped on the list).
    void RegisterSentItemRecipients(const std::string& mailPath) override;
    // A new entry written and listed (the sender commands).
    void AddAddressEntry(const addressbook::NewAddressEntry& fields);
    // Writes an entry file (new state: under a new name) and, unless the state is negative,
    // shows its row. False when nothing was written (a foreign card, a file that cannot be made);
    // with `report` the user is told so.
    bool WriteAddressEntry(addressbook::CAddressEntry& entry, bool report = true);

private:
    void ShowAddressMessage(const std::string& text);
    bool OpenNewMailFromAddressRows(const std::vector<int>& rows, bool groups);
    void AddGroupMemberCommands();
    void CopyGroupMembers();
    void DeleteGroupMembers();
    void ChangeGroupMember();
    void NewMailToGroupMembers();

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    AddressBookWindow m_window;
    bool m_panesConnected = false;
    // The group members' menu runs the address list's commands on the selected members.
    frame::CommandTable m_groupMemberCommands;
};

} // namespace addressbook
