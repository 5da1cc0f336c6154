#pragma once
// Imports into the address book: vCard files of other programs (a file with several addresses
// becomes a group list, else an entry) and a folder of ".contact" files copied from another
// system, gathered into the one contacts group list. The files and the folder come from the
// run's prompts.

#include <memory>

#include "addressbook/AddressEntry.h"
#include "frame/CommandTable.h"

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace addressbook {

class AddressImportController : public frame::CommandOwner {
public:
    AddressImportController(frame::RunContext& run, frame::MainWindowPort& port);
    static std::unique_ptr<frame::CommandOwner> Make(frame::RunContext& run, frame::MainWindowPort& port);

    void RegisterCommands(frame::CommandTable& table) override;

    void OnImportVCard();           // 32969
    void OnImportWindowsContacts(); // 6624
    void OnImportCsvAddresses();    // 32912

private:
    void ShowImportedGroupList(const addressbook::CAddressEntry& group);
    void ShowAddressMessage(const std::string& text);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
};

} // namespace addressbook
