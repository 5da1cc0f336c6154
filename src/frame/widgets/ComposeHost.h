#pragma once
// What the compose side (its launcher, the compose window and the compose service) needs of the
// main window beyond the run's context and the window port: the address book as the window lists
// it, the send-item lists, the work pages and the send server. The window gives it, so the
// compose side never includes the window's own header.

#include <filesystem>
#include <optional>
#include <string>

namespace common {
struct SendItemRecord;
}
namespace parser {
struct PageContext;
}
namespace addressbook {
struct AddressEntryDefaults;
struct CAddressEntry;
} // namespace addressbook
namespace store {
struct SendItemFileEnv;
} // namespace store
namespace transport {
class SendServerHost;
}

namespace frame {

class ComposeLauncher;
class MainWindowPort;
struct RunContext;

class ComposeHost {
public:
    virtual ~ComposeHost() = default;

    virtual RunContext& run() = 0;
    virtual MainWindowPort& port() = 0;
    // Runs a command of the window now.
    virtual void OnCommand(int id) = 0;
    // The launcher above the window registers here while it lives; null when none.
    virtual void SetComposeLauncher(ComposeLauncher* launcher) = 0;
    virtual ComposeLauncher* composeLauncher() const = 0;

    // Opening a window: the open one closed first (false when the user keeps it), then a new one
    // for a filled record.
    virtual bool CloseComposeWindow() = 0;
    virtual void CreateComposeWindow(const common::SendItemRecord& record) = 0;
    // What the launcher reads of the window: the recipient form of an address-list row, the
    // account of the folder selected in the tree, whether the mail is shown as HTML, the text the
    // user selected in the shown mail, and where the hand-off file lies.
    virtual std::string AddressRowDisplayForm(int row) = 0;
    virtual std::optional<int> GetSelectedFolderAccount() const = 0;
    virtual bool htmlShown() const = 0;
    virtual std::string SelectedContentText() = 0;
    virtual std::filesystem::path HandOffPath() const = 0;

    // How records are read and written in this data folder (the lists' paths, else below the data
    // folder); the same before the lists know their paths.
    virtual store::SendItemFileEnv SendItemEnv() const = 0;
    virtual store::SendItemFileEnv ComposeItemEnv() const = 0;
    // A send-item list read again from its folder, its remembered row `selectFile` when given;
    // the button bar and the status counts follow.
    virtual void ReloadSendItemList(int listId, const std::string& selectFile = {}) = 0;
    // The send kind of the mail whose file is `path` written into its name and row.
    virtual std::string SetFileFlagsByPath(int listId, const std::string& path, int sendKind) = 0;
    virtual transport::SendServerHost& sendServerHost() = 0;

    // The page of a mail shown in the compose window: the next work page ("Temph%x.htm"), the next
    // page number and the page context of a list.
    virtual std::filesystem::path NextComposeWorkPage() = 0;
    virtual int TakePageCounter() = 0;
    virtual parser::PageContext ComposePageContext(int listId) const = 0;

    // The address book: completions, the rows of entries and groups, and the recipients of a sent
    // mail counted in it.
    virtual std::string FindAddressBookEntry(const std::string& typed, int mode, int& row) = 0;
    virtual std::string GetAddressCompletions(int row) = 0;
    virtual int FindAddressRowByPath(const std::string& path) const = 0;
    virtual void SetGroupListRow(int row, const addressbook::CAddressEntry& group) = 0;
    // An entry's row shown (added when missing); the recipients of a record counted, the
    // selection kept.
    virtual void ShowAddressEntry(const addressbook::CAddressEntry& entry) = 0;
    virtual void AddRecipientsToAddressBook(const common::SendItemRecord& record, bool count) = 0;
    virtual std::filesystem::path ComposeAddressBookPath() const = 0;
    virtual addressbook::AddressEntryDefaults ComposeAddressDefaults() const = 0;
};

} // namespace frame
