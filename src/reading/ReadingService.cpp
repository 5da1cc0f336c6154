#include "reading/ReadingService.h"

#include <QDesktopServices>
#include <QLayout>
#include <QTabWidget>

#include "mainwnd/logic/UserPrompts.h"
#include "reading/CFullSrcreen.h"
#include "reading/CPropery.h"
#include "reading/CSaveAttf.h"

namespace reading {

void ReadingService::AttachContentView(mainwnd::MainWindowPort&, QWidget* place, PageLoaded loaded) {
    if (m_content || !place)
        return;
    LinkOpener opener = openLink ? openLink : [](const QUrl& url) { QDesktopServices::openUrl(url); };
    m_content = new ContentView(opener, place);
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
    if (showFullScreen) {
        showFullScreen(url, caption);
        return;
    }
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

void ReadingService::ShowItemProperties(mainwnd::MainWindowPort& main,
                                        const mainwnd::ItemProperties& properties) {
    LinkOpener opener = openLink ? openLink : [](const QUrl& url) { QDesktopServices::openUrl(url); };
    CPropery sheet(properties, m_lastPropertyPage, opener, main.DialogParent());
    if (properties.prompts)
        properties.prompts->RunDialog(sheet);
    else
        sheet.exec();
    // Only the item sheet's pages are remembered; the folder sheet has one.
    if (!properties.folderMode)
        m_lastPropertyPage = sheet.pages()->currentIndex();
}

void ReadingService::ShowSaveAttachments(mainwnd::MainWindowPort& main,
                                         const mainwnd::SaveAttachmentsRequest& request) {
    mainwnd::AttachmentFolder folder;
    CSaveAttf::Setup setup;
    setup.files = request.files;
    if (!request.mailPath.empty() && request.folders)
        setup.files = folder.ParseMail(request.mailPath, request.workFolder,
                                       {*request.folders, request.optionsWord, request.secrets});
    setup.targetFolder = mainwnd::DefaultAttachmentSaveFolder();
    setup.bookFolder = request.bookFolder;
    setup.sendAccount = request.sendAccount;
    setup.prompts = request.prompts;
    setup.openFile = openAttachment ? openAttachment : [](const std::string& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
    };
    CSaveAttf dialog(std::move(setup), main.DialogParent());
    if (request.prompts)
        request.prompts->RunDialog(dialog);
    else
        dialog.exec();
}

} // namespace reading
