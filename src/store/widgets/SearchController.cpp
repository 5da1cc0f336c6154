/*
 * Runs the search commands of the main window: the search window over a list or over the backup
 * months, the showing of a hit found there, and the quick find over the list on screen.
 * OpenFindWindow gives the search window callbacks that lead back into ShowSearchHit and
 * CollapseBackupTreeGroup. ShowSearchHit switches to the hit's list, finds its row and selects and
 * marks it. OnQuickFind picks the word and the start row, then QuickFind walks the rows under a
 * progress bar and selects and marks what it finds much as ShowSearchHit does. The last quick-find
 * word is kept between presses to tell a repeated search from a new one.
 */
#include "store/widgets/SearchController.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "addressbook/AddressListRows.h"
#include "addressbook/GroupListFile.h"
#include "common/DisplayItems.h"
#include "common/TextUtil.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/SideView.h"
#include "reading/ReadingIds.h"
#include "store/AccountResolve.h"
#include "store/CurrentFolder.h"
#include "store/FolderListing.h"
#include "store/ListIds.h"
#include "store/QuickFind.h"
#include "store/RowFiles.h"
#include "store/SearchHitMark.h"
#include "store/widgets/CFind.h"
#include "store/widgets/CTreeListCtrl.h"

namespace store {

namespace {

// A selection in an edit is read up to this many characters before it is cut to a word.
constexpr qsizetype kSelectionCharacters = 259;

// The trash holds deleted send items and group lists besides mails.
constexpr uint32_t kTrashGroupList = 0x100000;
// QuickFind tests a trash row's flags against these with a bitwise and, checking the group-list
// bit first.
constexpr uint32_t kTrashSendItem = 0x430000;

// The cells of the members of the group list in `path`; none for any other file.
std::vector<std::vector<std::string>> GroupMemberCells(const std::string& path,
                                                       const addressbook::AddressEntryDefaults& defaults) {
    // Empty unless the path names a file that passes FileExistsWithTxtExt and reads as a group
    // list; then one row of cells per member, in member order.
    std::vector<std::vector<std::string>> cells;
    if (path.empty() || !addressbook::FileExistsWithTxtExt(path))
        return cells;
    addressbook::CAddressEntry group;
    group.path = path;
    if (!addressbook::ReadGroupList(group, defaults))
        return cells;
    for (const addressbook::GroupMember& member : group.members)
        cells.push_back(addressbook::GroupMemberCells(member));
    return cells;
}

// `kind` counts columns from 1, so kind 1 gives the first column's title. A zero, negative or too
// large kind, or no pane, gives an empty title.
std::string ColumnTitle(const ListPane* pane, int kind) {
    if (!pane || kind <= 0 || kind > pane->columns.Count())
        return {};
    return pane->columns.columns[static_cast<std::size_t>(kind - 1)].title;
}

} // namespace

SearchController::SearchController(frame::RunContext& run, frame::MainWindowPort& window)
    : m_run(run), m_window(window) {}

// The search window goes with the controller; the QPointer is null when the window is already
// gone.
SearchController::~SearchController() {
    delete m_find.data();
}

void SearchController::RegisterCommands(frame::CommandTable& table) {
    table.Add(kCmdFindAll, "search", [this] { OnFindAll(); });
    table.Add(kCmdFindBackup, "search", [this] { OnFindBackup(); });
    table.Add(kCmdQuickFind, "search", [this] { OnQuickFind(); });
}

CFind* SearchController::findWindow() const {
    return m_find.data();
}

// Looks for the folder-tree entry of the display catalogue whose alignment field holds
// `treeItemId`, skipping entries without a short name. The first match decides by its show flag,
// and no match counts as not shown.
bool SearchController::TreeShows(int treeItemId) const {
    const common::DisplayItemCatalogue& catalogue = m_run.settings.displayItems;
    for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n) {
        const common::CDisplayItem& item = catalogue.Entry(common::kFolderTreeTable, n);
        if (!item.shortName.empty() && item.alignment == treeItemId)
            return item.show != 0;
    }
    return false;
}

// Does nothing when there is no tree or the backup group is hidden. Otherwise it collapses each
// expanded row whose id column holds the backup id.
void SearchController::CollapseBackupTreeGroup() {
    CTreeListCtrl* tree = m_window.folderTree();
    if (!tree || !TreeShows(kTreeBackupId))
        return;
    TreeItemStore& items = tree->tree();
    for (int item = 0; item < items.ItemCount(); ++item) {
        if (items.GetItemInt(item, kTreeColumnId) == kTreeBackupId && !items.IsItemCollapsed(item))
            items.CollapseItem(item);
    }
}

