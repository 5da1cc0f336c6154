/*
 * Provides the main window's reading services: one content view placed into a given widget, the
 * modal full-screen, properties and attachments windows, numbered viewer windows, and the web-mail
 * tab strip with its history and icon events. Web calls do nothing, or return empty results, until
 * StartWebMail has built the strip. Content-view calls behave the same way until AttachContentView
 * has made the view. m_main records the window those were made for, so menu choices can act on it.
 * Links and files open through the openLink and openAttachment hooks when set, and otherwise
 * through the desktop.
 */
#include "reading/widgets/ReadingService.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLayout>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QWebEngineScript>
#include <cstdio>

#include "common/OptionBits.h"
#include "common/PathUtil.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "reading/WebHistoryFile.h"
#include "reading/WebHistoryTable.h"
#include "reading/WebMailIds.h"
#include "reading/widgets/CFullSrcreen.h"
#include "reading/widgets/CPropery.h"
#include "reading/widgets/CSaveAttf.h"
#include "reading/widgets/MailView.h"
#include "reading/widgets/WebPageInput.h"
#include "reading/widgets/WebTabView.h"
#include "store/ListIds.h"
#include "store/widgets/FolderTreeController.h"

namespace reading {

// Builds the tab strip only once. The parts bundle the window's controls with callbacks that read
// the run's view and tray state and drive the folder tree. Because main, run and tree are captured
// by reference, all three must outlive the strip.
void ReadingService::StartWebMail(frame::RunContext& run, frame::MainWindowPort& main,
                                  store::FolderTreeController& tree) {
    m_main = &main;
    // On later calls only m_main is refreshed; the tabs and history are not rebuilt.
    if (m_webTabs)
        return;
    WebTabStripParts parts;
    parts.tabs = qobject_cast<QTabBar*>(main.Control(reading::kWebTabs));
    parts.combo = qobject_cast<QComboBox*>(main.Control(reading::kWebAddressCombo));
    parts.place = main.Control(reading::kWebMailBrowser);
    parts.back = main.Control(reading::kWebBack);
    parts.forward = main.Control(reading::kWebForward);
    parts.busy = main.Control(reading::kWebLoading);
    // The loaded page's address goes where the list's count stands in the other views.
    parts.showPageAddress = [&main](const std::string& text) {
        main.SetControlText(mainwnd::kStatusRight, text);
    };
    parts.showStatus = [&main](const std::string& text) { main.SetStatusLine(text); };
    parts.webViewShown = [&run] { return run.view.viewKind == store::kViewWebMail; };
    parts.inTray = [&run] { return run.flags.inTray != 0; };
    parts.selectTreeRow = [&tree](int tab) { tree.SelectWebMailTreeRow(tab); };
    parts.setTreeRowState = [&tree](int tab, store::TreeRowState state) {
        tree.SetWebTabRowState(tab, state);
    };
    parts.rebuildTree = [&main] {
        main.LoadMailFolders(2);
        main.RebuildFolderTree(true);
    };
    m_webTabs = std::make_unique<WebTabStrip>(run.settings, run.dataFolder, *run.prompts, std::move(parts));
    // A copy of the history is written, so the strip's own table is left untouched by the
    // serializer. m_webHistoryLoaded travels with it.
    m_webTabs->saveHistory = [this, &run](const common::CUrlHistoryTable& history) {
        common::CUrlHistoryTable copy = history;
        return reading::SerializeWebHistory(true, run.dataFolder, run.secrets, copy, m_webHistoryLoaded);
    };
    // Preloading at start follows the option bit in the options word.
    m_webTabs->SetPreloadPending((run.settings.optionsWord & common::kOptionWebTabsAtStart) != 0);
    // Called with false to fill the strip's own history table, which FillUrlCombo and
    // RebuildWebTabs then read.
    reading::SerializeWebHistory(false, run.dataFolder, run.secrets, m_webTabs->history(),
                                 m_webHistoryLoaded);
    // The icons and the preloading listen from the first tab on; icon files that no entry names
    // any more go first.
    m_webEvents = std::make_unique<WebIconEvents>(*m_webTabs, run.dataFolder);
    // The events are attached before the combo and tabs are built, so they see the first tab.
    m_webTabs->SetEvents(m_webEvents.get());
    m_webTabs->FillUrlCombo();
    m_webTabs->RebuildWebTabs(false);
    // The history controller is made last, over the finished strip.
    m_webHistory = std::make_unique<WebHistoryController>(*m_webTabs, *run.prompts, run.dataFolder);
}

void ReadingService::ShowCurrentWebTab(frame::MainWindowPort&, bool navigate) {
    if (m_webTabs)
        m_webTabs->ShowCurrentWebTab(navigate);
}

void ReadingService::UpdateUrlHistory(frame::MainWindowPort&, int operation, const std::string& text) {
    if (m_webTabs)
        m_webTabs->UpdateUrlHistory(operation, text);
}

// This only sets the tabs' closing flag and does not wait. Callers can poll AreWebWorkersRunning.
void ReadingService::StopWebWorkers() {
    if (m_webTabs)
        m_webTabs->tabs().closing = 1;
}

// Returns one row per tab, in tab order, with its caption, icon file and row state.
std::vector<store::WebTabRow> ReadingService::WebTabRows() const {
    std::vector<store::WebTabRow> rows;
    if (!m_webTabs)
        return rows;
    for (int tab = 0; tab < m_webTabs->TabCount(); ++tab)
        rows.push_back(
            {m_webTabs->TabCaption(tab), m_webTabs->TabIconFile(tab), m_webTabs->TabRowState(tab)});
    return rows;
}

// FindWebTabIndex maps the tab to its history entry, and a negative index means no entry. Only
// whether a password is stored is returned, not the password itself.
std::optional<store::WebEntryFacts> ReadingService::WebTabEntry(int tab) const {
    if (!m_webTabs)
        return std::nullopt;
    const common::CUrlHistoryTable& table = m_webTabs->history();
    const int entry = reading::FindWebTabIndex(table, tab);
    if (entry < 0)
        return std::nullopt;
    const auto at = static_cast<std::size_t>(entry);
    return store::WebEntryFacts{table.urls[at], table.names[at], table.logins[at],
                                !table.passwords[at].empty()};
}

// The view is made only once, and a null place makes nothing. In both cases m_main is still
// updated. The view is parented to place and added to its layout when place has one.
void ReadingService::AttachContentView(frame::MainWindowPort& main, QWidget* place, PageLoaded loaded) {
    m_main = &main;
    if (m_content || !place)
        return;
    LinkOpener opener = openLink ? openLink : [](const QUrl& url) { QDesktopServices::openUrl(url); };
    m_content = new ContentView(opener, place);
    if (QLayout* layout = place->layout())
        layout->addWidget(m_content);
    // The page's right click opens the window's own menu (copy, select all, properties), not the
    // browser's.
    MailView* view = m_content->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [&main, view](const QPoint& at) {
        main.OpenWebContextMenu(reading::kWebMenuContentView, 0, view->mapToGlobal(at));
    });
    // The loaded location is passed on as a path for a local file and as URL text otherwise. The
    // callback is moved into the connection, and a null one is ignored.
    QObject::connect(
        m_content, &ContentView::loadFinished, m_content, [loaded = std::move(loaded)](const QUrl& location) {
            if (loaded)
                loaded((location.isLocalFile() ? location.toLocalFile() : location.toString()).toStdString());
        });
}

