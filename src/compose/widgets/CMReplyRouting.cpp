// The compose window's routing: a command to its row, the close request and its save question,
// the close after a send, the dirty check, Escape and Enter.

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QStackedWidget>
#include <QTabBar>

#include "compose/ComposeCommandRules.h"
#include "compose/ComposeIds.h"
#include "compose/ComposeWindowRules.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/ComposeAddressController.h"
#include "compose/widgets/ComposeControls.h"
#include "compose/widgets/ComposeHtmlController.h"
#include "compose/widgets/ComposeSendController.h"
#include "frame/UserPrompts.h"
#include "reading/widgets/MailView.h"

namespace compose {

bool CMReply::OnCommand(int id) {
    return m_commands.Dispatch(id);
}

void CMReply::OnControlCommand(int id) {
    if (OpensDialogFirst(id))
        QMetaObject::invokeMethod(
            this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
    else
        OnCommand(id);
}

bool CMReply::IsDirty() const {
    for (CEditEdit* edit : m_controls->Fields()) {
        if (edit->document()->isModified())
            return true;
    }
    return m_context->priorityChanged;
}

void CMReply::ClearModified() {
    for (CEditEdit* edit : m_controls->Fields())
        edit->document()->setModified(false);
    m_context->priorityChanged = false;
    m_context->modified = false;
}

bool CMReply::OnCancel() {
    ComposeContext& context = *m_context;
    const std::string question = CloseQuestion(context.mail.mode, IsDirty() || context.modified);
    if (!question.empty()) {
        frame::Question ask;
        ask.text = question;
        ask.icon = frame::MessageIcon::Information;
        ask.buttons = frame::QuestionButtons::YesNoCancel;
        const frame::QuestionAnswer answer = context.prompts.Ask(ask);
        if (answer == frame::QuestionAnswer::Cancel)
            return false;
        // A save that failed keeps the window, so the text is not lost.
        if (answer == frame::QuestionAnswer::Yes && !m_sending->OnSave())
            return false;
    }
    context.closed = true;
    if (context.MainAlive())
        context.state.editing = false;
    m_clockTimer.stop();
    // The redirected page and the tabs go at once; the rest of the window with it later.
    ComposeControls& controls = *m_controls;
    if (controls.htmlTabs) {
        controls.htmlTabs->deleteLater();
        controls.htmlTabs = nullptr;
        controls.Register(kCtlHtmlTabs, nullptr);
    }
    if (m_redirectView) {
        controls.bodyStack->removeWidget(m_redirectView);
        m_redirectView->deleteLater();
        m_redirectView = nullptr;
        controls.Register(kCtlRedirectView, nullptr);
    }
    hide();
    return true;
}

void CMReply::OnOK() {
    if (m_context->MainAlive())
        m_context->state.editing = false;
    m_context->closed = true;
    hide();
}

void CMReply::closeEvent(QCloseEvent* event) {
    // The window is hidden, never destroyed, by a close: the service deletes it later.
    event->ignore();
    if (isVisible() && !m_context->closed)
        OnCancel();
}

void CMReply::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape never closes a changed window.
        if (!IsDirty() && !m_context->modified)
            OnCancel();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool CMReply::eventFilter(QObject* watched, QEvent* event) {
    // The controls send events while the window is still being made.
    if (!m_sending)
        return QMainWindow::eventFilter(watched, event);
    if (m_html->IsEditKey(watched, event))
        m_context->modified = true;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A new line grows an address field up to three lines; one-line fields take none.
            if (m_addresses->IsAddressField(watched)) {
                m_addresses->GrowField(watched);
                return false;
            }
            if (watched != m_controls->body)
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace compose
