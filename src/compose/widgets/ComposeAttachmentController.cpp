/*
 * Handles the compose window's attachment list. It opens the attachments dialog from its menu
 * command or its check button, and it appends files that come from outside. The dialog's result
 * replaces the list field and marks it modified. Attaching can also switch a simple layout to the
 * detailed one so the list is visible. A mail in redirect mode refuses the dialog with a message.
 */
#include "compose/widgets/ComposeAttachmentController.h"
#include "frame/widgets/DialogRunner.h"

#include <QMainWindow>

#include "compose/AttachmentRules.h"
#include "compose/ComposeIds.h"
#include "compose/ComposeMode.h"
#include "compose/ComposeWindowRules.h"
#include "compose/widgets/CAttachDlg.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/ComposeContext.h"
#include "compose/widgets/ComposeControls.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"

namespace compose {

namespace {

// Shown when the attachments dialog is asked for on a mail in redirect mode.
constexpr const char* kRedirectRefusal = "回送メールに対してこの操作はできません";

} // namespace

ComposeAttachmentController::ComposeAttachmentController(ComposeContext& context) : m_context(context) {}

// The menu command opens the dialog in mode 1 and the check button in mode 2; the handler ignores
// the id it receives.
void ComposeAttachmentController::RegisterCommands(frame::CommandTable& table) {
    frame::CommandRow attach;
    attach.id = kCmdAttach;
    attach.owner = "attachments";
    attach.caption = "添付ファイルを指定する(&A)...";
    attach.handler = [this](int) { OnAttach(1); };
    table.Add(std::move(attach));
    table.Add(kCtlAttachList, "attachments", [this] { OnAttach(2); });
}

bool ComposeAttachmentController::AddAttachmentFile(const std::string& path) {
    // A refused path is reported as the fixed message, a line break and the path. The field is
    // left untouched and the caller gets false.
    if (IsRefusedAttachmentPath(path)) {
        m_context.prompts.ShowMessage(std::string(kRefusedAttachmentMessage) + "\n" + path,
                                      frame::MessageIcon::Warning);
        return false;
    }
    CEditEdit* field = m_context.controls.attachments;
    // AppendAttachment joins the path to the current list text, and the result replaces the field.
    field->SetText(QString::fromStdString(AppendAttachment(field->toPlainText().toStdString(), path)));
    field->document()->setModified(true);
    return true;
}

void ComposeAttachmentController::OnAttach(int dialogMode) {
    // The redirect check comes before any dialog is built, so the field is never read or changed
    // for a redirect.
    if (m_context.mail.mode == kModeRedirect) {
        m_context.prompts.ShowMessage(kRedirectRefusal, frame::MessageIcon::Question);
        return;
    }
    CEditEdit* field = m_context.controls.attachments;
    CAttachDlg dialog(field->toPlainText().toStdString(), dialogMode, m_context.prompts, &m_context.window);
    // Begin returning false, or a dialog that is not accepted, leaves the field and the layout as
    // they were.
    if (!dialog.Begin() || frame::RunDialog(m_context.prompts, dialog) != QDialog::Accepted)
        return;
    // The dialog's whole path list replaces the field; it is not appended to the old text.
    field->SetText(QString::fromStdString(dialog.pathList()));
    field->document()->setModified(true);
    // The layout flags live in the run's view settings, so setting the detailed bit also changes
    // the stored compose layout. This happens only while the main window lives, and the panes are
    // re-laid only when the bit was not already set.
    int& viewFlags = m_context.run.view.composeLayoutFlags;
    if (m_context.MainAlive() && !(viewFlags & kViewDetailed)) {
        viewFlags |= kViewDetailed;
        m_context.face.ApplyPaneVisibility();
    }
}

} // namespace compose
