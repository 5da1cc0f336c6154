/*
 * Runs the broadcast page. A combo chooses a roster from several sources: the address list, its
 * group lists, CSV files in the broadcast folder, or mail folders flagged as rosters. The chosen
 * roster fills one list. Rows copied from it fill the send box, which is saved to a file whose
 * path follows the chosen roster. A BroadcastSender runs the sends and reports progress, finished
 * rows and its end through signals. `m_state` tells the page whether a run is on, and most box
 * edits are refused under a run. InitBroadcastPage must come first: it creates the two lists,
 * connects the controls and then fills the combo, which loads both lists. UpdateBroadcastControls
 * is called after each change to re-derive which buttons are enabled.
 */
#include "addressbook/widgets/BroadcastPage.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

#include "addressbook/AddressListRows.h"
#include "addressbook/BroadcastPageIds.h"
#include "addressbook/widgets/AddressBookPanes.h"
#include "addressbook/widgets/BroadcastSender.h"
#include "addressbook/widgets/BroadcastWorkerSender.h"
#include "common/OptionBits.h"
#include "common/TextUtil.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/SpinButtons.h"
#include "frame/widgets/Utf8Strings.h"
#include "mainwnd/ButtonTable.h"
#include "store/FolderListing.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "store/widgets/CColorList.h"

namespace addressbook {

namespace {

// "DohoFlag" bits.
constexpr uint32_t kFlagHonorific = 1;
// When set, duplicate rows are kept; the "unique" check box shows the inverse of this bit.
constexpr uint32_t kFlagKeepDuplicates = 4;
// Item data of the address list and group lists in the roster combo.
constexpr int kAddressListItemData = 1260;

using frame::Q;

// The roster row's columns are address, name, mail file path and mark; the member commands read
// column 2 as the member's mail file, which is empty for rosters not drawn from a mail folder.
store::ListRow RosterListRow(const RosterMember& member) {
    store::ListRow row;
    row.AssignCells({member.row.address, member.row.name, member.mailFile.string(), member.mark});
    return row;
}

} // namespace

// By default a log opens with the desktop's handler for the file. The roster commands also go into
// the page's own table, which the right-click menu dispatches through.
BroadcastPage::BroadcastPage(frame::RunContext& run, frame::MainWindowPort& port)
    : m_run(run), m_port(port), m_openLog([](const std::filesystem::path& log) {
          QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(log.string())));
      }) {
    AddRosterCommands(m_rosterCommands);
}

// Called twice: once for the page's own menu table and once, from RegisterCommands, for the
// window's table, under the same owner name.
void BroadcastPage::AddRosterCommands(frame::CommandTable& table) {
    const std::string owner = "BroadcastPage";
    table.Add(kCmdEditRosterItem, owner, [this] { OnEditRosterItem(); });
    table.Add(kCmdAddRosterItem, owner, [this] { OnAddFolderRosterItem(); });
    table.Add(kCmdShowRosterItem, owner, [this] { OnPreviewRosterItem(); });
    table.Add(kCmdDeleteRosterItems, owner, [this] { OnDeleteRosterMails(); });
    table.Add(kCmdExportRoster, owner, [this] { OnExportRosterCsv(); });
    table.Add(kCmdRemoveRoster, owner, [this] { OnRemoveRosterFile(); });
}

// A page that goes away during a run first stops its sender and waits for it, so no send is still
// working on this page's box.
BroadcastPage::~BroadcastPage() {
    if (m_sender && m_state != BroadcastRunState::Idle) {
        m_sender->Stop();
        m_sender->Wait();
    }
}

// The progress bar is a whole percent: 3 done of 8 gives 300/8 = 37, and a total of 0 gives 0
// rather than dividing by zero.
void BroadcastPage::SetSender(BroadcastSender* sender) {
    m_sender = sender;
    if (m_sender) {
        connect(m_sender, &BroadcastSender::rowDone, this, &BroadcastPage::OnRowDone);
        connect(m_sender, &BroadcastSender::finished, this, &BroadcastPage::OnRunFinished);
        connect(m_sender, &BroadcastSender::progress, this,
                [this](int done, int total, const QString& status) {
                    m_port.SetStatusLine(status.toStdString());
                    // Failed mails count too: the bar says how far the run has come.
                    m_port.ShowReceiveProgress(total > 0 ? 100 * done / total : 0);
                });
    }
}

