// The display's choice of what the content view shows for the selected row: a mail through the
// display worker, a deleted item of the trash with its origin note, a send item's page, the blank
// pages, and the rebuild offered for a row whose file has gone.

#include <optional>

#include "addressbook/AddressPanes.h"
#include "common/AddressSplit.h"
#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/Services.h"
#include "mainwnd/SideView.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "reading/ReadingIds.h"
#include "reading/SmimeSession.h"
#include "reading/WorkPages.h"
#include "reading/widgets/MailDisplayController.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/SendItemList.h"
#include "store/SendItemPaths.h"
#include "store/SendItemRecordFile.h"
#include "store/StoreCommandIds.h"

namespace reading {

using namespace frame;

namespace {

// The question OfferListRebuild asks with an OK/Cancel prompt whenever a row names a mail file
// that is not on disk.
constexpr const char* kListMismatchQuestion =
    "メールリストとメールファイル関係に矛盾を検出しました。\n直ちにメールリストの再構築を行いますか？";
// A signed or encrypted mail is shown through its unwrapped content.
constexpr uint32_t kSmimeFlags = common::kHeaderSigned | common::kHeaderEncrypted;
// Load modes handed on exactly as given: the text display of a selected mail, the HTML display of
// ShowListItem, and the direct HTML page parse of a send item's saved mail in ShowMailInPreview.
constexpr int kModeTextDisplay = 0x81B;
constexpr int kModeHtmlDisplay = 0x880;
constexpr int kModeItemHtmlPage = 0x280;

// The note of a deleted item by the list it came from.
const char* OriginNote(uint32_t flags) {
    // The first matching bit wins, in the order draft, sent, pending, group list, address, so
    // flags with both the draft and the sent bit give the draft note; no matching bit gives an
    // empty note.
    if (flags & store::kFlagDraftItem)
        return "下書きフォルダから削除されたアイテムです";
    if (flags & store::kFlagSentItem)
        return "送信済みフォルダから削除されたアイテムです";
    if (flags & store::kFlagPendingItem)
        return "未送信フォルダから削除されたアイテムです";
    if (flags & store::kFlagGroupListItem)
        return "宛先リストから削除されたグループリストアイテムです";
    if (flags & store::kFlagAddressItem)
        return "宛先リストから削除されたアイテムです";
    return "";
}

} // namespace

// Returns false only for a non-mail list id or a list without a pane; every other case shows
// something and returns true. A row counts as selected only inside [0, Count()), so -1 or a stale
// index takes the no-selection paths.
bool MailDisplayController::ShowSelectedRow(int listId, int row) {
    if (!store::IsMailListId(listId))
        return false;
    store::ListPane* pane = m_port.FindList(listId);
    if (!pane)
        return false;
    const bool rowSelected = row >= 0 && row < pane->rows.Count();

    if ((listId == store::kTrashListId || listId == store::kJunkListId) && rowSelected) {
        const uint32_t flags = m_port.GetRowFlags(listId, row);
        // Only a trash or junk row with an origin bit set and the other-store bit clear takes the
        // deleted-item path. For example, the sent-item bit alone goes to ShowTrashItem, but with
        // the other-store bit also set the row is shown like any mail.
        if (!(flags & store::kFlagOtherStoreTrashRow) && (flags & store::kItemOriginMask)) {
            ShowTrashItem(row, flags, m_port.GetRowFilePath(listId, row));
            return true;
        }
        // ShowTrashItem may have switched to the group-list view, so leaving a deleted item for an
        // ordinary row restores the saved view kind once.
        if (m_shownFromTrash) {
            m_shownFromTrash = false;
            m_port.SwitchView(m_run.view.viewKind);
        }
    }

    if (store::IsReceivedMailListId(listId)) {
        if (!rowSelected) {
            // With no row, flags 1 for an empty list selects the no-items page in ShowBlankPage,
            // and 0 the no-item page.
            ShowSelectedMail(std::string(), pane->rows.Count() == 0 ? 1 : 0);
        } else {
            const std::string path = m_port.GetRowFilePath(listId, row);
            const uint32_t flags = m_port.GetRowFlags(listId, row);
            // Cleared so that the new row starts as text and ShowListItem below takes its HTML
            // branch instead of toggling back to the text.
            m_htmlShown = false;
            // When neither the path nor ResolveMailFileName finds the file, the rebuild is offered
            // and ShowSelectedMail still runs; it shows the blank page if the file is still
            // absent.
            if (!common::FileExists(path) && !common::ResolveMailFileName(path)) {
                OfferListRebuild(listId, kListMismatchQuestion);
                ShowSelectedMail(path, flags);
            } else if ((m_run.settings.optionsWord & common::kOptionHtmlAsHtml) &&
                       (flags & common::kHeaderHasHtml)) {
                ShowListItem(row);
            } else {
                ShowSelectedMail(path, flags);
            }
            // The save-attachments button is only ever shown here, never hidden;
            // ShowSelectedMail's missing-file branch hides it.
            if (m_port.IsContentBrowserLaidOut() && (flags & common::kHeaderHasAttachment))
                SetButtonShown(kSaveAttachments, true);
            // The certificate button follows either S/MIME bit, the signed-content button the
            // signed bit, and the decrypt button the encrypted bit.
            SetButtonShown(kSmimeCertificate, (flags & kSmimeFlags) != 0);
            SetButtonShown(kSmimeSignedContent, (flags & common::kHeaderSigned) != 0);
            SetButtonShown(kSmimeDecrypt, (flags & common::kHeaderEncrypted) != 0);
        }
    } else {
        // Send-item lists: a missing file also offers the rebuild, and ShowMailInPreview then
        // shows its blank page for it.
        const std::string path = rowSelected ? m_port.GetRowFilePath(listId, row) : std::string();
        if (rowSelected && !common::FileExists(path))
            OfferListRebuild(listId, kListMismatchQuestion);
        ShowMailInPreview(path);
    }
    return true;
}

// Returns false when the user cancels. The rebuild command only goes out for the current list; for
// another list the answer is still true, but nothing is rebuilt.
bool MailDisplayController::OfferListRebuild(int listId, const char* question) {
    if (!m_run.prompts->AskOkCancel(question, ""))
        return false;
    if (listId == m_port.GetCurrentListId())
        m_port.OnCommand(store::kCmdRebuildCurrentList);
    return true;
}

void MailDisplayController::ShowTrashItem(int row, uint32_t flags, const std::string& path) {
    m_shownFromTrash = true;
    if (flags & store::kFlagGroupListItem) {
        // A deleted group list shows its members in the group pane, the tool view brought back.
        ShowSelectedMail(std::string(), 0);
        addressbook::AddressPanes::Of(m_run.lists, m_run.settings.accounts, {})
            .LoadGroupList(path, true, m_run.view.shownGroupPath);
        if (m_run.flags.toolViewHidden) {
            m_run.flags.toolViewHidden = 0;
            m_port.RefreshToolView();
        }
        m_port.SwitchView(mainwnd::kSwitchGroupList);
    } else {
        // A deleted address item has no mail to show, so the blank page stands in the content
        // view.
        if (flags & store::kFlagAddressItem)
            ShowSelectedMail(std::string(), 0);
        else
            ShowMailInPreview(path);
        m_port.SwitchView(m_run.view.viewKind);
    }
    // The origin note is replaced by the trash pane's folder cell when that pane has a folder
    // column and the row is in range; the cell text gets the fixed suffix appended.
    std::string note = OriginNote(flags);
    if (const store::ListPane* pane = m_port.FindList(store::kTrashListId)) {
        const int column = store::MailColumnOf(pane->columns, store::MailDatum::kFolder);
        if (column >= 0 && row < pane->rows.Count())
            note = std::string(pane->rows.Cell(row, column)) + " から削除されたアイテムです";
    }
    SetInfoLine(note);
}

void MailDisplayController::ShowSelectedMail(const std::string& path, uint32_t flags) {
    // The path is stored on the current pane before any other step, so even a blank display
    // records which file, or none, is shown; the broadcast box stops right after that.
    const int listId = m_port.GetCurrentListId();
    store::ListPane* pane = m_port.FindList(listId);
    if (pane)
        pane->shownMailFile = path;
    if (listId == store::kBroadcastBoxListId)
        return;
    // For an empty or missing path, the received-mail views get an empty history entry, drafts
    // clear their send-item preview, and other lists get the blank page; the note and the HTML and
    // attachment buttons are reset.
    if (path.empty() || !common::FileExists(path)) {
        if (store::IsReceivedMailView(m_run.view.viewKind))
            m_port.AddViewHistory(listId, std::string(), std::string());
        if (listId == store::kDraftsListId)
            m_port.ShowSendItemPreview(std::string());
        else
            ShowBlankPage("Tempn%x.htm", flags != 0);
        SetInfoLine(std::string());
        SetButtonEnabled(kBtnHtml, false);
        SetButtonShown(kSaveAttachments, false);
        SetButtonShown(kSmimeCertificate, false);
        return;
    }
    // Signed and encrypted mail is taken out of its wrapper first; when the reading side showed it
    // itself, nothing more is done here.
    if ((flags & kSmimeFlags) && UnwrapSmimeMail(path, listId, kModeTextDisplay))
        return;
    RequestMailDisplay(kModeTextDisplay, path, parser::GetTempTextPath(m_run.dataFolder).string(),
                       parser::GetAttfFolderPath(m_run.dataFolder).string(), listId);
}

bool MailDisplayController::UnwrapSmimeMail(const std::string& path, int listId, int mode) {
    // Returns false when the unwrap shows nothing or the work file cannot be written. The previous
    // work file is dropped before the new one is written.
    SmimeSession& session = RunSmime(m_run);
    const parser::SmimeUnwrapResult result = session.Unwrap(path, &m_run.secrets);
    const std::string shown = parser::ShownMail(result);
    if (shown.empty())
        return false;
    DropSmimeShown();
    platform::PrivateWorkFiles& files = session.files();
    const std::filesystem::path work = files.Write(shown, "Smime", ".eml");
    if (work.empty())
        return false;
    const std::filesystem::path parts = files.PartsFolderOf(work);
    m_smimeShown = {work.string(), path, SmimeStateLine(result)};
    // A result that is both signed and encrypted gets only LMF_SIGNED.
    const int flag = result.isSigned ? parser::LMF_SIGNED : parser::LMF_ENCRYPTED;
    // The text page and anything the parse saves stay in the private folder with the mail.
    const std::string textPath = (mode & parser::LMF_HTMLPAGE)
                                     ? (parts / "page.htm").string()
                                     : parser::GetTempTextPath(m_run.dataFolder).string();
    // The parts folder serves both as the attachment folder and as the request's page folder.
    RequestMailDisplay(mode | flag, work.string(), textPath, parts.string(), listId, parts.string());
    return true;
}

void MailDisplayController::ShowListItem(int row) {
    const int listId = m_port.GetCurrentListId();
    store::ListPane* pane = m_port.FindList(listId);
    // The call is ignored without a pane or for a row out of range. For example, two calls on the
    // same row show its HTML first and then its text through ShowSelectedMail.
    if (!pane || row < 0 || row >= pane->rows.Count())
        return;
    const std::string path = m_port.GetRowFilePath(listId, row);
    const uint32_t flags = m_port.GetRowFlags(listId, row);
    if (m_htmlShown) {
        // The HTML page is shown: the same command goes back to the text.
        m_htmlShown = false;
        ShowSelectedMail(path, flags);
        return;
    }
    m_htmlShown = true;
    // Set here because the HTML path bypasses ShowSelectedMail, which would otherwise record the
    // shown file.
    pane->shownMailFile = path;
    if ((flags & kSmimeFlags) && UnwrapSmimeMail(path, listId, kModeHtmlDisplay)) {
        SetButtonEnabled(kBtnHtml, (flags & common::kHeaderHasHtml) != 0);
        return;
    }
    // Each HTML display gets a new work page name from the pattern; the HTML button is enabled
    // only when the row's flags mark HTML content.
    RequestMailDisplay(kModeHtmlDisplay, path, NextWorkPage(m_run, "Temph%x.htm").string(),
                       parser::GetAttfFolderPath(m_run.dataFolder).string(), listId);
    SetButtonEnabled(kBtnHtml, (flags & common::kHeaderHasHtml) != 0);
}

// The display is built from the item's record with no display worker. In order, a record body that
// is an HTML document is shown as HtmlMail.htm in the item's subfolder; otherwise a saved HTML
// mail is parsed straight to a work page when the option allows; otherwise the text is rendered
// with a header.
void MailDisplayController::ShowMailInPreview(const std::string& path) {
    const int listId = m_port.GetCurrentListId();
    if (store::ListPane* pane = m_port.FindList(listId))
        pane->shownMailFile = path;
    if (path.empty() || !common::FileExists(path)) {
        ShowBlankPage("Tempn.htm", false);
        SetInfoLine(std::string());
        SetButtonEnabled(kBtnHtml, false);
        return;
    }
    SetInfoLine(store::SendItemKindNote(m_run.view.viewKind, common::GetFileNameOfPath(path)));
    common::SendItemRecord record;
    store::SendItemFileEnv env;
    env.mailRoot = m_run.lists.paths().mailRoot;
    env.dataFolder = m_run.dataFolder;
    store::ReadSendItemRecord(path, record, env);
    if (!record.attachments.empty())
        SetButtonShown(kSaveAttachments, true);
    common::CMailHeader header;
    header.toLine = "To: " + record.to;
    if (!record.cc.empty())
        header.ccLine = "Cc: " + record.cc;
    // The record's From text is split into address and display name for the header.
    common::SplitNameAndAddress(record.from, header.fromAddress, header.fromName);
    header.subject = record.subject;
    header.date = record.date;
    header.filePath = path;

    const parser::PageContext context = MakePageContext(m_run, listId);
    std::optional<std::string> savedMail;
    // savedMail is set only when the record names a mail file that exists.
    if (!record.mailFile.empty() && common::FileExists(record.mailFile))
        savedMail = record.mailFile;
    common::CMailHeader savedHeader;
    bool savedIsHtml = false;
    std::string savedText;
    // The raw-text parse fills savedText and savedHeader; savedIsHtml needs both the HTML option
    // and the parsed HTML flag.
    if (savedMail) {
        parser::MailParseRequest request;
        request.mode = parser::LMF_RAWTEXT;
        request.mailPath = *savedMail;
        request.attfPath = parser::GetAttfFolderPath(m_run.dataFolder).string();
        request.textOut = &savedText;
        request.page = context;
        parser::LoadMailFile(request, savedHeader);
        savedIsHtml = (m_run.settings.optionsWord & common::kOptionHtmlAsHtml) &&
                      (savedHeader.flags & common::kHeaderHasHtml);
    }

    if (common::IsHtmlDocument(record.body)) {
        const std::filesystem::path page = std::filesystem::path(store::MakeSubfolder(path)) / "HtmlMail.htm";
        common::WriteWorkFile(page, record.body);
        m_shownHtmlFile = page.string();
        ShowContentPage(page);
        return;
    }
    if (savedIsHtml) {
        const std::filesystem::path page = NextWorkPage(m_run, "Temph%x.htm");
        parser::MailParseRequest request;
        request.mode = kModeItemHtmlPage;
        request.mailPath = *savedMail;
        request.textPath = page.string();
        request.attfPath = parser::GetAttfFolderPath(m_run.dataFolder).string();
        request.page = context;
        common::CMailHeader htmlHeader;
        parser::LoadMailFile(request, htmlHeader);
        m_shownHtmlFile = page.string();
        ShowContentPage(page);
        return;
    }
    std::string body = record.body;
    // The saved mail's header fields replace the record's, but its text stands in only for an
    // empty record body.
    if (savedMail) {
        // The saved mail's own fields stand for the record's.
        header.toLine = savedHeader.toLine;
        header.ccLine = savedHeader.ccLine;
        header.fromAddress = savedHeader.fromAddress;
        header.fromName = savedHeader.fromName;
        header.subject = savedHeader.subject;
        header.date = savedHeader.date;
        if (body.empty())
            body = savedText;
    }
    // Each rendered page takes the current counter value and advances it, so the next page gets a
    // different number.
    int counter = m_run.workPageCounter.fetch_add(1);
    ShowContentPage(parser::RenderTextMailAsHtml(parser::ConvertTextToHtml(body, m_run.settings.optionsWord),
                                                 header, context, common::GetWorkTempFolder(m_run.dataFolder),
                                                 counter));
}

} // namespace reading
