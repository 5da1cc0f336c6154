/*
 * Runs the main window's window-level commands: showing or hiding panes, changing the mail font,
 * inserting a signature into the focused editor, and item and folder properties. RegisterCommands
 * binds each command id to a member handler, and the handlers change RunContext flags or settings
 * and ask the MainWindowPort to lay out or redraw. The properties commands gather the selected
 * row's file facts into ItemProperties and hand them to the reading service. If there is no
 * reading service, they show nothing.
 */
#include "mainwnd/WindowCommandsController.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <filesystem>

#include "addressbook/AddressEntry.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "common/AccountRecords.h"
#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "common/Signatures.h"
#include "mainwnd/Services.h"
#include "mainwnd/logic/AddressBookPanes.h"
#include "mainwnd/logic/ControlIds.h"
#include "mainwnd/logic/ItemProperties.h"
#include "mainwnd/logic/MailFontSize.h"
#include "mainwnd/logic/MailParseSetup.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/RunContext.h"
#include "mainwnd/logic/SenderEntry.h"
#include "parser/LoadMailMode.h"
#include "platform/FileAttributes.h"
#include "store/AccountResolve.h"
#include "store/FolderTreeRows.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/MailRowBuilder.h"
#include "store/MailState.h"
#include "store/PropertyFolderFacts.h"
#include "store/PropertyPages.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/SendItemsController.h"

namespace mainwnd {

namespace fs = std::filesystem;

namespace {

// The three list ids whose rows are send-item record files.
bool IsSendItemListId(int listId) {
    return listId == store::kDraftsListId || listId == store::kSentListId || listId == store::kPendingListId;
}

// A trash row of a deleted draft, sent or pending item: its file is a record file.
bool IsDeletedSendItem(int listId, uint32_t flags) {
    return listId == store::kTrashListId &&
           (flags & (store::kFlagDraftItem | store::kFlagSentItem | store::kFlagPendingItem)) != 0;
}

} // namespace

// Keeps references only, so run, window and sendItems must outlive the controller and the handlers
// it registers.
WindowCommandsController::WindowCommandsController(RunContext& run, MainWindowPort& window,
                                                   store::SendItemsController& sendItems)
    : m_run(run), m_window(window), m_sendItems(sendItems) {}

void WindowCommandsController::RegisterCommands(CommandTable& table) {
    // One row covers the id range of the three signature commands. Its handler turns the id into a
    // 0-based index, for example kCmdInsertSignature1 + 2 into 2.
    CommandRow signatures;
    signatures.id = kCmdInsertSignature1;
    signatures.lastId = kCmdInsertSignature3;
    signatures.owner = "window";
    signatures.handler = [this](int id) { InsertSignatureIntoFocus(id - kCmdInsertSignature1); };
    table.Add(std::move(signatures));
    table.Add(kCmdToggleMainButtons, "window", [this] { OnToggleMainButtons(); });
    table.Add(kCmdToggleSearchView, "window", [this] { OnToggleSearchView(); });
    table.Add(kCmdToggleToolView, "window", [this] { OnToggleToolView(); });
    // The hide button only hides; showing the tool view again takes the toggle command.
    table.Add(kHideToolViewButton, "window", [this] { OnHideToolView(); });
    table.Add(kCmdItemProperties, "window", [this] { ShowItemProperties(m_window.GetCurrentListId()); });
    table.Add(kCmdAddressProperties, "window", [this] { ShowItemProperties(store::kAddressListId); });
    table.Add(kCmdFolderProperties, "window", [this] { ShowFolderProperties(); });
    table.Add(kMailFontLarger, "display", [this] { OnMailFontLarger(); });
    table.Add(kMailFontSmaller, "display", [this] { OnMailFontSmaller(); });
}

void WindowCommandsController::OnToggleMainButtons() {
    // The flags are stored as 0 or 1, so any non-zero value counts as set and flips to 0.
    m_run.flags.mainButtonsHidden = m_run.flags.mainButtonsHidden ? 0 : 1;
    // Both the pane toggles size the window first and then lay out the panes again.
    m_window.OnSize();
    m_window.RelayoutPanes();
}

void WindowCommandsController::OnToggleSearchView() {
    m_run.flags.searchViewHidden = m_run.flags.searchViewHidden ? 0 : 1;
    m_window.OnSize();
    m_window.RelayoutPanes();
}

void WindowCommandsController::OnToggleToolView() {
    // The tool view toggle needs only a tool-view refresh, not a full relayout.
    m_run.flags.toolViewHidden = m_run.flags.toolViewHidden ? 0 : 1;
    m_window.RefreshToolView();
}

void WindowCommandsController::OnHideToolView() {
    m_run.flags.toolViewHidden = 1;
    m_window.RefreshToolView();
}

void WindowCommandsController::OnMailFontLarger() {
    // The new height is computed from the current one and stored in the settings before the window
    // applies it.
    m_run.settings.mailFont.height = LargerMailFontHeight(m_run.settings.mailFont.height);
    m_window.ApplyMailFontSize();
}

void WindowCommandsController::OnMailFontSmaller() {
    m_run.settings.mailFont.height = SmallerMailFontHeight(m_run.settings.mailFont.height);
    m_window.ApplyMailFontSize();
}

// n is 0-based and is checked against common::kSignatureCount. The signatures are loaded from the
// mail root on each call, so the newest saved text is inserted.
void WindowCommandsController::InsertSignatureIntoFocus(int n) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || n < 0 || n >= common::kSignatureCount)
        return;
    common::CSignatureSet signatures;
    common::LoadSaveSignatures(common::SignatureMode::Load, signatures, common::MailRoot(m_run.dataFolder));
    const std::string& body = signatures.texts[static_cast<size_t>(n)];
    // An empty signature inserts nothing.
    if (body.empty())
        return;
    // CRLF line ends are turned into LF before inserting.
    const QString text = QString::fromStdString(body).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Each editor replaces its selection as one step its undo can take back. A read-only view
    // (the text content view while no draft is edited) takes nothing.
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        // Other widget types, and read-only editors, get nothing.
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