void BroadcastPage::RegisterCommands(frame::CommandTable& table) {
    const std::string owner = "BroadcastPage";
    table.Add(addressbook::kBcUnique, owner, [this] { OnUniqueCheck(); });
    table.Add(addressbook::kBcHonorific, owner, [this] { OnHonorificCheck(); });
    table.Add(addressbook::kBcCopySelection, owner, [this] { OnAddSelectionToSendBox(); });
    table.Add(addressbook::kBcCopyRoster, owner, [this] { OnAddRosterToSendBox(); });
    table.Add(addressbook::kBcStop, owner, [this] { OnStopBroadcast(); });
    table.Add(addressbook::kBcClearBox, owner, [this] { OnClearSendBox(); });
    table.Add(addressbook::kBcPreview, owner, [this] { OnPreviewBroadcast(); });
    table.Add(addressbook::kBcSendBox, owner, [this] { OnSendBroadcast(); });
    table.Add(kCmdDeleteSendBoxItems, owner, [this] { OnDeleteSendBoxItems(); });
    AddRosterCommands(table);
    table.Add(addressbook::kBcBrowseRoster, owner, [this] { OnImportRosterCsv(); });
    table.Add(addressbook::kBcBrowseBody, owner, [this] { OnImportBodyFile(); });
    table.Add(addressbook::kBcNewBody, owner, [this] { OnNewBroadcastMail(); });
    table.Add(addressbook::kBcChangeBody, owner, [this] { OnEditBroadcastMail(); });
    table.Add(addressbook::kBcDeleteBody, owner, [this] { OnDeleteBodyFile(); });
    table.Add(addressbook::kBcLog, owner, [this] { OnOpenBroadcastLog(); });
}

// Each entry point of the page checks this: the broadcast tree item must be shown and the page's
// controls must exist.
bool BroadcastPage::PageShown() const {
    return m_run.settings.displayItems.IsTreeItemShown(store::kTreeBroadcastId) != 0 &&
           m_port.Control(addressbook::kBcCopyRoster) != nullptr;
}

store::ListPane* BroadcastPage::Roster() const {
    return m_rosterList ? &m_rosterList->pane() : nullptr;
}

store::ListPane* BroadcastPage::SendBox() const {
    return m_boxList ? &m_boxList->pane() : nullptr;
}

// Gives the selected row numbers in ascending order; any id other than the send box's means the
// roster list, and a list not created yet gives none.
std::vector<int> BroadcastPage::Selected(int listId) const {
    const store::CColorList* list = listId == store::kBroadcastBoxListId ? m_boxList : m_rosterList;
    std::vector<int> rows;
    if (!list || !list->selectionModel())
        return rows;
    for (const QModelIndex& index : list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Runs once, guarded by `m_rosterList`, and only after the roster combo exists; the lists are
// parented to the combo's page so they show and hide with it.
void BroadcastPage::CreateLists() {
    QWidget* combo = m_port.Control(addressbook::kBcRosterCombo);
    if (m_rosterList || !combo)
        return;
    m_rosterPane.InitForList(store::kBroadcastRosterListId,
                             static_cast<const common::DisplayItemCatalogue&>(m_run.settings.displayItems));
    m_boxPane.InitForList(store::kBroadcastBoxListId,
                          static_cast<const common::DisplayItemCatalogue&>(m_run.settings.displayItems));
    // The page sorts its lists itself: the list's own sort would renumber the rows' item data,
    // which here are the ids a run names its rows by.
    m_rosterPane.dialogOwned = m_boxPane.dialogOwned = true;
    // The two panes are handed to the run's lists before any control is built on them.
    m_run.lists.SetBroadcastPanes(&m_rosterPane, &m_boxPane);
    QWidget* page = combo->parentWidget();
    m_rosterList = new store::CColorList(m_rosterPane, nullptr, page);
    m_rosterList->setAccessibleName(QStringLiteral("送信名簿の一覧"));
    m_rosterList->setToolTip(QStringLiteral("送信名簿の一覧を表示しています"));
    m_boxList = new store::CColorList(m_boxPane, nullptr, page);
    m_boxList->setAccessibleName(QStringLiteral("送信BOXの一覧"));
    m_boxList->setToolTip(QStringLiteral("送信BOXの一覧を表示しています"));
    for (store::CColorList* list : {m_rosterList, m_boxList}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        const int listId = list == m_boxList ? store::kBroadcastBoxListId : store::kBroadcastRosterListId;
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list, listId](const QPoint& pos) {
            ShowListMenu(listId, list->viewport()->mapToGlobal(pos));
        });
        // At creation the lists take the combo's current visibility; later changes come through
        // eventFilter.
        list->setVisible(combo->isVisibleTo(page));
    }
    for (store::CColorList* list : {m_rosterList, m_boxList}) {
        const int listId = list == m_boxList ? store::kBroadcastBoxListId : store::kBroadcastRosterListId;
        list->header()->setSectionsClickable(true);
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [this, listId](int column) { OnColumnclickBroadcastList(listId, column); });
    }
    connect(m_rosterList, &QAbstractItemView::doubleClicked, this, [this] { OnPreviewRosterItem(); });
    // The lists come and go with the page's controls, and follow the window's size.
    combo->installEventFilter(this);
    page->installEventFilter(this);
}

