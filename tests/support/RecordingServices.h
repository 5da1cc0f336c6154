#pragma once
// A stand-in for the reading, compose, address-book and settings services of the main window:
// it opens no window, records what the window asked of it and answers as the test set it up. A
// test hands it to the window for the roles it wants covered (services(), or one role at a time).

#include <string>
#include <vector>

#include "common/MailRecords.h"
#include "frame/widgets/Services.h"

namespace testsupport {

class RecordingServices : public frame::ReadingServices,
                          public frame::ComposeServices,
                          public frame::AddressBookServices,
                          public frame::SettingsServices {
public:
    struct ListRowRef {
        int listId = 0, row = 0;
    };
    std::vector<ListRowRef> viewerRows; // the rows opened in a viewer window

    // Every role filled by this object.
    frame::Services services() { return {this, this, this, this}; }

    // Reading: the content view and the property sheets asked for.
    void StartWebMail(frame::RunContext&, frame::MainWindowPort&, store::FolderTreeController&) override {}
    void ShowCurrentWebTab(frame::MainWindowPort&, bool) override {}
    void UpdateUrlHistory(frame::MainWindowPort&, int, const std::string&) override {}
    void CloseAllViewers(frame::MainWindowPort&) override {}
    bool AreWebWorkersRunning() const override { return webWorkersRunning; }
    void StopWebWorkers() override { webWorkersRunning = false; }
    bool webWorkersRunning = false; // until the window tells them to stop
    void OpenRowInViewer(frame::RunContext&, frame::MainWindowPort&, int listId, int row) override {
        viewerRows.push_back({listId, row});
    }
    void CloseViewersOfList(frame::MainWindowPort&, int listId) override {
        closedViewerLists.push_back(listId);
    }
    std::vector<int> closedViewerLists; // the lists whose viewers were closed, in order
    void ShowItemProperties(frame::MainWindowPort&, const reading::ItemProperties& shown) override {
        properties.push_back(shown);
    }
    void AttachContentView(frame::MainWindowPort&, QWidget* place, PageLoaded) override {
        attachedPlace = place;
    }
    void ShowContentPage(frame::MainWindowPort&, const std::string& page) override { pages.push_back(page); }
    std::string ContentViewAddress(frame::MainWindowPort&) override {
        return pages.empty() ? "" : "file://" + pages.back();
    }
    void ShowFullScreen(frame::MainWindowPort&, const std::string& address,
                        const std::string& note) override {
        fullScreens.push_back(address + "|" + note);
    }
    std::string SelectedContentText(frame::MainWindowPort&) override { return selection; }
    void NavigateFirstWebTab(frame::MainWindowPort&, const std::string& url) override {
        webTabAddresses.push_back(url);
    }
    // No web tab and no browser.
    std::optional<store::WebEntryFacts> WebTabEntry(int) const override { return std::nullopt; }
    QWidget* GetCurrentWebBrowser(frame::MainWindowPort&) override { return nullptr; }
    void MarkFoundText(frame::MainWindowPort&, const std::string& text, const std::string& lineStart,
                       bool caseSensitive) override {
        marks.push_back(lineStart + "[" + text + "]" + (caseSensitive ? " case" : ""));
    }

    void EditContentView(frame::MainWindowPort&, ContentEdit edit) override { contentEdits.push_back(edit); }

    void ShowSaveAttachments(frame::MainWindowPort&,
                             const reading::SaveAttachmentsRequest& request) override {
        attachmentDialogs.push_back(request);
    }

    std::vector<reading::ItemProperties> properties;
    std::vector<reading::SaveAttachmentsRequest> attachmentDialogs; // each attachments dialog asked for
    QWidget* attachedPlace = nullptr;
    std::vector<std::string> pages;       // every page shown, in order
    std::vector<std::string> fullScreens; // "address|note" of each full-screen view
    std::string selection;                // the text selected in the content view
    std::vector<std::string> marks;       // each hit's mark asked for: "line start[text]", " case" when so
    std::vector<std::string> webTabAddresses; // each address opened in the first web tab
    // Each edit command on the content view's page.
    std::vector<ContentEdit> contentEdits;

    // Compose: the windows opened, each as the record it was opened with.
    void CreateComposeWindow(frame::ComposeHost&, const common::SendItemRecord& record) override {
        opened.push_back(record);
    }
    bool CloseComposeWindow(frame::ComposeHost&) override { return !keepOpen; }
    // The forwarding dialog: the account address it showed; cancelled.
    bool EditForwardSettings(frame::ComposeHost&, common::CAutoForwardSettings&,
                             const std::string& accountAddress) override {
        forwardDialogAddresses.push_back(accountAddress);
        return false;
    }
    std::vector<std::string> forwardDialogAddresses;
    // Nothing is forwarded; the held items asked to be sent are recorded.
    ForwardBuilder MakeForwardBuilder(frame::ComposeHost&) override { return {}; }
    void SendQueuedForwardMails(frame::ComposeHost&) override {}
    void SendHeldMails(frame::ComposeHost&, const std::vector<std::string>& items) override {
        heldSends.push_back(items);
    }
    std::vector<std::vector<std::string>> heldSends;
    bool HasComposeWindow() const override { return false; }
    void DestroyComposeWindow() override {}

    std::vector<common::SendItemRecord> opened;
    bool keepOpen = false; // the user keeps an open compose window when asked to close it

    // Address book: the broadcast page is never made.
    void InitBroadcastPage(frame::MainWindow&) override {}
    void StopBroadcast(frame::MainWindow&) override {}
    void FillRosterCombo(frame::MainWindow&) override {}

    // Settings: the junk-mail pages are counted and answer `junkSettingsConfirmed`.
    bool OpenJunkSettings(frame::RunContext&, frame::MainWindowPort&) override {
        ++junkSettingsOpened;
        return junkSettingsConfirmed;
    }
    // The settings dialog: never confirmed.
    bool RunSetupSheet(frame::RunContext&, frame::MainWindowPort&, int) override { return false; }

    int junkSettingsOpened = 0;
    bool junkSettingsConfirmed = false;
};

} // namespace testsupport