void SearchController::OnFindAll() {
    OpenFindWindow(false);
}

void SearchController::OnFindBackup() {
    OpenFindWindow(true);
}

// A window whose search is still running stays as it is. Otherwise the old window is deleted, and
// a new one opens only when the wanted list exists; if it does not, no search window is left. The
// host callbacks lead the window's hits to ShowSearchHit and its start to CollapseBackupTreeGroup.
// The shown flags tell it which lists the tree shows, and the first word is the current selection
// cut to a word.
void SearchController::OpenFindWindow(bool backupList) {
    if (m_find && m_find->running())
        return;
    delete m_find.data();
    const int listId = backupList ? kBackupListId : m_window.GetCurrentListId();
    if (!m_window.FindList(listId))
        return;
    CFind::Host host;
    host.showHit = [this](const SearchHit& hit, const SearchMatcher& word) { ShowSearchHit(hit, &word); };
    host.searchStarting = [this] { CollapseBackupTreeGroup(); };
    host.backupTreeShown = TreeShows(kTreeBackupId);
    host.scope.pendingShown = TreeShows(kPendingListId);
    host.scope.sentShown = TreeShows(kSentListId);
    host.scope.draftsShown = TreeShows(kDraftsListId);
    host.viewKind = m_run.view.viewKind;
    m_find =
        new CFind(m_run, std::move(host), backupList, GetSelectedEditText(false), m_window.DialogParent());
    m_find->show();
}

// Only the drafts, received-mail, pending and sent views give text; any other view gives an empty
// string. In the drafts view the selection is cut to kSelectionCharacters characters unless
// `whole`. Without `whole`, SearchWordOfSelection then makes the word from it.
std::string SearchController::GetSelectedEditText(bool whole) const {
    std::string text;
    const int view = m_run.view.viewKind;
    if (view == kViewDrafts) {
        if (auto* edit = qobject_cast<QPlainTextEdit*>(m_window.Control(reading::kTextView)))
            text = edit->textCursor().selectedText().left(whole ? -1 : kSelectionCharacters).toStdString();
    } else if (IsReceivedMailView(view) || view == kViewPending || view == kViewSent) {
        text = m_window.SelectedContentText();
    }
    return whole ? text : SearchWordOfSelection(text);
}