// The combo's show and hide events carry the lists along, and a resize of the page lays it out
// again; every event is still passed on to the base filter.
bool BroadcastPage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_port.Control(addressbook::kBcRosterCombo) &&
        (type == QEvent::ShowToParent || type == QEvent::HideToParent)) {
        const bool shown = type == QEvent::ShowToParent;
        for (store::CColorList* list : {m_rosterList, m_boxList})
            if (list)
                list->setVisible(shown);
        if (shown) {
            LayoutBroadcastPage();
            // The address book and the folders may have changed since the last visit: the rosters
            // are listed and the chosen one loaded again (not under a run, which owns the box).
            // The page switch enables every control it shows; the page's own rules come after it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_state == BroadcastRunState::Idle)
                        FillRosterCombo();
                    UpdateBroadcastControls();
                },
                Qt::QueuedConnection);
        }
    } else if (type == QEvent::Resize && m_rosterList && watched == m_rosterList->parentWidget()) {
        LayoutBroadcastPage();
    }
    return QObject::eventFilter(watched, event);
}

// Connects once only. It needs the lists' selection models, which is why InitBroadcastPage calls
// CreateLists before it.
void BroadcastPage::ConnectControls() {
    if (m_connected)
        return;
    m_connected = true;
    if (auto* list = qobject_cast<QTreeWidget*>(m_port.Control(addressbook::kBcAttachments)))
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblclkBroadcastAttachment(); });
    if (auto* combo = qobject_cast<QComboBox*>(m_port.Control(addressbook::kBcRosterCombo)))
        connect(combo, &QComboBox::activated, this, [this] { OnSelchangeRosterCombo(); });
    if (auto* combo = qobject_cast<QComboBox*>(m_port.Control(addressbook::kBcBodyCombo)))
        connect(combo, &QComboBox::activated, this, [this](int index) {
            // The chosen body is remembered by its text, so the choice survives the combo being
            // filled again.
            auto* body = qobject_cast<QComboBox*>(m_port.Control(addressbook::kBcBodyCombo));
            m_run.settings.lastBroadcastText = body->itemText(index).toStdString();
            ShowBody();
            UpdateBroadcastControls();
        });
    if (auto* spin = qobject_cast<frame::SpinButtons*>(m_port.Control(addressbook::kBcIntervalSpin)))
        connect(spin, &frame::SpinButtons::valueChanged, this, &BroadcastPage::OnIntervalChanged);
    for (int listId : {store::kBroadcastRosterListId, store::kBroadcastBoxListId}) {
        store::CColorList* list = listId == store::kBroadcastBoxListId ? m_boxList : m_rosterList;
        if (!list || !list->selectionModel())
            continue;
        // A selection shows its first row as the recipient; an emptied selection only refreshes
        // the buttons.
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, listId] {
            if (!Selected(listId).empty())
                ShowRosterSelection(listId);
            else
                UpdateBroadcastControls();
        });
    }
}

