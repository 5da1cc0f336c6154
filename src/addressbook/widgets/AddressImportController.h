#pragma once
// Imports into the address book: vCard files of other programs (a file with several addresses
// becomes a group list, else an entry) and a folder of ".contact" files copied from another
// system, gathered into the one contacts group list. The files and the folder come from the
// run's prompts.

#include <memory>

#include "addressbook/AddressEntry.h"
#include "mainwnd/logic/CommandTable.h"

namespace mainwnd {
class MainWindowPort;
struct RunContext;
} // namespace mainwnd

namespace addressbook {

class AddressImportController : public mainwnd::CommandOwner {
public:
    AddressImportController(mainwnd::RunContext& run, mainwnd::MainWindowPort& port);
    static std::unique_ptr<mainwnd::CommandOwner> Make(mainwnd::RunContext& run,
                                                       mainwnd::MainWindowPort& port);

    void RegisterCommands(mainwnd::CommandTable& table) override;

    void OnImportVCard();           // 32969
    void OnImportWindowsContacts(); // 6624
    void OnImportCsvAddresses();    // 32912

private:
    void ShowImportedGroupList(const addressbook::CAddressEntry& group);
    void ShowAddressMessage(const std::string& text);

    mainwnd::RunContext& m_run;
    mainwnd::MainWindowPort& m_port;
};

} // namespace addressbook