void SearchController::SelectHitInTextView(const SearchHit& hit, const std::string& text) {
    auto* edit = qobject_cast<QPlainTextEdit*>(m_window.Control(reading::kTextView));
    if (!edit)
        return;
    const QTextBlock block = edit->document()->findBlockByNumber(hit.line);
    if (!block.isValid())
        return;
    // The hit's byte offset counts UTF-8 bytes of the line; the block counts UTF-16 units.
    const QString word = QString::fromStdString(text);
    // For example, if the hit's line starts with two three-byte characters and a space, an offset
    // of 7 bytes becomes 3 UTF-16 units, and the word is looked for from there.
    const qsizetype near =
        QString::fromStdString(hit.text.substr(0, static_cast<std::size_t>(std::max(hit.offset, 0LL))))
            .size();
    qsizetype column = block.text().indexOf(word, near);
    // When the word is not found at or after that point, the first case-insensitive match anywhere
    // in the block is taken. No match at all leaves the selection as it was.
    if (column < 0)
        column = block.text().indexOf(word, 0, Qt::CaseInsensitive);
    if (column < 0)
        return;
    // The cursor anchors at the word's start and moves to its end with KeepAnchor, so the word
    // ends up selected; the view then scrolls it into sight.
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + static_cast<int>(column));
    cursor.setPosition(block.position() + static_cast<int>(column + word.size()), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

void SearchController::ShowSearchHit(const SearchHit& hit, const SearchMatcher* word) {
    ListPane* pane = m_window.FindList(hit.listId);
    // A backup hit names a month folder under the backup folder. The pane is emptied and listed
    // again only when it shows another folder, so hits in the same month keep the rows already
    // loaded.
    if (hit.listId == kBackupListId && pane && !hit.backupMonth.empty()) {
        const std::string folder =
            (std::filesystem::path(m_run.lists.paths().backupFolder) / hit.backupMonth).string();
        if (pane->backupSubfolder != folder) {
            pane->rows.Clear();
            pane->backupSubfolder = folder;
            FolderListingOptions options;
            options.row = MakeMailRowContext(m_run.lists, m_run.settings.accounts);
            ListFolderMails(folder, *pane, options);
        }
    }
    // A folder hit first makes its folder current and then switches to the mail-folder view; other
    // lists switch to the view their id maps to.
    if (IsFolderListId(hit.listId)) {
        store::SelectCurrentFolder(m_run.lists, m_run.view, hit.listId);
        m_window.SwitchToList(kViewMailFolder, true, true); // another folder may be shown
    } else {
        m_window.SwitchToList(ListIdToViewKind(hit.listId), false, true);
    }
    // The hit is shown in the content view: a hidden one comes back first.
    if (m_run.flags.contentViewHidden)
        m_window.OnCommand(reading::kToggleContentView);
    // The pane is fetched again after the switch, and the row search and the note below use this
    // fetch.
    pane = m_window.FindList(hit.listId);
    int row = -1;
    // Address-list hits carry a row index, kept only while it is within the pane's rows. Other
    // lists are matched by file path, and the first row whose path equals the hit's is taken.
    if (pane && hit.listId == kAddressListId) {
        row = hit.row < pane->rows.Count() ? hit.row : -1;
    } else if (pane) {
        for (int r = 0; r < pane->rows.Count() && row < 0; ++r) {
            if (m_window.GetRowFilePath(hit.listId, r) == hit.filePath)
                row = r;
        }
    }
    if (row < 0) {
        m_window.SetControlText(mainwnd::kContentSplitBar, "位置づけられません");
        return;
    }
    // There is no mark without the search's word. Drafts get their word selected in the text view
    // instead, and only for body-line hits; address-list hits get no mark.
    const std::optional<HitMark> mark = word ? MarkOfHit(hit, *word) : std::nullopt;
    // The content view marks the word in the page that the selection below shows.
    if (mark && hit.listId != kDraftsListId && hit.listId != kAddressListId)
        m_window.MarkFoundText(mark->text, mark->lineStart, word->caseSensitive());
    m_window.SelectRow(hit.listId, row);
    if (mark && hit.listId == kDraftsListId && hit.kind == kHitBodyLine)
        SelectHitInTextView(hit, mark->text);
    // A positive kind names a column counted from 1, so the pane stores it counted from 0 next to
    // the row.
    if (hit.kind > 0) {
        pane->searchHitRow = row;
        pane->searchPosition = hit.kind - 1;
    }
    m_window.SetControlText(mainwnd::kContentSplitBar, SearchHitNote(hit, ColumnTitle(pane, hit.kind)));
}

// The group pane is read again only when another group is shown. It is emptied first, so a group
// list that fails to read leaves it empty, and the path is recorded either way. The member is
// selected only when it indexes an existing row.
void SearchController::ShowGroupMemberHit(const std::string& groupPath, int member) {
    ListPane* groupPane = m_window.FindList(kGroupListId);
    if (!groupPane)
        return;
    // The group row's selection fills the pane in the address list; a trash row leaves it to here.
    if (m_run.view.shownGroupPath != groupPath) {
        addressbook::CAddressEntry group;
        group.path = groupPath;
        groupPane->rows.Clear();
        if (addressbook::ReadGroupList(group, addressbook::MakeAddressEntryDefaults(
                                                  DefaultSendAccountName(m_run.settings.accounts))))
            addressbook::FillGroupPane(*groupPane, group.members);
        m_run.view.shownGroupPath = groupPath;
    }
    m_window.SwitchView(mainwnd::kSwitchCurrentView);
    if (member >= 0 && member < groupPane->rows.Count())
        m_window.SelectRow(kGroupListId, member);
}

// Web mail gets a message and no search. The word comes from the quick search box; an empty box
// takes the selected word and writes it back into the box.
void SearchController::OnQuickFind() {
    if (m_run.view.viewKind == kViewWebMail) {
        m_run.prompts->ShowMessage("このフォルダでの検索はサポートされていません\nCtrl+E か　\n"
                                   "メインボタンの検索ボタンの右クリックで\n語句検索ができます",
                                   frame::MessageIcon::Information);
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(m_window.Control(mainwnd::kQuickSearchEdit));
    std::string word = edit ? edit->text().toStdString() : std::string();
    if (word.empty()) {
        // An empty field takes the text selected in the shown mail.
        word = GetSelectedEditText(false);
        if (edit)
            edit->setText(QString::fromStdString(word));
    }
    if (word.empty())
        return;
    // Kept with the settings: the next start puts it back into the box.
    m_run.settings.searchWord = word;
    const bool backwards = m_run.prompts->IsShiftHeld();
    const int listId = m_window.GetCurrentListId();
    const ListPane* pane = m_window.FindList(listId);
    if (!pane)
        return;
    const std::vector<int> selected = m_window.SelectedRows(listId);
    // A word equal to the last one marks a repeated press. QuickFindStartRow uses this, with the
    // direction, the first selected row (-1 when none) and the row count, to pick the start.
    const bool sameWord = word == m_lastQuickWord;
    m_lastQuickWord = word;
    const int start =
        QuickFindStartRow(sameWord, backwards, selected.empty() ? -1 : selected.front(), pane->rows.Count());
    // When there is nothing to start from or no hit, the end message shows and the last word is
    // cleared, so the next press counts as a new search.
    if (start < 0 || !QuickFind(start, backwards)) {
        m_run.prompts->ShowMessage("最後まで検索しました", frame::MessageIcon::Information);
        m_lastQuickWord.clear();
    }
}

bool SearchController::QuickFind(int startRow, bool backwards) {
    auto* edit = qobject_cast<QLineEdit*>(m_window.Control(mainwnd::kQuickSearchEdit));
    // The box is read again; without the box, the last quick word is searched.
    const std::string word = edit ? edit->text().toStdString() : m_lastQuickWord;
    const std::optional<SearchMatcher> matcher = SearchMatcher::Make(word, SearchMode::kContains, false);
    // A word the matcher rejects gets its own message and returns true, so OnQuickFind shows no
    // end message after it.
    if (!matcher) {
        m_run.prompts->ShowMessage("検索文字列に誤りがあります", frame::MessageIcon::Information);
        return true;
    }
    const int listId = m_window.GetCurrentListId();
    const ListPane* pane = m_window.FindList(listId);
    if (!pane)
        return false;
    SearchRequest files;
    files.secrets = &m_run.secrets;
    files.sendItems.mailRoot = m_run.lists.paths().mailRoot;
    files.sendItems.dataFolder = m_run.dataFolder;
    const addressbook::AddressEntryDefaults defaults =
        addressbook::MakeAddressEntryDefaults(DefaultSendAccountName(m_run.settings.accounts));
    // Tells the walk which file lies behind each row. The lambda captures locals by reference, so
    // it serves only during the QuickFindRows call below. In the trash the row flags decide: the
    // group-list bit makes a group list, otherwise the send-item bit makes a send item. Rows
    // without a file kind in the address list or the trash are read as group lists and searched
    // through their member cells.
    const RowFileFn rowFile = [&](int row) {
        RowFile file;
        file.kind = SearchFileKindOf(listId);
        if (listId == kTrashListId) {
            const uint32_t flags = m_window.GetRowFlags(listId, row);
            if (flags & kTrashGroupList)
                file.kind = SearchFileKind::kNone;
            else if (flags & kTrashSendItem)
                file.kind = SearchFileKind::kSendItem;
        }
        if (file.kind != SearchFileKind::kNone)
            file.path = m_window.GetRowFilePath(listId, row);
        else if (listId == kAddressListId || listId == kTrashListId)
            file.members = GroupMemberCells(m_window.GetRowFilePath(listId, row), defaults);
        return file;
    };
    // The bar stands in the place of the right status text while the walk runs; it paints at
    // once as its value changes.
    m_window.SetControlShown(mainwnd::kStatusRight, false);
    m_window.ShowReceiveProgress(0);
    const std::optional<QuickFindHit> found =
        QuickFindRows(*pane, rowFile, *matcher, startRow, backwards, files, nullptr,
                      [this](int percent) { m_window.ShowReceiveProgress(percent); });
    // -1 ends the bar, and the right status text is shown again after it.
    m_window.ShowReceiveProgress(-1);
    m_window.SetControlShown(mainwnd::kStatusRight, true);
    if (!found)
        return false;
    // The mark is made with case sensitivity off. As in ShowSearchHit, the drafts and address
    // lists get no mark in the content view.
    const std::optional<HitMark> mark = MarkOfHit(found->hit, *matcher);
    if (mark && listId != kDraftsListId && listId != kAddressListId)
        m_window.MarkFoundText(mark->text, mark->lineStart, false);
    m_window.SelectRow(listId, found->row);
    if (mark && listId == kDraftsListId && found->hit.kind == kHitBodyLine)
        SelectHitInTextView(found->hit, mark->text);
    // For a group-member hit, the hit's line is the member's index in the group list of the found
    // row.
    if (found->hit.kind == kHitGroupMember)
        ShowGroupMemberHit(m_window.GetRowFilePath(listId, found->row), found->hit.line);
    // In the address-list and broadcast views a column hit gets no note, while hits of kind 0 or
    // less get one in every view.
    const bool noColumnNote =
        m_run.view.viewKind == kViewAddressList || m_run.view.viewKind == kViewBroadcast;
    if (found->hit.kind <= 0 || !noColumnNote)
        m_window.SetControlText(mainwnd::kContentSplitBar,
                                QuickFindNote(found->hit, ColumnTitle(pane, found->hit.kind)));
    return true;
}

} // namespace store