void ReadingService::ShowContentPage(frame::MainWindowPort&, const std::string& pagePath) {
    if (m_content)
        m_content->ShowPage(pagePath);
}

// Empty when no content view exists.
std::string ReadingService::ContentViewAddress(frame::MainWindowPort&) {
    return m_content ? m_content->address().toString().toStdString() : std::string();
}

void ReadingService::ShowFullScreen(frame::MainWindowPort& main, const std::string& address,
                                    const std::string& note) {
    const QUrl url(QString::fromStdString(address));
    const QString caption = QString::fromStdString(note);
    // When set, the hook replaces the modal window entirely.
    if (showFullScreen) {
        showFullScreen(url, caption);
        return;
    }
    // exec blocks until the full-screen window is closed.
    CFullSrcreen window(
        main.DialogParent(), openLink ? openLink : [](const QUrl& link) { QDesktopServices::openUrl(link); });
    window.SetAddress(url);
    window.SetCaption(caption);
    window.exec();
}

void ReadingService::FindInContentView() {
    if (m_content)
        m_content->OpenFindBar();
}

std::string ReadingService::SelectedContentText(frame::MainWindowPort&) {
    return m_content ? m_content->view()->selectedText().toStdString() : std::string();
}

void ReadingService::MarkFoundText(frame::MainWindowPort&, const std::string& text,
                                   const std::string& lineStart, bool caseSensitive) {
    if (m_content)
        m_content->MarkOnNextPage(text, lineStart, caseSensitive);
}

