// The compose window's end: the close request and its save question, the close after a send,
// the dirty check, Escape and Enter, and recipients added from outside.

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabBar>

#include "compose/ComposeIds.h"
#include "compose/ComposeWindowRules.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CMReply.h"
#include "frame/RunContext.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/MessageBox.h"
#include "mainwnd/ControlIds.h"
#include "reading/widgets/MailView.h"

namespace compose {

namespace {

int AskSaveWithBox(QWidget* parent, const QString& text) {
    if (frame::IsHeadless())
        return QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Velmarquist"), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    frame::NameMessageText(box);
    return box.exec();
}

} // namespace

// Returns true as soon as any edit in m_edits has a modified document, and otherwise falls back to
// the priority flag. m_modified, which HTML edit keys set, is not read here, so OnCancel and
// Escape OR it in themselves.
bool CMReply::IsDirty() const {
    for (CEditEdit* edit : m_edits) {
        if (edit->document()->isModified())
            return true;
    }
    return m_priorityChanged;
}

// The eight fields are listed one by one here, and both flags are reset. After a save or a send,
// IsDirty and m_modified therefore both read false, and a later close asks no question for those
// changes.
void CMReply::ClearModified() {
    for (CEditEdit* edit : {m_from, m_to, m_cc, m_bcc, m_attachments, m_replyTo, m_subject, m_body})
        edit->document()->setModified(false);
    m_priorityChanged = false;
    m_modified = false;
}

bool CMReply::OnCancel() {
    // CloseQuestion receives the mode and whether anything changed. An empty question means the
    // window closes without asking.
    const QString question = QString::fromStdString(CloseQuestion(m_mode, IsDirty() || m_modified));
    if (!question.isEmpty()) {
        // The askSave hook, when set, takes the place of the box. A No answer falls through to the
        // close without saving.
        const int answer = askSave ? askSave(question) : AskSaveWithBox(this, question);
        if (answer == QMessageBox::Cancel)
            return false;
        // A save that failed keeps the window, so the text is not lost.
        if (answer == QMessageBox::Yes && !Save())
            return false;
    }
    CloseWindow();
    return true;
}

void CMReply::OnOK() {
    if (MainAlive())
        m_state->editing = false;
    m_closed = true;
    hide();
}

// m_closed is set first so that a later closeEvent does not run OnCancel again. The HTML tabs and
// the redirect view are deleted later and also erased from m_controls, so Control lookups by their
// ids stop finding them. The redirect view is first taken out of the body stack.
void CMReply::CloseWindow() {
    m_closed = true;
    if (MainAlive())
        m_state->editing = false;
    m_clockTimer.stop();
    if (m_htmlTabs) {
        m_htmlTabs->deleteLater();
        m_htmlTabs = nullptr;
        m_controls.erase(kCtlHtmlTabs);
    }
    if (m_redirectView) {
        m_bodyStack->removeWidget(m_redirectView);
        m_redirectView->deleteLater();
        m_redirectView = nullptr;
        m_controls.erase(kCtlRedirectView);
    }
    hide();
}

void CMReply::closeEvent(QCloseEvent* event) {
    // The window is hidden, never destroyed, by a close: the service deletes it later.
    event->ignore();
    // Only a visible window that is not yet closed asks the question. When the user answers
    // Cancel, the window stays shown.
    if (isVisible() && !m_closed)
        OnCancel();
}

void CMReply::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape never closes a changed window.
        if (!IsDirty() && !m_modified)
            OnCancel();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool CMReply::IsAddressField(const QObject* object) const {
    return object == m_to || object == m_cc || object == m_bcc;
}

// HTML edit keys mark the window changed. Return and Enter in a To, Cc or Bcc field are passed on,
// so the field takes the new line. In any other field except the body, they are swallowed by
// returning true. For example, a field showing 1 line grows to 2, while one at 3 stays at 3.
bool CMReply::eventFilter(QObject* watched, QEvent* event) {
    if (IsHtmlEditKey(watched, event))
        m_modified = true;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A new line grows an address field up to three lines; one-line fields take none.
            if (IsAddressField(watched)) {
                auto* field = static_cast<CEditEdit*>(watched);
                if (field->LineCount() < 3)
                    field->SetLineCount(field->LineCount() + 1);
                return false;
            }
            if (watched != m_body)
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Ids that do not name To, Cc or Bcc are ignored, and so is empty input. A comma is put between
// old and new text only when one is not already there: "a@x" plus "b@y" gives "a@x,b@y", while
// "a@x," simply gets "b@y" appended.
void CMReply::AddAddresses(int fieldId, const std::string& addresses) {
    auto* field = qobject_cast<CEditEdit*>(Control(fieldId));
    if (!field || !IsAddressField(field) || addresses.empty())
        return;
    QString text = field->toPlainText();
    if (!text.isEmpty() && !text.endsWith(u','))
        text += u',';
    field->SetText(text + QString::fromStdString(addresses));
    field->FollowLineCount();
}

} // namespace compose