void BroadcastPage::InitBroadcastPage() {
    if (!PageShown())
        return;
    const common::AppSettings& settings = m_run.settings;
    // A saved interval below 0 becomes 0, and one above kMaxBroadcastInterval becomes that
    // maximum.
    const int interval = std::clamp(settings.broadcastIntervalSeconds, 0, kMaxBroadcastInterval);
    if (auto* spin = qobject_cast<frame::SpinButtons*>(m_port.Control(addressbook::kBcIntervalSpin))) {
        spin->SetRange(0, kMaxBroadcastInterval);
        spin->SetValue(interval);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(m_port.Control(addressbook::kBcInterval)))
        edit->setText(QString::number(interval));
    // The boxes are set before their commands are connected to anything that saves.
    if (auto* box = qobject_cast<QCheckBox*>(m_port.Control(addressbook::kBcHonorific))) {
        const QSignalBlocker quiet(box);
        box->setChecked((settings.broadcastFlags & kFlagHonorific) != 0);
    }
    if (auto* box = qobject_cast<QCheckBox*>(m_port.Control(addressbook::kBcUnique))) {
        const QSignalBlocker quiet(box);
        // The box reads "unique", so it is checked when the keep-duplicates bit is clear.
        box->setChecked((settings.broadcastFlags & kFlagKeepDuplicates) == 0);
    }
    if (auto* list = qobject_cast<QTreeWidget*>(m_port.Control(addressbook::kBcAttachments))) {
        list->setColumnCount(2);
        list->setHeaderLabels({QStringLiteral("ファイル名"), QStringLiteral("パス")});
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    // Order matters: lists first, then the connections that need their selection models, and last
    // the roster combo, whose selection loads both lists.
    CreateLists();
    FillBodyCombo();
    ConnectControls();
    FillRosterCombo();
}

// Entries come in a fixed order: the address list, then group lists, then CSV files sorted by
// name, then flagged mail folders. The remembered roster name picks the current entry; when names
// repeat, the last match wins, and with no match the first entry is chosen.
void BroadcastPage::FillRosterCombo() {
    auto* combo = qobject_cast<QComboBox*>(m_port.Control(addressbook::kBcRosterCombo));
    if (!combo || !PageShown())
        return;
    m_rosters.clear();
    int chosen = 0;
    const std::string& last = m_run.settings.lastBroadcastRoster;
    const auto add = [&](RosterChoice choice, int itemData) {
        if (choice.name == last)
            chosen = static_cast<int>(m_rosters.size());
        combo->addItem(Q(choice.name), itemData);
        m_rosters.push_back(std::move(choice));
    };
    const QSignalBlocker quiet(combo);
    combo->clear();
    // The address-list entry carries a non-empty name; LoadRoster loads nothing for an
    // address-list choice with an empty name.
    add({RosterChoice::Kind::AddressList, "宛先ﾘｽﾄ", 0}, kAddressListItemData);
    if (const store::ListPane* book = m_port.FindList(store::kAddressListId)) {
        for (int row = 0; row < book->rows.Count(); ++row) {
            const std::string path = m_port.GetRowFilePath(store::kAddressListId, row);
            // Address rows whose file passes the .txt test become group lists named by the file's
            // stem; LoadRoster rebuilds the path as stem plus ".txt" under the address-book
            // folder.
            if (!path.empty() && FileExistsWithTxtExt(path))
                add({RosterChoice::Kind::GroupList, std::filesystem::path(path).stem().string(), 0},
                    kAddressListItemData);
        }
    }
    std::vector<std::string> files;
    std::error_code ec;
    // A broadcast folder that cannot be opened gives no files instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(BroadcastFolder(m_run.dataFolder), ec)) {
        if (entry.is_regular_file(ec) && common::EqualsNoCase(entry.path().extension().string(), ".csv"))
            files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        add({RosterChoice::Kind::File, file, 0}, 0);
    if (m_run.settings.displayItems.IsTreeItemShown(store::kTreeFolderGroupId)) {
        const store::FolderTable& folders = m_run.lists.folders();
        // Folders are walked by ordinal. Folders not in use and top-level receive folders of
        // accounts are skipped, and the first in-use folder with an empty display name ends the
        // walk.
        for (int ordinal = 0; ordinal < store::kFolderCount; ++ordinal) {
            const store::ListPane* folder = folders.FindFolderByOrdinal(ordinal);
            if (!folder || !folder->inUse)
                continue;
            if (folder->folderKind == store::kFolderAccountReceive && folder->nestingLevel == 0)
                continue;
            if (folder->displayName.empty())
                break;
            if (folder->settings.broadcastRoster)
                add({RosterChoice::Kind::MailFolder, folder->displayName, folder->listId}, folder->listId);
        }
    }
    // Setting the index from code does not emit activated, so the roster is loaded by a direct
    // call.
    combo->setCurrentIndex(chosen);
    OnSelchangeRosterCombo();
}

// An empty combo or an index out of range gives an address-list choice with an empty name, which
// LoadRoster turns into an empty roster.
RosterChoice BroadcastPage::CurrentRoster() const {
    auto* combo = qobject_cast<QComboBox*>(m_port.Control(addressbook::kBcRosterCombo));
    const int index = combo ? combo->currentIndex() : -1;
    if (index < 0 || index >= static_cast<int>(m_rosters.size()))
        return {RosterChoice::Kind::AddressList, "", 0};
    return m_rosters[static_cast<size_t>(index)];
}

// Members are built according to the roster's kind, and the rows are then replaced in one step.
void BroadcastPage::LoadRoster(bool keepDuplicates) {
    store::ListPane* roster = Roster();
    if (!roster)
        return;
    const RosterChoice choice = CurrentRoster();
    std::vector<RosterMember> members;
    switch (choice.kind) {
    case RosterChoice::Kind::AddressList:
        if (const store::ListPane* book = m_port.FindList(store::kAddressListId);
            book && !choice.name.empty())
            members = LoadAddressListRoster(*book, addressbook::AddressBookPath(m_run));
        break;
    case RosterChoice::Kind::GroupList:
        members = LoadGroupRoster(addressbook::AddressBookPath(m_run) / (choice.name + ".txt"));
        break;
    case RosterChoice::Kind::File:
        // CSV rosters are split on kRosterSeparator and carry no mail file or mark.
        for (BroadcastRow& row : LoadRosterText(BroadcastFolder(m_run.dataFolder) / choice.name,
                                                kRosterSeparator, keepDuplicates))
            members.push_back({std::move(row), {}, {}});
        break;
    case RosterChoice::Kind::MailFolder:
        if (const store::ListPane* folder = m_run.lists.folders().FindInUseByListId(choice.listId)) {
            // A mail whose header cannot be read leaves the name and address as LoadFolderRoster
            // passed them in.
            const auto senderOf = [](const std::filesystem::path& file, std::string& name,
                                     std::string& address) {
                common::CMailHeader header;
                if (store::ReadMailFileHeader(file, header, false)) {
                    name = header.fromName;
                    address = header.fromAddress;
                }
            };
            members = LoadFolderRoster(*folder, keepDuplicates, senderOf);
        }
        break;
    }
    std::vector<store::ListRow> rows;
    rows.reserve(members.size());
    for (const RosterMember& member : members)
        rows.push_back(RosterListRow(member));
    roster->rows.Clear();
    roster->rows.AppendAll(std::move(rows));
}

void BroadcastPage::OnSelchangeRosterCombo() {
    if (!PageShown())
        return;
    auto* combo = qobject_cast<QComboBox*>(m_port.Control(addressbook::kBcRosterCombo));
    // The keep-duplicates bit is read before loading, so the roster and the send box are loaded
    // under the same rule.
    const bool keep = (m_run.settings.broadcastFlags & kFlagKeepDuplicates) != 0;
    // An empty combo clears both lists and the box path, so a later save of the box writes
    // nothing.
    if (!combo || combo->count() == 0) {
        if (Roster())
            Roster()->rows.Clear();
        if (SendBox())
            SendBox()->rows.Clear();
        m_sendBoxPath.clear();
    } else {
        LoadRoster(keep);
        const RosterChoice choice = CurrentRoster();
        m_run.settings.lastBroadcastRoster = choice.name;
        // Each roster has its own send box file, and switching rosters reloads the box from that
        // file.
        m_sendBoxPath = GetSendBoxPath(m_run.dataFolder, choice, m_run.lists.folders());
        LoadSendBoxRows();
    }
    if (combo)
        combo->setToolTip(Q(RosterToolTip()));
    m_port.UpdateButtonBar();
    m_port.RefreshTreeCounts();
    UpdateBroadcastControls();
    if (m_rosterList)
        m_rosterList->setFocus();
}

// Only the roster is reloaded under the new rule; the send box keeps the rows it has until it is
// loaded again.
void BroadcastPage::OnUniqueCheck() {
    auto* box = qobject_cast<QCheckBox*>(m_port.Control(addressbook::kBcUnique));
    if (!box)
        return;
    if (box->isChecked())
        m_run.settings.broadcastFlags &= ~kFlagKeepDuplicates;
    else
        m_run.settings.broadcastFlags |= kFlagKeepDuplicates;
    LoadRoster((m_run.settings.broadcastFlags & kFlagKeepDuplicates) != 0);
    m_port.RefreshTreeCounts();
    UpdateBroadcastControls();
}

void BroadcastPage::OnHonorificCheck() {
    auto* box = qobject_cast<QCheckBox*>(m_port.Control(addressbook::kBcHonorific));
    if (!box)
        return;
    if (box->isChecked())
        m_run.settings.broadcastFlags |= kFlagHonorific;
    else
        m_run.settings.broadcastFlags &= ~kFlagHonorific;
    // Only the recipient line changes. It is drawn from the list last shown there, or from the
    // roster when no list has been shown yet (`m_lastList` is 0).
    ShowRosterSelection(m_lastList ? m_lastList : store::kBroadcastRosterListId);
}

void BroadcastPage::LoadSendBoxRows() {
    store::ListPane* box = SendBox();
    if (!box)
        return;
    box->rows.Clear();
    if (m_sendBoxPath.empty())
        return;
    // What an interrupted run noted applies first: its sent rows leave the box, and its unsure
    // rows too unless the user wants them sent again.
    std::error_code ec;
    // A journal left by an interrupted run is applied to the box file before the box is read. A
    // failure there is only reported, and the file is read as it stands.
    if (std::filesystem::exists(BroadcastJournalPath(m_sendBoxPath), ec) &&
        !ResumeBroadcastBox(m_sendBoxPath, AskAboutUnsureRows(*m_run.prompts)).ok)
        m_port.SetStatusLine("送信BOXを読み書きできません: " + m_sendBoxPath.string());
    AppendToSendBox(LoadSendBox(m_sendBoxPath, (m_run.settings.broadcastFlags & kFlagKeepDuplicates) != 0));
}

// Each row gets a fresh id from `m_nextRowId`, and ids are never reused while the page lives. With
// the counter at 10, three rows get 10, 11 and 12, and the next starts at 13. A run's worker names
// rows by these ids, so sorting or deleting on screen cannot confuse it.
void BroadcastPage::AppendToSendBox(const std::vector<BroadcastRow>& rows) {
    store::ListPane* box = SendBox();
    if (!box)
        return;
    std::vector<store::ListRow> added;
    added.reserve(rows.size());
    for (const BroadcastRow& row : rows) {
        store::ListRow listRow;
        listRow.AssignCells({row.address, row.name, "", ""});
        listRow.itemData = static_cast<int64_t>(m_nextRowId++);
        added.push_back(std::move(listRow));
    }
    box->rows.AppendAll(std::move(added));
}

// Gives the box in its on-screen order as address and name pairs; this is what SaveSendBoxRows
// writes.
std::vector<BroadcastRow> BroadcastPage::SendBoxRows() const {
    std::vector<BroadcastRow> rows;
    if (const store::ListPane* box = SendBox())
        for (int row = 0; row < box->rows.Count(); ++row)
            rows.push_back({std::string(box->rows.Cell(row, 0)), std::string(box->rows.Cell(row, 1))});
    return rows;
}

void BroadcastPage::SaveSendBoxRows() {
    if (m_sendBoxPath.empty())
        return;
    // A box that cannot be written keeps its rows on screen; the file stays as it was.
    if (!SaveSendBox(m_sendBoxPath, SendBoxRows()))
        m_port.SetStatusLine("送信BOXを保存できませんでした: " + m_sendBoxPath.string());
}

// Only while idle: selected roster rows go to the end of the box, and the box file is saved at
// once.
void BroadcastPage::OnAddSelectionToSendBox() {
    const store::ListPane* roster = Roster();
    if (!roster || m_state != BroadcastRunState::Idle)
        return;
    std::vector<BroadcastRow> rows;
    for (int row : Selected(store::kBroadcastRosterListId))
        rows.push_back({std::string(roster->rows.Cell(row, 0)), std::string(roster->rows.Cell(row, 1))});
    if (rows.empty())
        return;
    AppendToSendBox(rows);
    if (m_boxList)
        m_boxList->scrollToBottom();
    SaveSendBoxRows();
    UpdateBroadcastControls();
}

// Replaces the whole box with the roster. A box that still has rows is only cleared after the user
// confirms.
void BroadcastPage::OnAddRosterToSendBox() {
    const store::ListPane* roster = Roster();
    store::ListPane* box = SendBox();
    if (!roster || !box || m_state != BroadcastRunState::Idle)
        return;
    if (box->rows.Count() > 0 &&
        !m_run.prompts->AskOkCancel("送信BOXに未送信のメールがありますが、この情報を削除してもいいですか?"))
        return;
    box->rows.Clear();
    std::vector<BroadcastRow> rows;
    for (int row = 0; row < roster->rows.Count(); ++row)
        rows.push_back({std::string(roster->rows.Cell(row, 0)), std::string(roster->rows.Cell(row, 1))});
    AppendToSendBox(rows);
    SaveSendBoxRows();
    UpdateBroadcastControls();
}

// Only the request is recorded here: the state becomes StopRequested and the sender is told to
// stop, so the buttons show the request at once.
void BroadcastPage::OnStopBroadcast() {
    if (m_state == BroadcastRunState::Idle)
        return;
    m_state = BroadcastRunState::StopRequested;
    if (m_sender)
        m_sender->Stop();
    UpdateBroadcastControls();
}

// Refused under a run, on an empty box, or when the user cancels.
void BroadcastPage::OnClearSendBox() {
    store::ListPane* box = SendBox();
    if (!box || box->rows.Count() == 0 || m_state != BroadcastRunState::Idle)
        return;
    if (!m_run.prompts->AskOkCancel("送信保留されたアイテムを削除しますか？"))
        return;
    box->rows.Clear();
    SaveSendBoxRows();
    UpdateBroadcastControls();
}

void BroadcastPage::OnDeleteSendBoxItems() {
    store::ListPane* box = SendBox();
    if (!box)
        return;
    std::vector<int> rows = Selected(store::kBroadcastBoxListId);
    if (rows.empty())
        return;
    // Under a run the worker names rows by their ids and owns the box file: it is told which rows
    // went, and no position it holds can point at another row.
    std::sort(rows.rbegin(), rows.rend());
    // Rows go from the highest index down, so each removal leaves the lower indices on the same
    // rows: with rows 2 and 5 selected, 5 goes first and 2 is still row 2.
    std::vector<quint64> ids;
    for (int row : rows) {
        ids.push_back(static_cast<quint64>(box->rows.Row(row).itemData));
        box->rows.Remove(row);
    }
    // When idle, the page owns the box file and saves it; under a run, only the worker is told
    // which ids went.
    if (m_state != BroadcastRunState::Idle && m_sender)
        m_sender->Withdraw(ids);
    else
        SaveSendBoxRows();
    UpdateBroadcastControls();
}

// The spin value is kept within range, stored as the interval setting and mirrored in the text
// field.
void BroadcastPage::OnIntervalChanged(int value) {
    value = std::clamp(value, 0, kMaxBroadcastInterval);
    m_run.settings.broadcastIntervalSeconds = value;
    if (auto* edit = qobject_cast<QLineEdit*>(m_port.Control(addressbook::kBcInterval)))
        edit->setText(QString::number(value));
}

// The first selected row's name (column 1) and address (column 0) make up the recipient line, with
// the honorific when its bit is set. The list is remembered so the honorific box can redraw the
// line from it.
void BroadcastPage::ShowRosterSelection(int listId) {
    const store::ListPane* pane = m_port.FindList(listId);
    auto* field = qobject_cast<QLineEdit*>(m_port.Control(addressbook::kBcRecipient));
    if (!pane || !field)
        return;
    const std::vector<int> rows = Selected(listId);
    if (!rows.empty()) {
        const int row = rows.front();
        field->setText(Q(RecipientLine(pane->rows.Cell(row, 1), pane->rows.Cell(row, 0),
                                       (m_run.settings.broadcastFlags & kFlagHonorific) != 0)));
        m_lastList = listId;
    }
    UpdateBroadcastControls();
}

void BroadcastPage::OnColumnclickBroadcastList(int listId, int column) {
    store::CColorList* list = listId == store::kBroadcastBoxListId ? m_boxList : m_rosterList;
    if (!list)
        return;
    store::ListPane& pane = list->pane();
    // The same column again turns the order round; another column starts ascending. Rows go by
    // their address (then name) whichever column was clicked.
    const bool ascending = pane.settings.sortColumn == column ? pane.settings.sortDirection == 0 : true;
    pane.settings.sortColumn = column;
    pane.settings.sortDirection = ascending ? 1 : 0;
    const std::vector<int> selected = Selected(listId);
    // The first selected row is remembered by its item data, not its position, so it can be
    // selected again after the reorder.
    const int64_t keep = selected.empty() ? -1 : pane.rows.Row(selected.front()).itemData;
    std::vector<int> order(static_cast<size_t>(pane.rows.Count()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    const auto rowAt = [&pane](int row) {
        return BroadcastRow{std::string(pane.rows.Cell(row, 0)), std::string(pane.rows.Cell(row, 1))};
    };
    // A stable sort keeps rows that compare equal in their previous order. Each comparison copies
    // both rows' cells.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return CompareBroadcastRows(rowAt(a), rowAt(b), ascending); });
    pane.rows.Reorder(order);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    for (int row = 0; keep >= 0 && row < pane.rows.Count(); ++row)
        if (pane.rows.Row(row).itemData == keep)
            list->SelectSingleRow(row);
}

// Counts of the page's state go to addressbook::UpdateBroadcastControls, which decides the
// enablement; this method only applies the result. Captions change only when that result asks for
// it.
void BroadcastPage::UpdateBroadcastControls() {
    if (!PageShown())
        return;
    BroadcastPageCounts counts;
    counts.state = m_state;
    counts.rosterRows = Roster() ? Roster()->rows.Count() : 0;
    counts.sendBoxRows = SendBox() ? SendBox()->rows.Count() : 0;
    counts.rosterRowSelected = !Selected(store::kBroadcastRosterListId).empty();
    if (auto* body = qobject_cast<QComboBox*>(m_port.Control(addressbook::kBcBodyCombo)))
        counts.bodyItems = body->count();
    const BroadcastControlState state = addressbook::UpdateBroadcastControls(counts);
    const auto enable = [this](int id, bool on) {
        if (QWidget* control = m_port.Control(id))
            control->setEnabled(on);
    };
    enable(addressbook::kBcSendBox, state.send);
    enable(addressbook::kBcCopyRoster, state.copyRoster);
    enable(addressbook::kBcCopySelection, state.copySelection);
    enable(addressbook::kBcClearBox, state.clear);
    enable(addressbook::kBcStop, state.stop);
    enable(addressbook::kBcDeleteBody, state.deleteBody);
    enable(addressbook::kBcChangeBody, state.changeBody);
    if (state.setCaptions) {
        m_port.SetControlText(addressbook::kBcRosterLabel, state.rosterCaption);
        m_port.SetControlText(addressbook::kBcSendBoxLabel, state.sendBoxCaption);
    }
    // Under a run the button bar rests; the run's end gives it back its own rules.
    if (state.mainBarDisabled)
        for (const mainwnd::BarButton& button : mainwnd::ButtonTable())
            enable(button.command, false);
}

} // namespace addressbook