// Only the first selected row is shown. With no selection, or with a path that is empty or has no
// file, nothing opens.
void WindowCommandsController::ShowItemProperties(int listId) {
    const std::vector<int> rows = m_window.SelectedRows(listId);
    if (rows.empty())
        return;
    const int row = rows.front();
    ItemProperties properties;
    properties.listId = listId;
    properties.filePath = m_window.GetRowFilePath(listId, row);
    if (properties.filePath.empty() || !common::FileExists(properties.filePath))
        return;
    // Row flags are read only for mail lists. Every other list uses 0.
    const uint32_t flags = store::IsMailListId(listId) ? m_window.GetRowFlags(listId, row) : 0;
    properties.kindText = ItemKindText(listId, flags, common::GetFileNameOfPath(properties.filePath));
    const int64_t size = static_cast<int64_t>(common::GetFileSizeOf(properties.filePath));
    store::ItemPropertyInput input;
    input.title = properties.kindText;
    input.filePath = properties.filePath;
    input.listId = listId;
    common::SendItemRecord record;
    common::CMailHeader header;
    store::AddressItemFacts addressItem;
    // By default the reply account is resolved from the mail file. Send items switch this to the
    // record's server name.
    std::string accountKey = properties.filePath; // the account the chosen addresses are sent from
    int accountKind = store::kKeyMailFile;
    // Trash rows that were drafts, sent or pending items are read as records, like the three
    // send-item lists.
    if (IsSendItemListId(listId) || IsDeletedSendItem(listId, flags)) {
        store::ReadSendItemRecord(properties.filePath, record, m_sendItems.SendItemEnv());
        properties.details = SendItemDetails(record, size);
        input.sendItem = &record;
        accountKey = record.server;
        accountKind = store::kKeyAccountName;
    } else if (store::IsReceivedMailListId(listId) &&
               (listId != store::kTrashListId || store::HasNoMoveFlags(flags))) {
        header = ParseMailForProperties(properties.filePath,
                                        {m_run.lists.folders(), m_run.settings.optionsWord, &m_run.secrets});
        const store::ListPane* pane = m_window.FindList(listId);
        // The reply and mark states come from the list's displayed cells, found through the pane's
        // column layout.
        const std::string& replyCell =
            pane->rows.Cell(row, store::MailColumnOf(pane->columns, store::MailDatum::kReply));
        const std::string& markCell =
            pane->rows.Cell(row, store::MailColumnOf(pane->columns, store::MailDatum::kMark));
        input.replyState = store::ReplyStateFromSymbol(replyCell);
        input.mark = store::MarkIndexFromSymbol(markCell);
        input.flags = flags;
        input.mail = &header;
        properties.details = MailDetails(header, input.replyState, input.mark, size);
    } else if (listId == store::kAddressListId) {
        properties.details = {{"サイズ", ByteCountText(size)}};
        input.addressItem = &addressItem;
        addressbook::CAddressEntry entry;
        entry.path = properties.filePath;
        if (fs::path(properties.filePath).extension() == ".vcf") {
            addressbook::ReadVCardItem(entry, AddressDefaults(m_run));
            addressItem.date = entry.date;
            addressItem.addresses.push_back({entry.address, entry.recipientName, "To"});
        } else {
            addressbook::ReadGroupList(entry, AddressDefaults(m_run));
            addressItem.date = store::FormatFileTime(properties.filePath);
            for (const addressbook::GroupMember& member : entry.members)
                addressItem.addresses.push_back({member.address, member.recipientName, "To"});
        }
        addressItem.sendAccount = entry.sendAccount;
    } else {
        properties.details = {{"サイズ", ByteCountText(size)}};
    }
    // record, header and addressItem are locals that input points to, and they are used by this
    // call.
    const store::PropertyLookups lookups{m_run.settings.accounts, m_run.lists.folders(), m_run.secrets};
    properties.pages = store::BuildItemPropertyPages(input, lookups);
    properties.dataFolder = m_run.dataFolder;
    properties.secrets = &m_run.secrets;
    properties.prompts = m_run.prompts;
    // The add-to-address-list action is offered only for received mail and send items.
    if (input.mail || input.sendItem) {
        // accountKey and accountKind are captured by value, and the account is resolved each time
        // the action runs.
        properties.addToAddressList = [this, accountKey,
                                       accountKind](const std::vector<store::PropertyAddress>& rows) {
            const int slot = store::ResolveAccountIndex(accountKey, accountKind, m_run.settings.accounts,
                                                        m_run.lists.folders());
            const std::string& account = m_run.settings.accounts[static_cast<size_t>(slot)].identName;
            int written = 0;
            for (const store::PropertyAddress& row : rows) {
                // Rows without an address are skipped and not counted.
                if (row.address.empty())
                    continue;
                const NewAddressEntry fields = BuildSenderEntry(row.name, row.address, account);
                addressbook::CAddressEntry entry;
                addressbook::ResetAddressEntry(entry, AddressDefaults(m_run));
                entry.state = addressbook::kEntryStateNew;
                entry.address = fields.address;
                entry.recipientName = fields.recipientName;
                entry.displayName = fields.displayName;
                entry.familyName = fields.familyName;
                entry.givenName = fields.givenName;
                entry.sendAccount = fields.sendAccount;
                // Only vCards whose write reports Written are counted in the returned number.
                if (addressbook::WriteVCardItem(entry, AddressBookPath(m_run)) ==
                    addressbook::VCardWriteResult::Written)
                    ++written;
            }
            return written;
        };
    }
    if (ReadingServices* reading = m_window.services().reading)
        reading->ShowItemProperties(m_window, properties);
}

