#pragma once
// The address-book subsystem's services to the main window: the entry, group-list and members
// editors and the address-list window.

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "addressbook/widgets/BroadcastPage.h"
#include "frame/widgets/Services.h"

namespace addressbook {

class BroadcastSender;

class AddressBookService : public frame::AddressBookServices {
public:
    // The broadcast page over the window's page-8 controls; it lives as long as the window.
    void InitBroadcastPage(frame::MainWindow& main) override;
    // Asks a running broadcast to stop; the window's close retries until it has ended.
    void StopBroadcast(frame::MainWindow& main) override;
    void FillRosterCombo(frame::MainWindow& main) override;
    // Makes the send worker of a page (owned by `parent`); without one "送信" starts no run.
    using SenderFactory = std::function<BroadcastSender*(frame::RunContext& run, QObject* parent)>;
    void SetSenderFactory(SenderFactory make) { m_makeSender = std::move(make); }
    BroadcastPage* broadcastPage() const { return m_page; }

    bool EditAddressEntry(frame::RunContext& run, frame::MainWindowPort& port, CAddressEntry& entry,
                          bool isNew, const AddressEntryWriter& write) override;
    bool EditGroupList(frame::RunContext& run, frame::MainWindowPort& port,
                       GroupEditRequest& request) override;
    bool EditGroupMembers(frame::RunContext& run, frame::MainWindowPort& port, const std::string& path,
                          bool change) override;
    bool EditGroupMember(frame::RunContext& run, frame::MainWindowPort& port,
                         const std::vector<GroupMember>& members, int row, GroupMember& member) override;
    // The address-list window, run modally at the run's remembered rectangle ("MeiboRect"),
    // which it gives back however it ends.
    bool RunAddressListWindow(frame::RunContext& run, frame::MainWindowPort& port,
                              AddressWindowResult& result) override;

private:
    SenderFactory m_makeSender;
    QPointer<BroadcastPage> m_page;
};

// The entries of the selected address-list rows, in row order, read from their cards; group
// lists and rows without a card left out.
std::vector<CAddressEntry> SelectedAddressEntries(frame::RunContext& run, frame::MainWindowPort& port);

} // namespace addressbook