// Content-view choices are handled first because they need no web tabs, only m_main. Every other
// choice needs the strip and is ignored before web mail has started.
void ReadingService::OnWebMenuChoice(const reading::WebMenuChoice& choice) {
    using Action = reading::WebMenuAction;
    switch (choice.action) {
    case Action::ContentCopy:
    case Action::ContentSelectAll:
        if (m_main)
            EditContentView(*m_main, choice.action == Action::ContentCopy ? ContentEdit::kCopy
                                                                          : ContentEdit::kSelectAll);
        return;
    case Action::ItemProperties:
        if (m_main)
            m_main->PostCommand(mainwnd::kCmdItemProperties);
        return;
    default:
        break;
    }
    if (!m_webTabs)
        return;
    switch (choice.action) {
    case Action::DeleteSelectedTab:
        // Passing -1 deletes the selected tab.
        m_webTabs->DeleteWebTab(-1);
        break;
    case Action::DeleteTab:
        m_webTabs->DeleteWebTab(choice.tab);
        break;
    case Action::SetLogin:
        if (m_webHistory)
            m_webHistory->SetWebTabLogin(choice.login ? 1 : 0);
        break;
    case Action::CopyLoginToClipboard:
        CopyWebTabLoginToClipboard(*m_webTabs, choice.login ? 1 : 0);
        break;
    case Action::SetHomePage:
        m_webTabs->SetHomePosition();
        break;
    case Action::GoToTabStart:
        // The tab goes back to the address it was registered with.
        m_webTabs->SelectWebTab(choice.tab);
        // Navigates only if the selection actually moved to that tab.
        if (m_webTabs->SelectedTab() == choice.tab)
            m_webTabs->NavigateCurrentTab(m_webTabs->TabAddress(choice.tab));
        break;
    case Action::FindInTab:
        // Opens the find bar, then fills it with the chosen text when there is some and the field
        // exists.
        m_webTabs->FindInWebTab();
        if (!choice.text.empty() && m_webTabs->findText())
            m_webTabs->findText()->setText(QString::fromStdString(choice.text));
        break;
    default:
        break;
    }
}

// Always uses the first tab.
void ReadingService::NavigateFirstWebTab(frame::MainWindowPort&, const std::string& url) {
    if (!m_webTabs)
        return;
    m_webTabs->SelectWebTab(0);
    m_webTabs->NavigateCurrentTab(url);
}

QWidget* ReadingService::GetCurrentWebBrowser(frame::MainWindowPort&) {
    // Null when no tab is selected or the selected tab has no view.
    if (!m_webTabs || m_webTabs->SelectedTab() < 0)
        return nullptr;
    WebTabView* view = m_webTabs->View(m_webTabs->SelectedTab());
    return view ? view->view() : nullptr;
}

void ReadingService::EditContentView(frame::MainWindowPort&, ContentEdit edit) {
    if (!m_content)
        return;
    // The browser's own editing commands act on its focused frame only, and the menu is used
    // while the focus is elsewhere: the selection is made by a script of the program's own world
    // (the page's scripts stay off) and its text copied from the view.
    MailView* view = m_content->view();
    if (edit == ContentEdit::kSelectAll) {
        view->page()->runJavaScript(QStringLiteral("window.getSelection().selectAllChildren(document.body)"),
                                    QWebEngineScript::ApplicationWorld);
        return;
    }
    // Copying sets the clipboard only when the view has a selection; otherwise the clipboard keeps
    // its contents.
    if (view->hasSelection())
        QApplication::clipboard()->setText(view->selectedText());
}

// The sheet opens on m_lastPropertyPage. It runs through the request's prompts when given, and
// otherwise through a plain exec.
void ReadingService::ShowItemProperties(frame::MainWindowPort& main,
                                        const reading::ItemProperties& properties) {
    LinkOpener opener = openLink ? openLink : [](const QUrl& url) { QDesktopServices::openUrl(url); };
    CPropery sheet(properties, m_lastPropertyPage, opener, main.DialogParent());
    if (properties.prompts)
        frame::RunDialog(*properties.prompts, sheet);
    else
        sheet.exec();
    // Only the item sheet's pages are remembered; the folder sheet has one.
    if (!properties.folderMode)
        m_lastPropertyPage = sheet.pages()->currentIndex();
}