void WindowCommandsController::ShowFolderProperties() {
    store::CTreeListCtrl* tree = m_window.folderTree();
    // Without a tree or a selected row, nothing opens.
    const int row = tree ? tree->SelectedRow() : -1;
    if (row < 0)
        return;
    const store::TreeItemStore& items = tree->tree();
    store::FolderTreeRowRef ref;
    ref.itemId = store::TreeRowId(items, row);
    ref.name = items.GetRowText(row, store::kTreeColumnName);
    ref.extra = items.GetRowText(row, store::kTreeColumnExtra);
    if (ref.itemId == store::kTreeWebMailId)
        ref.webNodeKind = items.GetRowLevel(row) > 1 ? 2 : 1;
    const store::FolderRowFacts facts = store::GatherFolderRowFacts(ref, m_run.lists, m_run.settings);
    ItemProperties properties;
    properties.folderMode = true;
    properties.listId = ref.itemId;
    // The folder text is built from facts gathered for the row and the location that its
    // description names.
    properties.folderText =
        store::BuildFolderText(facts, store::LookAtLocation(store::DescribeFolderRow(facts).location));
    properties.prompts = m_run.prompts;
    if (ReadingServices* reading = m_window.services().reading)
        reading->ShowItemProperties(m_window, properties);
}

} // namespace mainwnd
