// The compose launcher: the main window's side of starting a mail. It gathers what the window
// shows (the selected mail parsed, a stored item, the address-list selection) and hands it to
// the record builder, whose record opens the compose window.

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/Signatures.h"
#include "mainwnd/CMain.h"
#include "mainwnd/MessageBox.h"
#include "mainwnd/logic/ComposeLaunch.h"
#include "mainwnd/logic/ControlIds.h"
#include "mainwnd/logic/MailParseSetup.h"
#include "parser/LoadMailMode.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/PendingCopy.h"
#include "store/widgets/CColorList.h"

namespace mainwnd {

namespace {

// Replies quote the first lines of the text; a redirect sends all of it.
constexpr int kReplyParseMode = parser::LMF_FIRSTLINES | parser::LMF_RAWTEXT;
constexpr int kRedirectParseMode = parser::LMF_RAWTEXT;
// This warning is shown when the copy into the pending folder comes back empty.
constexpr const char* kRedirectFailedText = "メール送信の前処理が失敗しました";

// The error_code overload does not throw, so an error counts as not existing, and an empty path is
// false.
bool Exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

} // namespace

// Joins the non-empty display forms with commas. lastFile ends as the path of the last row that
// has one, and it is left unchanged if no row has a path.
std::string CMain::AddressRowsAsRecipients(const std::vector<int>& rows, std::string& lastFile) {
    std::string to;
    for (int row : rows) {
        const std::string form = AddressRowDisplayForm(row);
        if (!form.empty())
            to += (to.empty() ? "" : ",") + form;
        const std::string file = GetRowFilePath(store::kAddressListId, row);
        if (!file.empty())
            lastFile = file;
    }
    return to;
}

void CMain::OpenComposeWindow(int mode, int signature, const std::string& to, const std::string& accountName,
                              const std::optional<MailtoFields>& mailto) {
    // Nothing starts if an open compose window refuses to close.
    if (!CloseComposeWindow())
        return;
    ComposeLaunchInput input;
    input.mode = mode;
    input.signatureOption = signature;
    input.recipientText = to;
    input.accountName = accountName;
    input.mailto = mailto;
    const int listId = GetCurrentListId();
    input.listId = listId;
    input.viewKind = m_run.view.viewKind;
    const store::ListPane* pane = FindList(listId);
    if (pane) {
        input.shownListServer = pane->settings.replyServer;
        // A folder account is passed only for folder lists that carry an account index.
        if (store::IsFolderListId(listId) && pane->accountIndex != store::kNoAccount)
            input.shownFolderAccount = pane->accountIndex;
    }
    input.selectedFolderAccount = GetSelectedFolderAccount();

    const std::vector<int> rows = SelectedRows(listId);
    const bool answers = mode == kComposeReply || mode == kComposeReplyAll || mode == kComposeForward;
    // Deleted drafts, sent items and address entries in the trash cannot be answered.
    if (listId == store::kTrashListId && answers && !rows.empty() &&
        !store::HasNoMoveFlags(GetRowFlags(listId, rows.front())))
        return;

    // After a click in the address list, its selection is used instead of the current list's. Its
    // rows become recipients only for a new mail.
    if (m_lastClickInAddressList) {
        input.addressListClick = true;
        const std::vector<int> addressRows = SelectedRows(store::kAddressListId);
        input.rowSelected = !addressRows.empty();
        if (input.rowSelected && mode == kComposeNew)
            input.addressListTo = AddressRowsAsRecipients(addressRows, input.addressListFile);
    } else if (!rows.empty()) {
        input.rowSelected = true;
        input.rowFile = GetRowFilePath(listId, rows.front());
        const bool stored = m_run.view.viewKind == kViewDrafts || m_run.view.viewKind == kViewSent;
        // A stored record is read only when answering from drafts or sent items. New mails,
        // templates and drafts start without one.
        if (stored && mode != kComposeNew && mode != kComposeTemplate && mode != kComposeDraft) {
            common::SendItemRecord item;
            store::ReadSendItemRecord(input.rowFile, item, SendItemEnv());
            input.storedItem = item;
        }
        if (store::IsReceivedMailView(m_run.view.viewKind)) {
            // A missing mail file abandons the whole launch rather than opening an empty reply.
            if (!Exists(input.rowFile))
                return;
            ReceivedMail mail;
            if (ReadingServices* reading = m_options.services.reading)
                mail.selectedText = reading->SelectedContentText(*this);
            ParsedForCompose parsed = ParseMailForCompose(
                kReplyParseMode, input.rowFile, m_run.dataFolder,
                MailParseContext{m_run.lists.folders(), m_run.settings.optionsWord, &m_run.secrets});
            mail.header = std::move(parsed.header);
            mail.text = std::move(parsed.text);
            input.mail = std::move(mail);
        }
        if (m_run.view.viewKind == kViewAddressList)
            input.addressListTo = AddressRowsAsRecipients(rows, input.addressListFile);
    }

    // Signatures are reloaded on each launch, so edits made since the last mail apply.
    common::CSignatureSet signatures;
    common::LoadSaveSignatures(common::SignatureMode::Load, signatures, common::MailRoot(m_run.dataFolder));
    const ComposeEnvironment env{m_run.settings.accounts, m_run.lists.folders(), signatures,
                                 m_run.settings.signatureDefault};
    CreateComposeWindow(BuildComposeRecord(input, env));
}

void CMain::RedirectMail(const std::string& to, const std::string& accountName) {
    const int listId = GetCurrentListId();
    const store::ListPane* pane = FindList(listId);
    // An empty list returns before any attempt to close the compose window.
    if (!pane || pane->rows.Count() == 0 || !CloseComposeWindow())
        return;
    const std::vector<int> rows = SelectedRows(listId);
    if (!store::IsReceivedMailView(m_run.view.viewKind) || rows.empty())
        return;
    RedirectInput input;
    input.mailFile = GetRowFilePath(listId, rows.front());
    if (!Exists(input.mailFile))
        return;
    ParsedForCompose parsed = ParseMailForCompose(
        kRedirectParseMode, input.mailFile, m_run.dataFolder,
        MailParseContext{m_run.lists.folders(), m_run.settings.optionsWord, &m_run.secrets});
    // A mail with neither text nor attachment names is not redirected.
    if (parsed.text.empty() && parsed.header.attachmentNames.empty())
        return;
    input.mail.header = std::move(parsed.header);
    input.mail.text = std::move(parsed.text);
    input.recipientText = to;
    input.accountName = accountName;
    input.listId = listId;
    input.htmlView = m_display && m_display->IsHtmlShown();
    // Left empty: no signatures are loaded for a redirect.
    common::CSignatureSet signatures;
    const ComposeEnvironment env{m_run.settings.accounts, m_run.lists.folders(), signatures,
                                 m_run.settings.signatureDefault};
    common::SendItemRecord record = BuildRedirectRecord(input, env);
    // The mail is copied into the pending folder, and the copy's path becomes the forward file. An
    // empty path means the copy failed, and no window opens.
    record.forward = store::CopyToPendingFolder(input.mailFile, common::MailRoot(m_run.dataFolder));
    if (record.forward.empty()) {
        m_run.prompts->ShowMessage(kRedirectFailedText, MessageIcon::Warning);
        return;
    }
    CreateComposeWindow(record);
}

bool CMain::CloseComposeWindow() {
    // With no compose service registered, this counts as closed.
    ComposeServices* compose = m_options.services.compose;
    return !compose || compose->CloseComposeWindow(*this);
}

void CMain::CreateComposeWindow(const common::SendItemRecord& record) {
    if (ComposeServices* compose = m_options.services.compose)
        compose->CreateComposeWindow(*this, record);
}

// Returns true for every id it owns, even when nothing happens, and false otherwise so other
// handlers can take the id.
bool CMain::OnComposeCommand(int id) {
    const store::ListPane* shown = FindList(GetCurrentListId());
    const bool hasRows = shown && shown->rows.Count() > 0;
    if (id >= kCmdNewMailSignature1 && id <= kCmdNewMailSignature3) {
        // Offered only for a signature with a body.
        common::CSignatureSet signatures;
        common::LoadSaveSignatures(common::SignatureMode::Load, signatures,
                                   common::MailRoot(m_run.dataFolder));
        // For example, the second signature command gives n = 1 and starts with kSignatureFirst +
        // 1.
        const int n = id - kCmdNewMailSignature1;
        if (!signatures.texts[static_cast<size_t>(n)].empty())
            ComposeInMode(kComposeNew, kSignatureFirst + n);
        return true;
    }
    switch (id) {
    case kBtnNewMail:
        ComposeInMode(kComposeNew, kSignaturePlain);
        return true;
    case kCmdNewMailToSender:
        ComposeInMode(kComposeNew, kSignatureWithTo);
        return true;
    case kBtnReply:
    case kBtnReplyAll:
    case kBtnForward:
        // Reply and forward do nothing on an empty list.
        if (hasRows)
            ComposeInMode(id == kBtnReply      ? kComposeReply
                          : id == kBtnReplyAll ? kComposeReplyAll
                                               : kComposeForward,
                          kSignatureWithTo);
        return true;
    case kBtnRedirect:
        OnRedirectMail();
        return true;
    case kCmdNewTemplateText:
    case kCmdNewTemplate:
        ComposeInMode(kComposeTemplate, kSignaturePlain);
        return true;
    case kCmdNewDraft:
        ComposeInMode(kComposeDraft, kSignaturePlain);
        return true;
    default:
        return false;
    }
}

void CMain::NoteMousePress(QWidget* widget) {
    // Presses in other windows, and null widgets, keep the previous value.
    if (!widget || widget->window() != this)
        return;
    const store::CColorList* address = ListControl(store::kAddressListId);
    // True when the press landed on the address list control or any of its children.
    m_lastClickInAddressList = address && (widget == address || address->isAncestorOf(widget));
}

} // namespace mainwnd
