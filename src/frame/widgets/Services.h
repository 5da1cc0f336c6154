#pragma once
// What the main window needs of the reading, composition and address-book subsystems. Those
// subsystems build on the main window, so they reach it through these interfaces, which the
// application fills in at start.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace store {
class FolderTreeController;
} // namespace store

namespace transport {
class TypedPasswords;
}

#include "addressbook/SenderEntry.h"
#include "common/AccountRecords.h"
#include "common/MailRecords.h"
#include "frame/RunContext.h"
#include "frame/widgets/AddressDialogs.h"
#include "frame/widgets/MainWindowPort.h"
#include "reading/AttachmentSaving.h"
#include "reading/ItemProperties.h"
#include "store/PropertyFolder.h"
#include "transport/ReceiveHost.h"

namespace frame {

class MainWindow;
class ComposeHost;

// Mail display, list files, viewer windows and web mail.
class ReadingServices {
public:
    virtual ~ReadingServices() = default;
    // Starts the web-mail history, address combo and tab strip; the tabs' rows are in `tree`.
    virtual void StartWebMail(RunContext& run, MainWindowPort& main, store::FolderTreeController& tree) = 0;
    // Creates the selected web tab's browser and, with `navigate`, loads its page.
    virtual void ShowCurrentWebTab(MainWindowPort& main, bool navigate) = 0;
    // Operation 2 saves the web-mail history file.
    virtual void UpdateUrlHistory(MainWindowPort& main, int operation, const std::string& text) = 0;
    virtual void CloseAllViewers(MainWindowPort& main) = 0;
    // Opens a web address (a favourite link) in the first web-mail tab, which becomes the
    // selected tab and takes the address as its label.
    virtual void NavigateFirstWebTab(MainWindowPort& main, const std::string& url) = 0;
    // True while a web-mail worker (favicon fetching, tab preloading) still runs.
    virtual bool AreWebWorkersRunning() const = 0;
    // The window closes: the web-mail workers stop at their next step and start nothing more.
    virtual void StopWebWorkers() = 0;
    // Opens a row's mail in a viewer window of its own (the content view is hidden).
    virtual void OpenRowInViewer(RunContext& run, MainWindowPort& main, int listId, int row) = 0;
    // Closes the viewers that show a list, before the list goes away (a deleted folder).
    virtual void CloseViewersOfList(MainWindowPort& main, int listId) = 0;
    // Web tab `tab` (1 and up) as the folder properties tell it: its entry's URL, name and ID and
    // whether a password is stored; nothing when there is no such tab.
    virtual std::optional<store::WebEntryFacts> WebTabEntry(int tab) const = 0;
    // Shows the property sheet of an item.
    virtual void ShowItemProperties(MainWindowPort& main, const reading::ItemProperties& properties) = 0;
    // The attachments dialog of a mail or send item.
    virtual void ShowSaveAttachments(MainWindowPort& main,
                                     const reading::SaveAttachmentsRequest& request) = 0;
    // The content view: the window's empty place for it (control 10000), given before the first
    // page, with where the view reports the end of each load (a file path or URL); a page file to
    // show; its address now; the shown page alone in a window that fills the screen.
    using PageLoaded = std::function<void(const std::string& location)>;
    virtual void AttachContentView(MainWindowPort& main, QWidget* place, PageLoaded loaded) = 0;
    virtual void ShowContentPage(MainWindowPort& main, const std::string& pagePath) = 0;
    virtual std::string ContentViewAddress(MainWindowPort& main) = 0;
    virtual void ShowFullScreen(MainWindowPort& main, const std::string& address,
                                const std::string& note) = 0;
    // The text the user selected in the content view; empty when none.
    virtual std::string SelectedContentText(MainWindowPort& main) = 0;
    // A search hit's word marked in the page the content view shows next (the hit's mail):
    // `text` as the hit holds it, the hit's place the first one after `lineStart` + text.
    virtual void MarkFoundText(MainWindowPort& main, const std::string& text, const std::string& lineStart,
                               bool caseSensitive) = 0;
    // The edit menu on the content view's page: the browser copies its selection to the
    // clipboard, or selects the whole page, without asking the user.
    enum class ContentEdit { kCopy, kSelectAll };
    virtual void EditContentView(MainWindowPort& main, ContentEdit edit) = 0;

