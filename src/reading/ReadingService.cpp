#include "reading/ReadingService.h"

#include <QDesktopServices>
#include <QLayout>

#include "mainwnd/CMain.h"
#include "reading/CFullSrcreen.h"

namespace reading {

bool ReadingService::IsMailDisplayRunning() const {
    const mainwnd::CMain* main = mainwnd::FindMainWindow();
    return main && main->IsMailDisplayBusy();
}

void ReadingService::StopMailDisplay() {
    if (mainwnd::CMain* main = mainwnd::FindMainWindow())
        main->StopMailDisplay();
}

void ReadingService::AttachContentView(mainwnd::CMain& main, QWidget* place) {
    if (m_content || !place)
        return;
    LinkOpener opener = openLink ? openLink : [](const QUrl& url) { QDesktopServices::openUrl(url); };
    m_content = new ContentView(opener, place);
    if (QLayout* layout = place->layout())
        layout->addWidget(m_content);
    QObject::connect(m_content, &ContentView::loadFinished, &main, [&main](const QUrl& location) {
        main.OnContentViewDownloadComplete(
            (location.isLocalFile() ? location.toLocalFile() : location.toString()).toStdString());
    });
}

void ReadingService::ShowContentPage(mainwnd::CMain&, const std::string& pagePath) {
    if (m_content)
        m_content->ShowPage(pagePath);
}

std::string ReadingService::ContentViewAddress(mainwnd::CMain&) {
    return m_content ? m_content->address().toString().toStdString() : std::string();
}

void ReadingService::ShowFullScreen(mainwnd::CMain& main, const std::string& address,
                                    const std::string& note) {
    const QUrl url(QString::fromStdString(address));
    const QString caption = QString::fromStdString(note);
    if (showFullScreen) {
        showFullScreen(url, caption);
        return;
    }
    CFullSrcreen window(
        &main, openLink ? openLink : [](const QUrl& link) { QDesktopServices::openUrl(link); });
    window.SetAddress(url);
    window.SetCaption(caption);
    window.exec();
}

void ReadingService::FindInContentView(mainwnd::CMain&) {
    if (m_content)
        m_content->OpenFindBar();
}

std::string ReadingService::SelectedContentText(mainwnd::CMain&) {
    return m_content ? m_content->view()->selectedText().toStdString() : std::string();
}

} // namespace reading
