/*
 * Registers the window's own commands in the command table and carries out the simple ones. These
 * are the toggles of the main buttons, search view and tool view, the mail font height steps, and
 * inserting a stored signature into the focused editor. The toggles and font steps change the run
 * context first and then ask the window port to show the result.
 */
#include "mainwnd/widgets/WindowCommandsController.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "common/AccountRecords.h"
#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "common/Signatures.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "reading/MailFontSize.h"
#include "reading/ReadingIds.h"
#include "store/ListIds.h"
#include "store/widgets/SendItemsController.h"

namespace mainwnd {

WindowCommandsController::WindowCommandsController(frame::RunContext& run, frame::MainWindowPort& window,
                                                   store::SendItemsController& sendItems)
    : m_run(run), m_window(window), m_sendItems(sendItems) {}

void WindowCommandsController::RegisterCommands(frame::CommandTable& table) {
    // The three signature commands share one row running from kCmdInsertSignature1 to
    // kCmdInsertSignature3. The handler gets the command id, so the third id becomes index 2.
    frame::CommandRow signatures;
    signatures.id = kCmdInsertSignature1;
    signatures.lastId = kCmdInsertSignature3;
    signatures.owner = "window";
    signatures.handler = [this](int id) { InsertSignatureIntoFocus(id - kCmdInsertSignature1); };
    table.Add(std::move(signatures));
    table.Add(kCmdToggleMainButtons, "window", [this] { OnToggleMainButtons(); });
    table.Add(kCmdToggleSearchView, "window", [this] { OnToggleSearchView(); });
    table.Add(kCmdToggleToolView, "window", [this] { OnToggleToolView(); });
    table.Add(kHideToolViewButton, "window", [this] { OnHideToolView(); });
    // The item properties follow the list shown now, read from the window port when the command
    // runs.
    table.Add(kCmdItemProperties, "window", [this] { ShowItemProperties(m_window.GetCurrentListId()); });
    table.Add(kCmdAddressProperties, "window", [this] { ShowItemProperties(store::kAddressListId); });
    table.Add(kCmdFolderProperties, "window", [this] { ShowFolderProperties(); });
    table.Add(reading::kSaveAttachments, "window",
              [this] { ShowSaveAttachments(m_window.GetCurrentListId()); });
    table.Add(kCmdSaveAttachmentsOfRow, "window", [this] { OnSaveAttachments(); });
    table.Add(reading::kMailFontLarger, "display", [this] { OnMailFontLarger(); });
    table.Add(reading::kMailFontSmaller, "display", [this] { OnMailFontSmaller(); });
}

void WindowCommandsController::OnToggleMainButtons() {
    // Any nonzero flag value toggles to 0, so the flag is always left as 0 or 1.
    m_run.flags.mainButtonsHidden = m_run.flags.mainButtonsHidden ? 0 : 1;
    m_window.OnSize();
    m_window.RelayoutPanes();
}

void WindowCommandsController::OnToggleSearchView() {
    m_run.flags.searchViewHidden = m_run.flags.searchViewHidden ? 0 : 1;
    m_window.OnSize();
    m_window.RelayoutPanes();
}

void WindowCommandsController::OnToggleToolView() {
    m_run.flags.toolViewHidden = m_run.flags.toolViewHidden ? 0 : 1;
    m_window.RefreshToolView();
}

void WindowCommandsController::OnHideToolView() {
    // Unlike the toggle, the hide button only ever sets the flag, so pressing it twice keeps the
    // view hidden.
    m_run.flags.toolViewHidden = 1;
    m_window.RefreshToolView();
}

void WindowCommandsController::OnMailFontLarger() {
    // The new height comes from the reading helpers, which decide the step and its limits; the
    // window then applies it to the mail view.
    m_run.settings.mailFont.height = reading::LargerMailFontHeight(m_run.settings.mailFont.height);
    m_window.ApplyMailFontSize();
}

void WindowCommandsController::OnMailFontSmaller() {
    m_run.settings.mailFont.height = reading::SmallerMailFontHeight(m_run.settings.mailFont.height);
    m_window.ApplyMailFontSize();
}

void WindowCommandsController::InsertSignatureIntoFocus(int n) {
    QWidget* focus = QApplication::focusWidget();
    // n must index one of the kSignatureCount signatures. With no focused widget, the command does
    // nothing.
    if (!focus || n < 0 || n >= common::kSignatureCount)
        return;
    common::CSignatureSet signatures;
    // Signatures are loaded from the data folder's mail root on every insertion, so the texts last
    // saved are used.
    common::LoadSaveSignatures(common::SignatureMode::Load, signatures, common::MailRoot(m_run.dataFolder));
    const std::string& body = signatures.texts[static_cast<size_t>(n)];
    // An empty signature inserts nothing rather than clearing the selection.
    if (body.empty())
        return;
    // CRLF pairs become single newlines, so "a\r\nb" becomes "a\nb" and the editors get no stray
    // carriage return per line.
    const QString text = QString::fromStdString(body).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Each editor replaces its selection as one step its undo can take back. A read-only view
    // (the text content view while no draft is edited) takes nothing.
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (!line->isReadOnly())
            line->insert(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        if (!plain->isReadOnly())
            plain->insertPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
        if (!rich->isReadOnly())
            rich->insertPlainText(text);
    }
}

} // namespace mainwnd