    // The selected web tab's browser, as the window's keys reach it; null when no tab is
    // selected or its browser was never made.
    virtual QWidget* GetCurrentWebBrowser(MainWindowPort& main) = 0;
};

// The compose window.
class ComposeServices {
public:
    virtual ~ComposeServices() = default;
    // Creates and shows the one compose window for a filled record (the launcher, a stored item
    // opened again, the address list's compose commands). The caller has asked
    // ComposeHost::CloseComposeWindow first; the window reads the record only while it starts.
    virtual void CreateComposeWindow(ComposeHost& host, const common::SendItemRecord& record) = 0;
    // True when no compose window is left: none was open, the user had closed it already, or the
    // user agreed to stop the edit in it; false when the user keeps it (it comes to the front).
    virtual bool CloseComposeWindow(ComposeHost& host) = 0;
    // True when a compose window exists (open, or closed by the user and not yet deleted).
    virtual bool HasComposeWindow() const = 0;
    // Ends the window without asking (the end of a run).
    virtual void DestroyComposeWindow() = 0;

    // Automatic forwarding and held mail. The builder of the forwards a receive run queues is
    // made on the user-interface thread before the run and called from the receive worker for
    // each stored mail (empty: nothing is forwarded). The sends run on a worker of their own;
    // the main window hears of their end through its lists and status line.
    using ForwardBuilder = std::function<void(const common::CMailHeader& header, int listId)>;
    virtual ForwardBuilder MakeForwardBuilder(ComposeHost& host) = 0;
    virtual void SendQueuedForwardMails(ComposeHost& host) = 0;
    // The held items ("A" names) of the unsent list, or the given items whatever their letter.
    virtual void SendHeldMails(ComposeHost& host, const std::vector<std::string>& items) = 0;
    // The forwarding dialog on a copy of a folder's settings (`accountAddress`: the mail address
    // of the folder's send account, shown); true on OK with the settings changed.
    virtual bool EditForwardSettings(ComposeHost& host, common::CAutoForwardSettings& settings,
                                     const std::string& accountAddress) = 0;
};

// The address book and the broadcast page.
class AddressBookServices {
public:
    virtual ~AddressBookServices() = default;
    virtual void InitBroadcastPage(MainWindow& main) = 0;
    // Asks a running broadcast to stop.
    virtual void StopBroadcast(MainWindow& main) = 0;
    // The broadcast page's roster choice filled again (a folder became a roster or stopped).
    virtual void FillRosterCombo(MainWindow& main) = 0;
};

// The settings dialog and its pages.
class SettingsServices {
public:
    virtual ~SettingsServices() = default;
    // Shows the junk-mail pages (tests and keyword rules, exemptions) on the window's settings;
    // true when the user confirmed them, which has written them into the settings.
    virtual bool OpenJunkSettings(RunContext& run, MainWindowPort& port) = 0;
    // Runs the settings dialog modally on the run's settings, opening at `page`; the page it
    // closes on is remembered in the run's view state, whichever button closed it.
    // True after OK, which has written the shown pages into the settings.
    virtual bool RunSetupSheet(RunContext& run, MainWindowPort& port, int page) = 0;
};

// The transport's dialogs that the window's receive and send runs show.
class TransportServices {
public:
    virtual ~TransportServices() = default;
    // The prompt for a password the account does not store, modal to `parent` (in the screen's
    // corner with `corner`), and how the user left it.
    virtual transport::PasswordAnswer AskPassword(QWidget* parent, const std::string& server,
                                                  bool corner) = 0;
};

struct Services {
    ReadingServices* reading = nullptr;
    ComposeServices* compose = nullptr;
    AddressBookServices* addressBook = nullptr;
    SettingsServices* settings = nullptr;
    TransportServices* transport = nullptr;
    // The address book's dialogs for the libraries below it; unset: none.
    AddressPickerMaker newAddressPicker = {};
    RecipientsConfirmMaker newRecipientsConfirm = {};
};

// Asks through the transport services; without them nobody could type a password: an abort.
inline transport::PasswordAnswer AskPassword(const Services& services, QWidget* parent,
                                             const std::string& server, bool corner) {
    if (!services.transport) {
        transport::PasswordAnswer answer;
        answer.choice = transport::PasswordAnswer::kAborted;
        return answer;
    }
    return services.transport->AskPassword(parent, server, corner);
}

} // namespace frame
