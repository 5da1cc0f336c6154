#pragma once
// The reading subsystem's services to the main window: the content view and its full-screen
// window, the viewer windows and the web-mail tabs.

#include <QPointer>
#include <QRect>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "frame/widgets/Services.h"
#include "reading/ViewerTable.h"
#include "reading/WebPopups.h"
#include "reading/widgets/CViewer.h"
#include "reading/widgets/ContentView.h"
#include "reading/widgets/WebIconEvents.h"
#include "reading/widgets/WebTabStrip.h"
#include "store/FolderTreeBuild.h"

namespace reading {

class ReadingService : public frame::ReadingServices, public reading::WebMenuPort {
public:
    // Links followed in the content view go here; the desktop's browser when not set.
    LinkOpener openLink;
    // Shows the full-screen window; the modal window itself when not set (tests replace it).
    std::function<void(const QUrl& address, const QString& note)> showFullScreen;

    // The web-mail tabs: made at the start of a run whose tree shows web mail, from the history
    // file of the data folder, which the end of the run writes again.
    void StartWebMail(frame::RunContext& run, frame::MainWindowPort& main,
                      store::FolderTreeController& tree) override;
    void ShowCurrentWebTab(frame::MainWindowPort& main, bool navigate) override;
    void UpdateUrlHistory(frame::MainWindowPort& main, int operation, const std::string& text) override;
    bool AreWebWorkersRunning() const override { return m_webTabs && m_webTabs->IsBusy(); }
    void StopWebWorkers() override;
    // The web-mail tabs as the folder tree's rows show them; none before web mail started.
    std::vector<store::WebTabRow> WebTabRows() const;
    WebTabStrip* webTabs() const { return m_webTabs.get(); }
    std::optional<store::WebEntryFacts> WebTabEntry(int tab) const override;
    // The tabs as the keys, menus and favourites reach them; nothing before web mail started.
    void NavigateFirstWebTab(frame::MainWindowPort& main, const std::string& url) override;
    QWidget* GetCurrentWebBrowser(frame::MainWindowPort& main) override;
    // What the web controls' and the content view's menus chose.
    void OnWebMenuChoice(const reading::WebMenuChoice& choice) override;
    // The history editor and the login dialogs of the tabs; null until web mail started.
    WebHistoryController* webHistory() const { return m_webHistory.get(); }

    void AttachContentView(frame::MainWindowPort& main, QWidget* place, PageLoaded loaded) override;
    void ShowContentPage(frame::MainWindowPort& main, const std::string& pagePath) override;
    std::string ContentViewAddress(frame::MainWindowPort& main) override;
    void ShowFullScreen(frame::MainWindowPort& main, const std::string& address,
                        const std::string& note) override;
    // The find bar over the shown page (the content view's own command).
    void FindInContentView();
    std::string SelectedContentText(frame::MainWindowPort& main) override;
    void MarkFoundText(frame::MainWindowPort& main, const std::string& text, const std::string& lineStart,
                       bool caseSensitive) override;
    void EditContentView(frame::MainWindowPort& main, ContentEdit edit) override;
    // The properties sheet, run through the run's prompts; it opens on the page the last one
    // closed on.
    void ShowItemProperties(frame::MainWindowPort& main, const reading::ItemProperties& properties) override;

    // Opens a viewer on the row (-1: the list's first selected row, or row 0) of a list, unless
    // the row's file is missing, a trash row has no mail or the file is a certificate.
    void OpenRowInViewer(frame::RunContext& run, frame::MainWindowPort& main, int listId, int row) override;
    void CloseViewersOfList(frame::MainWindowPort& main, int listId) override;
    void CloseAllViewers(frame::MainWindowPort& main) override;
    // The attachments dialog, run through the request's prompts; a mail's attachments are parsed
    // into a folder of the dialog's own that goes with it. The desktop opens files unless
    // `openAttachment` is set (tests).
    void ShowSaveAttachments(frame::MainWindowPort& main,
                             const reading::SaveAttachmentsRequest& request) override;
    std::function<void(const std::string& file)> openAttachment;

    ContentView* contentView() const { return m_content; }
    const reading::ViewerTable& viewerTable() const { return m_viewerTable; }
    // The open viewer of a number; null once it closed.
    CViewer* viewerWindow(int viewer) const;

private:
    // The window the web tabs and the content view were made for; the menus' choices act on it.
    frame::MainWindowPort* m_main = nullptr;
    QPointer<ContentView> m_content;
    // The icons and preloading outlive the strip, which tells them of its pages to its end.
    std::unique_ptr<WebIconEvents> m_webEvents;
    std::unique_ptr<WebTabStrip> m_webTabs;
    std::unique_ptr<WebHistoryController> m_webHistory;
    bool m_webHistoryLoaded = false; // the history file is written only after it was read
    int m_lastPropertyPage = 0;
    reading::ViewerTable m_viewerTable;
    std::map<int, QPointer<CViewer>> m_viewers;
    // The size and place of the viewer the user resized last in this run; empty until then.
    QRect m_viewerRect;
    // Forgets and deletes a viewer; one that asked itself is deleted once its event is done.
    void CloseViewer(int viewer, bool fromItsOwnEvent);
};

} // namespace reading
