/*
 * Implements the reading services the main window calls: the embedded content view, the
 * full-screen and property dialogs, separate viewer windows and the save-attachments dialog. Most
 * content calls forward to the one ContentView made by AttachContentView and do nothing before it
 * exists. Links and files open through the openLink and openAttachment hooks when these are set,
 * else through the desktop's default handler. Viewer windows get a number from m_viewerTable and
 * are kept in m_viewers under it; CloseViewer takes them out of both. The last property page and
 * the viewer size are kept between calls.
 */
#include "reading/ReadingService.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLayout>
#include <QTabWidget>
#include <QWebEngineScript>

#include "common/PathUtil.h"
#include "mainwnd/logic/RunContext.h"
#include "mainwnd/logic/UserPrompts.h"
#include "reading/CFullSrcreen.h"
#include "reading/CPropery.h"
#include "reading/CSaveAttf.h"

namespace reading {

void ReadingService::AttachContentView(mainwnd::MainWindowPort&, QWidget* place, PageLoaded loaded) {
    // A second attach or a null place does nothing, so the first view stays in use.
    if (m_content || !place)
        return;
    LinkOpener opener = openLink ? openLink : [](const QUrl& url) { QDesktopServices::openUrl(url); };
    m_content = new ContentView(opener, place);
    // Without a layout, the view is only a child of the place.
    if (QLayout* layout = place->layout())
        layout->addWidget(m_content);
    QObject::connect(
        m_content, &ContentView::loadFinished, m_content, [loaded = std::move(loaded)](const QUrl& location) {
            if (loaded)
                loaded((location.isLocalFile() ? location.toLocalFile() : location.toString()).toStdString());
        });
}

void ReadingService::ShowContentPage(mainwnd::MainWindowPort&, const std::string& pagePath) {
    if (m_content)
        m_content->ShowPage(pagePath);
}

std::string ReadingService::ContentViewAddress(mainwnd::MainWindowPort&) {
    return m_content ? m_content->address().toString().toStdString() : std::string();
}

void ReadingService::ShowFullScreen(mainwnd::MainWindowPort& main, const std::string& address,
                                    const std::string& note) {
    const QUrl url(QString::fromStdString(address));
    const QString caption = QString::fromStdString(note);
    // When the hook is set, no window is made here.
    if (showFullScreen) {
        showFullScreen(url, caption);
        return;
    }
    // The window is modal and exec returns only once it closes.
    CFullSrcreen window(
        main.DialogParent(), openLink ? openLink : [](const QUrl& link) { QDesktopServices::openUrl(link); });
    window.SetAddress(url);
    window.SetCaption(caption);
    window.exec();
}

void ReadingService::FindInContentView(mainwnd::MainWindowPort&) {
    if (m_content)
        m_content->OpenFindBar();
}

std::string ReadingService::SelectedContentText(mainwnd::MainWindowPort&) {
    return m_content ? m_content->view()->selectedText().toStdString() : std::string();
}

void ReadingService::MarkFoundText(mainwnd::MainWindowPort&, const std::string& text,
                                   const std::string& lineStart, bool caseSensitive) {
    if (m_content)
        m_content->MarkOnNextPage(text, lineStart, caseSensitive);
}

void ReadingService::EditContentView(mainwnd::MainWindowPort&, ContentEdit edit) {
    if (!m_content)
        return;
    // The browser's own editing commands act on its focused frame only, and the menu is used
    // while the focus is elsewhere: the selection is made by a script of the program's own world
    // (the page's scripts stay off) and its text copied from the view.
    MailView* view = m_content->view();
    // Select-all only selects, without copying; the copy command takes the branch below.
    if (edit == ContentEdit::kSelectAll) {
        view->page()->runJavaScript(QStringLiteral("window.getSelection().selectAllChildren(document.body)"),
                                    QWebEngineScript::ApplicationWorld);
        return;
    }
    // Without a selection, the clipboard is left as it was.
    if (view->hasSelection())
        QApplication::clipboard()->setText(view->selectedText());
}

void ReadingService::ShowItemProperties(mainwnd::MainWindowPort& main,
                                        const mainwnd::ItemProperties& properties) {
    LinkOpener opener = openLink ? openLink : [](const QUrl& url) { QDesktopServices::openUrl(url); };
    CPropery sheet(properties, m_lastPropertyPage, opener, main.DialogParent());
    // The sheet runs through the prompts object when there is one, else directly with exec.
    if (properties.prompts)
        properties.prompts->RunDialog(sheet);
    else
        sheet.exec();
    // Only the item sheet's pages are remembered; the folder sheet has one.
    if (!properties.folderMode)
        m_lastPropertyPage = sheet.pages()->currentIndex();
}

void ReadingService::OpenRowInViewer(mainwnd::RunContext& run, mainwnd::MainWindowPort& main, int listId,
                                     int row) {
    // With a negative row, the first selected row is used, or -1 when nothing is selected. A given
    // row becomes the only selection.
    if (row < 0) {
        const std::vector<int> selected = main.SelectedRows(listId);
        row = selected.empty() ? -1 : selected.front();
    } else {
        main.SelectOnlyRow(listId, row);
    }
    const std::string path = row >= 0 ? main.GetRowFilePath(listId, row) : std::string();
    const uint32_t flags = row >= 0 ? main.GetRowFlags(listId, row) : 0;
    // The file is checked for existence only when a path was found; DecideViewerOpening picks what
    // happens.
    switch (mainwnd::DecideViewerOpening(listId, path, !path.empty() && common::FileExists(path), flags)) {
    case mainwnd::ViewerOpening::kNothing:
        return;
    case mainwnd::ViewerOpening::kCannotShow:
        run.prompts->ShowMessage("このアイテムは表示できません", mainwnd::MessageIcon::Information,
                                 "Velmarquist");
        return;
    case mainwnd::ViewerOpening::kOpenInShell:
        (openLink ? openLink : [](const QUrl& url) { QDesktopServices::openUrl(url); })(
            QUrl::fromLocalFile(QString::fromStdString(path)));
        return;
    case mainwnd::ViewerOpening::kOpen:
        break;
    }
    // The viewer number ties the window to its list, so CloseViewersOfList can find it.
    const int viewer = m_viewerTable.Add(listId);
    LinkOpener opener = openLink ? openLink : [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // A window of its own beside the main window, not a child of it.
    auto* window = new CViewer(main, run, viewer, listId, run.view.viewKind, opener, nullptr);
    m_viewers[viewer] = window;
    // A window closed by the user goes through CloseViewer with fromItsOwnEvent true.
    QObject::connect(window, &CViewer::closedByUser, window,
                     [this](int number) { CloseViewer(number, true); });
    // The rect stays invalid until the first user resize; after that, each new viewer takes the
    // last size.
    if (m_viewerRect.isValid())
        window->setGeometry(m_viewerRect);
    QObject::connect(window, &CViewer::resizedByUser, window,
                     [this](const QRect& rect) { m_viewerRect = rect; });
    window->show();
    // The window is shown before the mail is loaded into it.
    window->ShowMail();
}

void ReadingService::CloseViewer(int viewer, bool fromItsOwnEvent) {
    // The number leaves the table even when no window is found under it.
    m_viewerTable.Remove(viewer);
    const auto found = m_viewers.find(viewer);
    if (found == m_viewers.end())
        return;
    if (CViewer* window = found->second) {
        window->hide();
        // Inside the window's own signal, deleteLater waits until control returns to the event
        // loop. Deleting at once would destroy the object while its signal is still running.
        if (fromItsOwnEvent)
            window->deleteLater();
        else
            delete window;
    }
    m_viewers.erase(found);
}

void ReadingService::CloseViewersOfList(mainwnd::MainWindowPort&, int listId) {
    // Each viewer of the list is closed with fromItsOwnEvent false, so its window is deleted at
    // once.
    for (int viewer : m_viewerTable.ViewersOfList(listId))
        CloseViewer(viewer, false);
}

void ReadingService::CloseAllViewers(mainwnd::MainWindowPort&) {
    for (int viewer : m_viewerTable.TakeAll())
        CloseViewer(viewer, false);
}

CViewer* ReadingService::viewerWindow(int viewer) const {
    const auto found = m_viewers.find(viewer);
    // An unknown number answers null.
    return found == m_viewers.end() ? nullptr : found->second.data();
}

void ReadingService::ShowSaveAttachments(mainwnd::MainWindowPort& main,
                                         const mainwnd::SaveAttachmentsRequest& request) {
    mainwnd::AttachmentFolder folder;
    CSaveAttf::Setup setup;
    setup.files = request.files;
    // The mail is parsed only when both a path and the folder table are given; its file list then
    // replaces request.files.
    if (!request.mailPath.empty() && request.folders)
        setup.files = folder.ParseMail(request.mailPath, request.workFolder,
                                       {*request.folders, request.optionsWord, request.secrets});
    // The target folder is always the default one, whatever the request holds.
    setup.targetFolder = mainwnd::DefaultAttachmentSaveFolder();
    setup.bookFolder = request.bookFolder;
    setup.sendAccount = request.sendAccount;
    setup.prompts = request.prompts;
    setup.openFile = openAttachment ? openAttachment : [](const std::string& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
    };
    CSaveAttf dialog(std::move(setup), main.DialogParent());
    // As with the property sheet, the dialog runs through the prompts object when there is one.
    if (request.prompts)
        request.prompts->RunDialog(dialog);
    else
        dialog.exec();
}

} // namespace reading
