#include "compose/widgets/ComposeService.h"

#include <QLoggingCategory>
#include <QMessageBox>

#include "compose/ComposeIds.h"
#include "compose/widgets/CMReply.h"
#include "mainwnd/MessageBox.h"

namespace compose {

namespace {

// Off unless QT_LOGGING_RULES turns it on ("velmarquist.compose.info=true"): what windows opened.
Q_LOGGING_CATEGORY(composeLog, "velmarquist.compose", QtWarningMsg)

constexpr const char* kReplaceQuestion = "現在の編集を中止して、新しい編集を開始しますか?";

bool AskReplaceWithBox(QWidget* window, const QString& text) {
    if (mainwnd::IsHeadless())
        return false;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Velmarquist"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, window);
    return box.exec() == QMessageBox::Ok;
}

} // namespace

ComposeService::ComposeService() = default;

ComposeService::~ComposeService() = default;

void ComposeService::CreateComposeWindow(mainwnd::CMain& main, const common::SendItemRecord& record) {
    // The caller asked CloseComposeWindow first; a window still here is replaced.
    m_window.reset();
    m_window = std::make_unique<CMReply>(main, record);
    if (prepareWindow)
        prepareWindow(*m_window);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    qCInfo(composeLog, "compose window opened: kind %d to \"%s\"", record.replyKind, record.to.c_str());
}

bool ComposeService::CloseComposeWindow(mainwnd::CMain&) {
    if (!m_window)
        return true;
    if (!m_window->IsClosed()) {
        const QString text = QString::fromUtf8(kReplaceQuestion);
        const bool stop =
            askReplace ? askReplace(m_window.get(), text) : AskReplaceWithBox(m_window.get(), text);
        if (!stop) {
            if (m_window->isMinimized())
                m_window->showNormal();
            else
                m_window->show();
            m_window->raise();
            m_window->activateWindow();
            return false;
        }
    }
    m_window.reset();
    return true;
}

void ComposeService::DestroyComposeWindow() {
    m_window.reset();
}

void ComposeService::AddAddresses(mainwnd::CMain&, const std::string& addresses) {
    if (m_window && !m_window->IsClosed())
        m_window->AddAddresses(kCtlTo, addresses);
}

} // namespace compose
