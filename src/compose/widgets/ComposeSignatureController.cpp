/*
 * Inserts one of three saved signatures into the compose window and reports which signatures have
 * names and bodies. Each query reloads the signature set from the mail data folder, so menus and
 * tool tips show what is saved at the moment of the call. Insertion first offers the signature to
 * the HTML controller and falls back to the plain-text body only when that controller declines.
 * The three paste commands and the settings command go into the window's command table, and the
 * body's signature request is routed through the window's own command dispatch, so keys, menu and
 * context menu all reach the same handlers.
 */
#include "compose/widgets/ComposeSignatureController.h"

#include <QMainWindow>

#include "common/DataFolder.h"
#include "common/Signatures.h"
#include "compose/ComposeCommandRules.h"
#include "compose/EditCommands.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/ComposeContext.h"
#include "compose/widgets/ComposeControls.h"
#include "compose/widgets/ComposeHtmlController.h"
#include "frame/RunContext.h"
#include "frame/widgets/ComposeHost.h"
#include "settings/SettingsCommandIds.h"

namespace compose {

namespace {

// Reads from disk on every call, with no cache. Once the main window is gone it returns a
// default-constructed set, so Names gives empty strings and HasBodies gives all false.
common::CSignatureSet LoadSignatures(const ComposeContext& context) {
    common::CSignatureSet signatures;
    if (context.MainAlive())
        common::LoadSaveSignatures(common::SignatureMode::Load, signatures,
                                   common::MailRoot(context.run.dataFolder));
    return signatures;
}

} // namespace

ComposeSignatureController::ComposeSignatureController(ComposeContext& context, ComposeHtmlController& html)
    : m_context(context), m_html(html) {
    // Ctrl+J/K/L and the body's context menu.
    connect(m_context.controls.body, &CEditEdit::signatureRequested, this,
            [this](int command) { m_context.face.OnCommand(command); });
}

// The three rows take consecutive ids starting at kPasteSignature1, and each captures its 0-based
// index; for example, kPasteSignature1 + 1 inserts signature 1, the second. The enable rule
// reloads the signatures each time it is evaluated.
void ComposeSignatureController::RegisterCommands(frame::CommandTable& table) {
    const char* const captions[] = {"署名1を挿入する", "署名2を挿入する", "署名3を挿入する"};
    for (int n = 0; n < 3; ++n) {
        frame::CommandRow row;
        row.id = kPasteSignature1 + n;
        row.owner = "signatures";
        row.caption = captions[n];
        row.handler = [this, n](int) { InsertSignature(n); };
        row.enabled = [this, n](const frame::ButtonState&) { return HasBodies()[static_cast<size_t>(n)]; };
        table.Add(std::move(row));
    }
    // The settings at the signatures page.
    table.Add(kCmdSignatureSettings, "signatures", [this] {
        // The settings page belongs to the main window, so without it the command does nothing.
        if (m_context.MainAlive())
            m_context.host.OnCommand(settings::kCmdMakeSignature);
    });
}

void ComposeSignatureController::InsertSignature(int signature) {
    // A true result means the HTML controller placed the signature in its page, and the plain body
    // is left alone.
    if (m_html.PasteSignature(signature))
        return;
    CEditEdit* body = m_context.controls.body;
    if (!m_context.MainAlive() || body->isReadOnly())
        return;
    if (m_context.window.focusWidget() != body) {
        QTextCursor start = body->textCursor();
        start.movePosition(QTextCursor::Start);
        body->setTextCursor(start);
        body->setFocus();
    }
    // The signature number is used directly as an index into the three texts, so callers pass 0-2.
    const std::string text = LoadSignatures(m_context).texts[static_cast<size_t>(signature)];
    // Saved text may use CRLF line ends; "a\r\nb" is inserted as "a\nb". An empty signature
    // inserts nothing.
    if (!text.empty())
        body->insertPlainText(
            QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

std::array<std::string, 3> ComposeSignatureController::Names() const {
    const common::CSignatureSet signatures = LoadSignatures(m_context);
    return {signatures.names[0], signatures.names[1], signatures.names[2]};
}

std::array<bool, 3> ComposeSignatureController::HasBodies() const {
    const common::CSignatureSet signatures = LoadSignatures(m_context);
    return {!signatures.texts[0].empty(), !signatures.texts[1].empty(), !signatures.texts[2].empty()};
}

} // namespace compose
