/*
 * Registers the main window's compose commands and turns each one into an input for the record
 * builder, whose record the host opens as the compose window. For most commands that input is a
 * ComposeLaunchInput; for a redirect it is a RedirectInput. The input is built from the shown
 * list, its selected rows, the view kind and, for received mail, the parsed mail file. The
 * controller registers itself with the host as its launcher for its whole life. NoteMousePress
 * keeps a flag that OpenComposeWindow reads to choose between address-list and main-list
 * recipients. Each launch path asks the host to close an open compose window and stops if it
 * refuses.
 */
#include "compose/widgets/ComposeLaunchController.h"

#include <QLoggingCategory>
#include <QWidget>

#include <filesystem>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/Signatures.h"
#include "compose/ComposeLaunch.h"
#include "compose/ComposeLaunchIds.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainWindowPort.h"
#include "parser/LoadMailMode.h"
#include "reading/MailParseSetup.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/PendingCopy.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/CColorList.h"

namespace compose {

using namespace frame;

namespace {

// Replies quote the first lines of the text; a redirect sends all of it.
constexpr int kReplyParseMode = parser::LMF_FIRSTLINES | parser::LMF_RAWTEXT;
// Without the first-lines flag, the redirect parse keeps the whole text.
constexpr int kRedirectParseMode = parser::LMF_RAWTEXT;
constexpr const char* kRedirectFailedText = "メール送信の前処理が失敗しました";
constexpr size_t kMailtoPrefixLength = 7;

// Off unless QT_LOGGING_RULES turns it on ("velmarquist.handoff.info=true"): the links handled.
Q_LOGGING_CATEGORY(handOffLog, "velmarquist.handoff", QtWarningMsg)

bool Exists(const std::string& path) {
    // An empty path is false without touching the file system, and the error_code overload turns a
    // file-system error into false instead of an exception.
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

} // namespace

ComposeLaunchController::ComposeLaunchController(RunContext& run, MainWindowPort& port, ComposeHost& host)
    : m_run(run), m_port(port), m_host(host) {
    // The destructor clears this registration again, so the host keeps no pointer once the
    // controller is gone.
    m_host.SetComposeLauncher(this);
}

ComposeLaunchController::~ComposeLaunchController() {
    m_host.SetComposeLauncher(nullptr);
}

void ComposeLaunchController::RegisterCommands(CommandTable& table) {
    // Adds one row for the command id, or for the range id..lastId when lastId is non-zero; the
    // handler receives the id that fired.
    const auto add = [&](int id, int lastId, std::function<void(int)> handler) {
        CommandRow row;
        row.id = id;
        row.lastId = lastId;
        row.owner = "compose";
        row.handler = std::move(handler);
        table.Add(std::move(row));
    };
    const auto inMode = [this](int mode, int signature) {
        return [this, mode, signature](int) { ComposeInMode(mode, signature); };
    };
    add(kBtnNewMail, 0, inMode(kComposeNew, kSignaturePlain));
    add(kCmdNewMailToSender, 0, inMode(kComposeNew, kSignatureWithTo));
    // Offered only for a signature with a body.
    add(kCmdNewMailSignature1, kCmdNewMailSignature3, [this](int id) {
        // The signatures are read from the mail root each time the command runs. The index is the
        // offset from the first command: signature 2 gives n = 1 and mode kSignatureFirst + 1.
        common::CSignatureSet signatures;
        common::LoadSaveSignatures(common::SignatureMode::Load, signatures,
                                   common::MailRoot(m_run.dataFolder));
        const int n = id - kCmdNewMailSignature1;
        if (!signatures.texts[static_cast<size_t>(n)].empty())
            ComposeInMode(kComposeNew, kSignatureFirst + n);
    });
    // A reply or a forward needs a row in the shown list.
    const auto onRow = [this](int mode) {
        return [this, mode](int) {
            // If no list is shown or it has no rows, the command does nothing.
            const store::ListPane* shown = m_port.FindList(m_port.GetCurrentListId());
            if (shown && shown->rows.Count() > 0)
                ComposeInMode(mode, kSignatureWithTo);
        };
    };
    add(kBtnReply, 0, onRow(kComposeReply));
    add(kBtnReplyAll, 0, onRow(kComposeReplyAll));
    add(kBtnForward, 0, onRow(kComposeForward));
    add(kBtnRedirect, 0, [this](int) { OnRedirectMail(); });
    add(kCmdNewTemplateText, 0, inMode(kComposeTemplate, kSignaturePlain));
    add(kCmdNewTemplate, 0, inMode(kComposeTemplate, kSignaturePlain));
    add(kCmdNewDraft, 0, inMode(kComposeDraft, kSignaturePlain));
    table.Add(kCmdOpenHandOffFile, "compose", [this] { OnOpenHandOffFile(); });
}

// Joins the non-empty display forms with commas, so forms "a", "" and "b" give "a,b". lastFile
// ends as the path of the last row that has a file, and stays as it was when no row has one.
std::string ComposeLaunchController::AddressRowsAsRecipients(const std::vector<int>& rows,
                                                             std::string& lastFile) {
    std::string to;
    for (int row : rows) {
        const std::string form = m_host.AddressRowDisplayForm(row);
        if (!form.empty())
            to += (to.empty() ? "" : ",") + form;
        const std::string file = m_port.GetRowFilePath(store::kAddressListId, row);
        if (!file.empty())
            lastFile = file;
    }
    return to;
}

void ComposeLaunchController::OpenComposeWindow(int mode, int signature, const std::string& to,
                                                const std::string& accountName,
                                                const std::optional<MailtoFields>& mailto) {
    if (!m_host.CloseComposeWindow())
        return;
    ComposeLaunchInput input;
    input.mode = mode;
    input.signatureOption = signature;
    input.recipientText = to;
    input.accountName = accountName;
    input.mailto = mailto;
    const int listId = m_port.GetCurrentListId();
    input.listId = listId;
    input.viewKind = m_run.view.viewKind;
    const store::ListPane* pane = m_port.FindList(listId);
    if (pane) {
        input.shownListServer = pane->settings.replyServer;
        // The account is set only for a folder list that has an account; otherwise
        // shownFolderAccount keeps its default.
        if (store::IsFolderListId(listId) && pane->accountIndex != store::kNoAccount)
            input.shownFolderAccount = pane->accountIndex;
    }
    input.selectedFolderAccount = m_host.GetSelectedFolderAccount();

    const std::vector<int> rows = m_port.SelectedRows(listId);
    const bool answers = mode == kComposeReply || mode == kComposeReplyAll || mode == kComposeForward;
    // Deleted drafts, sent items and address entries in the trash cannot be answered.
    if (listId == store::kTrashListId && answers && !rows.empty() &&
        !store::HasNoMoveFlags(m_port.GetRowFlags(listId, rows.front())))
        return;

    // A last click in the address list takes precedence: the main list's rows are then ignored,
    // and only a new mail turns the address rows into recipients.
    if (m_lastClickInAddressList) {
        input.addressListClick = true;
        const std::vector<int> addressRows = m_port.SelectedRows(store::kAddressListId);
        input.rowSelected = !addressRows.empty();
        if (input.rowSelected && mode == kComposeNew)
            input.addressListTo = AddressRowsAsRecipients(addressRows, input.addressListFile);
    } else if (!rows.empty()) {
        input.rowSelected = true;
        input.rowFile = m_port.GetRowFilePath(listId, rows.front());
        const bool stored =
            m_run.view.viewKind == store::kViewDrafts || m_run.view.viewKind == store::kViewSent;
        // A stored record is read only for reply, reply-all and forward, or any mode other than
        // new, template and draft.
        if (stored && mode != kComposeNew && mode != kComposeTemplate && mode != kComposeDraft) {
            common::SendItemRecord item;
            store::ReadSendItemRecord(input.rowFile, item, m_host.SendItemEnv());
            input.storedItem = item;
        }
        if (store::IsReceivedMailView(m_run.view.viewKind)) {
            // A missing mail file ends the launch without opening a window.
            if (!Exists(input.rowFile))
                return;
            ReceivedMail mail;
            // The text selected in the content pane goes along with the parsed header and text.
            mail.selectedText = m_host.SelectedContentText();
            reading::ParsedForCompose parsed = reading::ParseMailForCompose(
                kReplyParseMode, input.rowFile, m_run.dataFolder,
                reading::MailParseContext{m_run.lists.folders(), m_run.settings.optionsWord, &m_run.secrets});
            mail.header = std::move(parsed.header);
            mail.text = std::move(parsed.text);
            input.mail = std::move(mail);
        }
        // In the address-list view, the main list's own selected rows become the recipients.
        if (m_run.view.viewKind == store::kViewAddressList)
            input.addressListTo = AddressRowsAsRecipients(rows, input.addressListFile);
    }

    common::CSignatureSet signatures;
    common::LoadSaveSignatures(common::SignatureMode::Load, signatures, common::MailRoot(m_run.dataFolder));
    const ComposeEnvironment env{m_run.settings.accounts, m_run.lists.folders(), signatures,
                                 m_run.settings.signatureDefault};
    m_host.CreateComposeWindow(BuildComposeRecord(input, env));
}

void ComposeLaunchController::RedirectMail(const std::string& to, const std::string& accountName) {
    const int listId = m_port.GetCurrentListId();
    const store::ListPane* pane = m_port.FindList(listId);
    // The list checks come before the close, so nothing is closed when there is nothing to
    // redirect.
    if (!pane || pane->rows.Count() == 0 || !m_host.CloseComposeWindow())
        return;
    const std::vector<int> rows = m_port.SelectedRows(listId);
    if (!store::IsReceivedMailView(m_run.view.viewKind) || rows.empty())
        return;
    RedirectInput input;
    input.mailFile = m_port.GetRowFilePath(listId, rows.front());
    if (!Exists(input.mailFile))
        return;
    reading::ParsedForCompose parsed = reading::ParseMailForCompose(
        kRedirectParseMode, input.mailFile, m_run.dataFolder,
        reading::MailParseContext{m_run.lists.folders(), m_run.settings.optionsWord, &m_run.secrets});
    // A mail with neither text nor attachment names is not redirected.
    if (parsed.text.empty() && parsed.header.attachmentNames.empty())
        return;
    input.mail.header = std::move(parsed.header);
    input.mail.text = std::move(parsed.text);
    input.recipientText = to;
    input.accountName = accountName;
    input.listId = listId;
    input.htmlView = m_host.htmlShown();
    // Unlike OpenComposeWindow, the redirect hands the builder a signature set that was never
    // loaded.
    common::CSignatureSet signatures;
    const ComposeEnvironment env{m_run.settings.accounts, m_run.lists.folders(), signatures,
                                 m_run.settings.signatureDefault};
    common::SendItemRecord record = BuildRedirectRecord(input, env);
    // The mail file is copied to the pending folder and the copy's path becomes the record's
    // forward file. An empty path means the copy failed, so a warning is shown and no window
    // opens.
    record.forward = store::CopyToPendingFolder(input.mailFile, common::MailRoot(m_run.dataFolder));
    if (record.forward.empty()) {
        m_run.prompts->ShowMessage(kRedirectFailedText, MessageIcon::Warning);
        return;
    }
    m_host.CreateComposeWindow(record);
}

void ComposeLaunchController::OnOpenHandOffFile() {
    // A missing or empty hand-off file does nothing.
    auto bytes = common::ReadFileBytes(m_host.HandOffPath());
    if (!bytes || bytes->empty())
        return;
    // The first seven bytes are dropped as the prefix. A file of seven bytes or fewer gives an
    // empty command line, and ParseMailto then gets "".
    m_run.commandLine =
        bytes->size() > kMailtoPrefixLength ? bytes->substr(kMailtoPrefixLength) : std::string();
    // The address goes to To; the link's Cc, subject and body into the new mail with it.
    const MailtoFields link = ParseMailto(m_run.commandLine);
    qCInfo(handOffLog, "hand-off to \"%s\"", link.to.c_str());
    // The link's fields go with a signature chosen from the shown folder and an empty account
    // name.
    OpenComposeWindow(kComposeNew, kSignatureOfShownFolder, link.to, std::string(), link);
    // The new mail comes to the front, the main window goes behind it.
    m_port.DialogParent()->lower();
}

void ComposeLaunchController::NoteMousePress(QWidget* widget) {
    // Presses in other windows leave the flag as it is. A press on the address list or any widget
    // inside it sets it; any other press in the main window clears it.
    if (!widget || widget->window() != m_port.DialogParent())
        return;
    const store::CColorList* address = m_port.ListControl(store::kAddressListId);
    m_lastClickInAddressList = address && (widget == address || address->isAncestorOf(widget));
}

} // namespace compose