// With row -1, the list's first selected row is used, or no row when nothing is selected. A given
// row becomes the only selection. With no row, the path is empty and the flags are zero.
// DecideViewerOpening then chooses among doing nothing, a message, handing the file to the link
// opener, or opening a viewer.
void ReadingService::OpenRowInViewer(frame::RunContext& run, frame::MainWindowPort& main, int listId,
                                     int row) {
    if (row < 0) {
        const std::vector<int> selected = main.SelectedRows(listId);
        row = selected.empty() ? -1 : selected.front();
    } else {
        main.SelectOnlyRow(listId, row);
    }
    const std::string path = row >= 0 ? main.GetRowFilePath(listId, row) : std::string();
    const uint32_t flags = row >= 0 ? main.GetRowFlags(listId, row) : 0;
    switch (reading::DecideViewerOpening(listId, path, !path.empty() && common::FileExists(path), flags)) {
    case reading::ViewerOpening::kNothing:
        return;
    case reading::ViewerOpening::kCannotShow:
        run.prompts->ShowMessage("このアイテムは表示できません", frame::MessageIcon::Information,
                                 "Velmarquist");
        return;
    case reading::ViewerOpening::kOpenInShell:
        (openLink ? openLink : [](const QUrl& url) { QDesktopServices::openUrl(url); })(
            QUrl::fromLocalFile(QString::fromStdString(path)));
        return;
    case reading::ViewerOpening::kOpen:
        break;
    }
    // The table assigns the viewer's number, and the window is stored under it so CloseViewer can
    // find it.
    const int viewer = m_viewerTable.Add(listId);
    LinkOpener opener = openLink ? openLink : [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // A window of its own beside the main window, not a child of it.
    auto* window = new CViewer(main, run, viewer, listId, run.view.viewKind, opener, nullptr);
    m_viewers[viewer] = window;
    // A close by the user goes through CloseViewer with deferred deletion, because the signal
    // comes from the window itself.
    QObject::connect(window, &CViewer::closedByUser, window,
                     [this](int number) { CloseViewer(number, true); });
    // Each new viewer takes the geometry the user last resized a viewer to in this run, once there
    // is one.
    if (m_viewerRect.isValid())
        window->setGeometry(m_viewerRect);
    QObject::connect(window, &CViewer::resizedByUser, window,
                     [this](const QRect& rect) { m_viewerRect = rect; });
    window->show();
    window->ShowMail();
}

void ReadingService::CloseViewer(int viewer, bool fromItsOwnEvent) {
    // The number is removed from the table first, even when no window is stored for it. The
    // QPointer is null once the window is destroyed, and the map entry is erased in every case
    // that finds one.
    m_viewerTable.Remove(viewer);
    const auto found = m_viewers.find(viewer);
    if (found == m_viewers.end())
        return;
    if (CViewer* window = found->second) {
        window->hide();
        // deleteLater keeps the window alive until its own signal handler has returned; other
        // callers delete it at once.
        if (fromItsOwnEvent)
            window->deleteLater();
        else
            delete window;
    }
    m_viewers.erase(found);
}

void ReadingService::CloseViewersOfList(frame::MainWindowPort&, int listId) {
    // Each viewer of the list is hidden and deleted at once.
    for (int viewer : m_viewerTable.ViewersOfList(listId))
        CloseViewer(viewer, false);
}

void ReadingService::CloseAllViewers(frame::MainWindowPort&) {
    // Every number TakeAll hands over is closed with immediate deletion.
    for (int viewer : m_viewerTable.TakeAll())
        CloseViewer(viewer, false);
}

CViewer* ReadingService::viewerWindow(int viewer) const {
    const auto found = m_viewers.find(viewer);
    // The QPointer gives null once the window has been destroyed.
    return found == m_viewers.end() ? nullptr : found->second.data();
}

void ReadingService::ShowSaveAttachments(frame::MainWindowPort& main,
                                         const reading::SaveAttachmentsRequest& request) {
    reading::AttachmentFolder folder;
    CSaveAttf::Setup setup;
    setup.files = request.files;
    // With a mail path and folders, the mail's attachments are parsed into the work folder, and
    // that list replaces the given files.
    if (!request.mailPath.empty() && request.folders)
        setup.files = folder.ParseMail(request.mailPath, request.workFolder,
                                       {*request.folders, request.optionsWord, request.secrets});
    setup.targetFolder = reading::DefaultAttachmentSaveFolder();
    setup.bookFolder = request.bookFolder;
    setup.sendAccount = request.sendAccount;
    setup.prompts = request.prompts;
    setup.openFile = openAttachment ? openAttachment : [](const std::string& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
    };
    // Runs through the request's prompts when given, and otherwise through a plain exec.
    CSaveAttf dialog(std::move(setup), main.DialogParent());
    if (request.prompts)
        frame::RunDialog(*request.prompts, dialog);
    else
        dialog.exec();
}

} // namespace reading
