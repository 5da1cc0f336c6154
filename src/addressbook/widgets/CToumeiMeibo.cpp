/*
 * Runs the address-list dialog. It builds two CColorList views over its own ListPane members: the
 * address list, refilled from the main window's address pane and narrowed by keys typed in bursts,
 * and a member list that opens when the first chosen address row names an existing group list
 * file. Buttons and context-menu items dispatch through m_commands, and a double click calls
 * OnNewMail directly. Each of these ends in ComposeToSelection or OnCopyAddresses, which turn the
 * chosen rows of m_targetList into recipients. m_filling is set around every refill or reselection
 * the dialog makes, so the selectionChanged handler ignores them. Resizes and moves re-lay the
 * fixed-pixel layout and record the window rect for the caller.
 */
#include "addressbook/widgets/CToumeiMeibo.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "addressbook/AddressListRows.h"
#include "addressbook/AddressWindowRecipients.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/widgets/AddressBookPanes.h"
#include "common/DisplayItems.h"
#include "common/OptionBits.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/ListRebuildColumns.h"
#include "store/RowCompare.h"
#include "store/SortMarker.h"
#include "store/widgets/CColorList.h"

namespace addressbook {

namespace {

// The single-shot burst timer's interval. OnTypedKey tells m_typeAhead.Add whether the timer was
// still running when a key came, that is, whether the key fell within this many milliseconds of
// the previous one.
constexpr int kTypeAheadMs = 1000;
// Pixel sizes used by LayoutControls. The member list and group label take these heights only
// while the member pane is shown. kListTop leaves room for the button row at y = 2.
constexpr int kMemberPaneHeight = 152;
constexpr int kGroupLabelHeight = 22;
constexpr int kListTop = 32;

// With auto-default off, no button becomes the dialog's default when it takes focus, so Enter in a
// list does not press a button.
QPushButton* MakeButton(const QString& caption, const QString& accessibleName, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setAccessibleName(accessibleName);
    button->setAutoDefault(false);
    return button;
}

// A pane for the window's list: the main window's pane of that list id when it has one (columns,
// widths, colours, sort state), else the list id's own columns.
void PreparePane(frame::MainWindowPort& port, int listId, const char* emptyText, store::ListPane& pane) {
    // Copying the main window's pane keeps its columns, widths, colours and sort state; the
    // fallback builds the list id's default columns from an empty display catalogue.
    if (const store::ListPane* shown = port.FindList(listId))
        PreparePickerPane(*shown, pane);
    else {
        pane.InitForList(listId, common::DisplayItemCatalogue{});
        pane.dialogOwned = true;
    }
    pane.emptyText = emptyText;
}

// The sort column's header title carries the marker of its direction.
void MarkSortColumn(store::CColorList* list) {
    store::ListPane& pane = list->pane();
    std::vector<std::string> titles;
    for (const store::ListColumn& column : pane.columns.columns)
        titles.push_back(column.title);
    // SetSortMarker works on plain strings, so the titles are copied out, marked and written back.
    // 0 is passed for an ascending pane and 1 otherwise.
    store::SetSortMarker(titles, pane.sortColumn(), pane.sortAscending() ? 0 : 1);
    for (size_t column = 0; column < titles.size(); ++column)
        pane.columns.columns[column].title = titles[column];
    // The view learns of the changed titles only through this call.
    list->listModel()->HeadersChanged();
}

// The recipient column widened so the list's columns fill its width (it never narrows).
void StretchRecipientColumn(store::CColorList* list, int column) {
    store::ListPane& pane = list->pane();
    // ColumnOf yields a negative column when the pane lacks it, and then nothing is stretched. The
    // pane is restyled only when StretchListColumn reports that it changed a width.
    if (column >= 0 &&
        store::StretchListColumn(pane, column, pane.columns.Count() - 1, list->viewport()->width()))
        list->ApplyPaneLook();
}

} // namespace

const QString CToumeiMeibo::kCaption = QStringLiteral(
    "宛先リスト　　文字入力でアイテムを絞れます(BackSpaceで再読み込み、1秒以内の連続押しで絞込み)");
const char* const CToumeiMeibo::kNoRecipientText = "宛先が選択されていません";

bool HasSelectedMailItem(const frame::RunContext& run, frame::MainWindowPort& port) {
    // The view kind is checked first, so the main window's panes are not consulted outside a
    // received-mail view. The short-circuit also keeps SelectedRows from being asked about a list
    // that has no pane.
    if (!store::IsReceivedMailView(run.view.viewKind))
        return false;
    const int listId = port.GetCurrentListId();
    const store::ListPane* pane = port.FindList(listId);
    return pane && pane->rows.Count() > 0 && !port.SelectedRows(listId).empty();
}

CToumeiMeibo::CToumeiMeibo(frame::RunContext& run, frame::MainWindowPort& port, QWidget* parent)
    : QDialog(parent), m_run(run), m_port(port) {
    setObjectName(QStringLiteral("addressListWindow"));
    setSizeGripEnabled(true);
    // The member pane takes the group list's columns from the start, so opening a group later only
    // fills its rows.
    PreparePane(port, store::kAddressListId, "宛先リストがありません", m_addressPane);
    PreparePane(port, store::kGroupListId, "グループリストを選択していません", m_memberPane);

    // Each list shows a pane owned by this dialog, which is why the destructor deletes the lists
    // explicitly.
    m_addressList = new store::CColorList(m_addressPane, nullptr, this);
    m_addressList->setAccessibleName(QStringLiteral("宛先リスト"));
    m_memberList = new store::CColorList(m_memberPane, nullptr, this);
    m_memberList->setAccessibleName(QStringLiteral("グループリストのメンバー"));
    m_groupLabel = new QLabel(this); // read by its text: the group's name
    m_hint = new QLabel(QStringLiteral("文字入力でアイテムを絞れます"), this);
    m_hint->setAccessibleName(m_hint->text());

    m_close = MakeButton(QStringLiteral("閉じる(&Q)"), QStringLiteral("閉じる"), this);
    m_newMail = MakeButton(QStringLiteral("新規(&N)..."), QStringLiteral("新規"), this);
    m_forward = MakeButton(QStringLiteral("転送(&T)..."), QStringLiteral("転送"), this);
    m_redirect = MakeButton(QStringLiteral("回送(&F)..."), QStringLiteral("回送"), this);
    m_copy = MakeButton(QStringLiteral(" コピー(&C)"), QStringLiteral("コピー"), this);
    // Close rejects, so composeMode, recipientText and sendAccount keep their defaults for a
    // caller that checks the result.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // Registered commands run only through RunCommand, which both the buttons and the context menu
    // use.
    m_commands.Add(kCmdNewMail, "addressList", [this] { OnNewMail(); });
    m_commands.Add(kCmdForward, "addressList", [this] { OnForward(); });
    m_commands.Add(kCmdRedirect, "addressList", [this] { OnRedirect(); });
    m_commands.Add(kCmdCopy, "addressList", [this] { OnCopyAddresses(); });
    m_buttons = {
        {kCmdNewMail, m_newMail}, {kCmdForward, m_forward}, {kCmdRedirect, m_redirect}, {kCmdCopy, m_copy}};
    // Each button click carries its command id into the same dispatch the context menu uses.
    for (const auto& [command, shown] : m_buttons)
        connect(shown, &QPushButton::clicked, this, [this, command] { RunCommand(command); });
    // A forward or redirect of nothing is never offered.
    const bool mailChosen = HasSelectedMailItem(run, port);
    m_forward->setEnabled(mailChosen);
    m_redirect->setEnabled(mailChosen);

    // The list id is captured by value, so each handler knows which list raised it.
    for (int id : {kAddressList, kMemberList}) {
        store::CColorList* list = ListOf(id);
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, id] { OnUserSelection(id); });
        // A double click makes its list the target before composing, even when no selection change
        // preceded it.
        connect(list, &QAbstractItemView::doubleClicked, this, [this, id] {
            m_targetList = id;
            OnNewMail();
        });
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, id, list](const QPoint& at) { OnContextMenu(id, list->viewport()->mapToGlobal(at)); });
        // The viewport receives the mouse presses, so the filter on it lets eventFilter record
        // which list a left click hit.
        list->viewport()->installEventFilter(this);
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [this, id](int column) { OnColumnClick(id, column); });
        // The header marker starts from the sort state copied from the main window's pane.
        MarkSortColumn(list);
    }
    // A click on the row already chosen changes no selection but still decides the member pane.
    connect(m_addressList, &QAbstractItemView::clicked, this, [this] { OnClickGroupList(); });

    // An empty filter fills every row. selectionChanged is already connected here, but m_filling
    // keeps the fill from counting as a user selection.
    ApplyTypeAheadFilter();

    // Every key typed anywhere in the window goes to the typing burst first.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    m_typeTimer.setSingleShot(true);
    m_typeTimer.setInterval(kTypeAheadMs);

    setMinimumSize(420, 300);
    resize(640, 480);
    LayoutControls();
    setWindowTitle(kCaption);
    m_addressList->setFocus();
    // Set last, so StoreRect ignores any geometry change made while the dialog is being built.
    m_initialised = true;
}

CToumeiMeibo::~CToumeiMeibo() {
    // The lists show the panes, which go before the children do.
    delete m_addressList;
    delete m_memberList;
}

// The rect is kept even when it is not applied. For example, {100, 50, 740, 530} places the window
// at (100, 50) with size 640×480, while a rect whose right edge does not pass its left edge leaves
// the geometry alone.
void CToumeiMeibo::SetWindowRect(const common::StoredRect& rect) {
    m_rect = rect;
    const int width = rect[2] - rect[0];
    const int height = rect[3] - rect[1];
    if (width > 0 && height > 0)
        setGeometry(rect[0], rect[1], width, height);
}

store::CColorList* CToumeiMeibo::ListOf(int listControl) const {
    // Any id other than kMemberList, including an unknown one, yields the address list.
    return listControl == kMemberList ? m_memberList : m_addressList;
}

QPushButton* CToumeiMeibo::button(int command) const {
    const auto found = m_buttons.find(command);
    // A command that has no button of its own answers with the close button.
    return found == m_buttons.end() ? m_close : found->second;
}

// Between the guard flags, row changes are not taken as user selections. If the main window has no
// address pane, the list is emptied.
void CToumeiMeibo::ApplyTypeAheadFilter(std::string_view typed) {
    m_filling = true;
    if (const store::ListPane* shown = m_port.FindList(store::kAddressListId))
        FillPickerPane(*shown, m_addressPane, typed);
    else
        m_addressPane.rows.Clear();
    // Recomputed on every fill because memberPaneShown() also requires it. A filter that leaves no
    // group row therefore hides the member pane at the LayoutControls below, whatever
    // m_memberPaneShown says.
    m_hasGroupList = HasGroupListRow(m_addressPane);
    m_filling = false;
    LayoutControls();
}

std::vector<int> CToumeiMeibo::ChosenRows(int listControl) const {
    std::vector<int> rows;
    for (const QModelIndex& index : ListOf(listControl)->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // selectedRows reports rows in selection order. Sorting puts the topmost row at front() and
    // lets OnColumnClick binary-search the list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Only selections the user makes change the target. Only those in the address list re-decide the
// member pane.
void CToumeiMeibo::OnUserSelection(int listControl) {
    if (m_filling)
        return;
    m_targetList = listControl;
    if (listControl == kAddressList)
        OnClickGroupList();
}

void CToumeiMeibo::OnClickGroupList() {
    const std::vector<int> rows = ChosenRows(kAddressList);
    std::string path;
    if (!rows.empty()) {
        // Only the file-name part of the cell is joined to the address book folder, so a cell of
        // "sub/team.txt" resolves to the address book path plus "team.txt".
        const std::string_view fileName =
            m_addressPane.rows.Cell(rows.front(), m_addressPane.columns.fileColumn);
        if (!fileName.empty())
            path =
                (addressbook::AddressBookPath(m_run) / std::filesystem::path(fileName).filename()).string();
    }
    // No chosen row, an empty file cell, or a missing .txt file all close the pane and clear its
    // rows and label. The clearing runs under m_filling so it raises no user selection.
    if (path.empty() || !FileExistsWithTxtExt(path)) {
        m_filling = true;
        m_memberPane.rows.Clear();
        m_filling = false;
        m_shownGroup.clear();
        m_groupLabel->clear();
        SetMemberPaneShown(false);
        return;
    }
    // Choosing more rows after the open group fires this again. Returning here keeps the member
    // list's selection and scroll position.
    if (path == m_shownGroup && m_memberPaneShown)
        return; // more rows chosen after the group: its members stay as the user left them
    CAddressEntry group;
    group.path = path;
    ReadGroupList(group, addressbook::AddressDefaults(m_run));
    m_filling = true;
    FillGroupPane(m_memberPane, group.members);
    m_filling = false;
    m_shownGroup = path;
    m_groupLabel->setText(QString::fromStdString(GroupListName(path)));
    SetMemberPaneShown(true);
}

void CToumeiMeibo::SetMemberPaneShown(bool shown) {
    // An unchanged state skips the relayout.
    if (m_memberPaneShown == shown)
        return;
    m_memberPaneShown = shown;
    if (!shown && m_targetList == kMemberList)
        m_targetList = kAddressList; // a hidden list is chosen from no longer
    LayoutControls();
}

// mode is one of kModeNewMail, kModeForward and kModeRedirect, and it is stored for the caller
// only once recipients are found.
void CToumeiMeibo::ComposeToSelection(int mode) {
    // Forward and redirect act on the main window's chosen mail: without one they do nothing.
    if ((mode == kModeForward || mode == kModeRedirect) && !HasSelectedMailItem(m_run, m_port))
        return;
    // The member flag tells RecipientsOfRows the rows come from a group's member list rather than
    // the address list.
    const AddressWindowRecipients chosen =
        RecipientsOfRows(m_targetList == kMemberList ? m_memberPane : m_addressPane, ChosenRows(m_targetList),
                         m_targetList == kMemberList, addressbook::AddressBookPath(m_run),
                         addressbook::AddressDefaults(m_run));
    // With no recipient the dialog stays open after the message, so the user can choose again.
    if (chosen.to.empty()) {
        m_run.prompts->ShowMessage(kNoRecipientText, frame::MessageIcon::Information);
        return;
    }
    // The results are stored before accept(), so a caller reading them after exec() sees this
    // selection.
    m_composeMode = mode;
    m_recipientText = chosen.to;
    m_sendAccount = chosen.account;
    accept();
}

void CToumeiMeibo::OnCopyAddresses() {
    const AddressWindowRecipients chosen =
        RecipientsOfRows(m_targetList == kMemberList ? m_memberPane : m_addressPane, ChosenRows(m_targetList),
                         m_targetList == kMemberList, addressbook::AddressBookPath(m_run),
                         addressbook::AddressDefaults(m_run));
    // An empty selection leaves the clipboard as it was.
    if (!chosen.to.empty())
        QApplication::clipboard()->setText(QString::fromStdString(chosen.to));
}

void CToumeiMeibo::OnColumnClick(int listControl, int column) {
    store::CColorList* list = ListOf(listControl);
    store::ListPane& pane = list->pane();
    // A click outside the columns or on an empty list changes nothing, not even the marker.
    if (column < 0 || column >= pane.columns.Count() || pane.rows.Count() == 0)
        return;
    // A new column starts with direction 1. The same column takes its direction from the pane's
    // current sort state. The value is stored in settings.sortDirection, and SortRows gets it as
    // direction != 0.
    int direction = column == pane.sortColumn() ? (pane.sortAscending() ? 0 : 1) : 1;
    // On the address list's created-date column the option bits override the click. Oldest-first
    // is tested first, so it wins when both bits are set.
    if (listControl == kAddressList && pane.columns.ItemAt(column) == store::address::kCreated) {
        if (m_run.settings.optionsWord & common::kOptionDateOldestFirst)
            direction = 1;
        else if (m_run.settings.optionsWord & common::kOptionDateNewestFirst)
            direction = 0;
    }
    const std::vector<int> chosen = ChosenRows(listControl);
    m_filling = true;
    // Each row's item data is set to its index before the sort, so afterwards a row still carries
    // its old position. chosen holds old positions in ascending order; for example, chosen {0, 2}
    // reselects the rows whose item data is 0 or 2, wherever they now stand.
    for (int row = 0; row < pane.rows.Count(); ++row)
        pane.rows.SetItemData(row, row);
    store::SortRows(pane, column, direction != 0);
    // Only this dialog's pane settings change; the main window's pane keeps its own sort.
    pane.settings.sortColumn = column;
    pane.settings.sortDirection = direction;
    MarkSortColumn(list);
    // The chosen rows stay chosen where the sort took them, the first of them in view.
    QItemSelectionModel* selection = list->selectionModel();
    selection->clearSelection();
    int firstShown = -1;
    for (int row = 0; row < pane.rows.Count(); ++row) {
        if (!std::binary_search(chosen.begin(), chosen.end(), pane.rows.Row(row).itemData))
            continue;
        selection->select(list->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (firstShown < 0)
            firstShown = row;
    }
    // The flag covers the whole reselection, so clearing and selecting do not re-run
    // OnClickGroupList.
    m_filling = false;
    if (firstShown >= 0)
        list->scrollTo(list->model()->index(firstShown, 0));
}

void CToumeiMeibo::RunCommand(int command) {
    m_commands.Dispatch(command);
}

QMenu* CToumeiMeibo::MakeContextMenu(int listControl) {
    // An empty list or no chosen row gives no menu. The target is set only when a menu will be
    // shown.
    if (ListOf(listControl)->pane().rows.Count() == 0 || ChosenRows(listControl).empty())
        return nullptr;
    m_targetList = listControl;
    auto* menu = new QMenu(this);
    auto add = [menu](const QString& caption, int command) {
        QAction* action = menu->addAction(caption);
        // The command id rides in the action's data, and OnContextMenu reads it back.
        action->setData(command);
        return action;
    };
    add(QStringLiteral("新規にメールを作成する(&N)"), kCmdNewMail);
    // Forward and redirect are offered only in a received-mail view, and they are disabled when no
    // mail is chosen there.
    if (store::IsReceivedMailView(m_run.view.viewKind)) {
        const bool mailChosen = HasSelectedMailItem(m_run, m_port);
        add(QStringLiteral("メイン画面で選択しているアイテムを転送する(&F)"), kCmdForward)
            ->setEnabled(mailChosen);
        add(QStringLiteral("メイン画面で選択しているアイテムを回送する(&K)"), kCmdRedirect)
            ->setEnabled(mailChosen);
        menu->addSeparator();
    }
    add(QStringLiteral("メールアドレスをクリップボードにコピーする(&C)"), kCmdCopy);
    return menu;
}

void CToumeiMeibo::OnContextMenu(int listControl, const QPoint& at) {
    QMenu* menu = MakeContextMenu(listControl);
    if (!menu)
        return;
    // A set runMenu replaces exec(), so the menu can be answered without a popup.
    QAction* chosen = runMenu ? runMenu(*menu, at) : menu->exec(at);
    // A dismissed menu or a disabled item yields command 0, which runs nothing.
    const int command = chosen && chosen->isEnabled() ? chosen->data().toInt() : 0;
    menu->deleteLater();
    if (command)
        RunCommand(command);
}

bool CToumeiMeibo::OnTypedKey(QKeyEvent* key) {
    const bool backspace = key->key() == Qt::Key_Backspace;
    const std::optional<char> c = TypeAheadCharacter(key->text().toStdString());
    // Backspace is always taken. Other keys are taken only when TypeAheadCharacter yields a
    // character and no Ctrl, Alt or Meta is held, so accelerators such as Alt+N still reach the
    // buttons.
    if (!backspace && (!c || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))))
        return false;
    // The refill may drop or move the group row, so the member pane closes first.
    SetMemberPaneShown(false);
    if (backspace) {
        ApplyTypeAheadFilter();
        return true;
    }
    // Add gets whether the timer was still running, so a key within a second of the previous one
    // joins the burst. The timer restarts after each key.
    ApplyTypeAheadFilter(m_typeAhead.Add(*c, m_typeTimer.isActive()));
    m_typeTimer.start();
    return true;
}

bool CToumeiMeibo::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on every child, so a key taken as typing never reaches the focused widget.
    if (event->type() == QEvent::KeyPress && OnTypedKey(static_cast<QKeyEvent*>(event)))
        return true;
    // The target follows a left press even when the press changes no selection, for example on a
    // row already chosen.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_addressList->viewport())
            m_targetList = kAddressList;
        else if (watched == m_memberList->viewport())
            m_targetList = kMemberList;
    }
    return QDialog::eventFilter(watched, event);
}

// With a height of 480 and the pane shown, the list height is 480 - 22 - 152 - 37 = 269, so the
// address list runs from y 32 to 301. The label sits at 303 and the member list at 480 - 152 - 5 =
// 323, ending at 475. With the pane hidden, the list height is 443 and the member list is given
// zero height.
void CToumeiMeibo::LayoutControls() {
    const int w = width();
    const int h = height();
    const bool paneShown = memberPaneShown();
    const int pane = paneShown ? kMemberPaneHeight : 0;
    const int label = paneShown ? kGroupLabelHeight : 0;
    const int listHeight = h - label - pane - 37;
    m_addressList->setGeometry(2, kListTop, w - 4, listHeight);
    m_groupLabel->setGeometry(5, listHeight + 34, w - 4, 18);
    m_memberList->setGeometry(2, h - pane - 5, w - 4, pane);
    m_groupLabel->setVisible(paneShown);
    m_memberList->setVisible(paneShown);
    // The columns are stretched after the geometry is set, so the viewport widths they use are the
    // new ones.
    StretchRecipientColumn(m_addressList, m_addressPane.columns.ColumnOf(store::address::kRecipientName));
    StretchRecipientColumn(m_memberList, kGroupColumnRecipient);

    const QSize closeSize = m_close->sizeHint();
    m_close->setGeometry(w - 5 - closeSize.width(), 2, closeSize.width(), closeSize.height());
    int left = 2;
    // The buttons are placed left to right from x = 2 with a 2-pixel gap. The hint fills what is
    // left before the close button, and its width is clamped at zero.
    for (QPushButton* button : {m_newMail, m_forward, m_redirect, m_copy}) {
        const QSize size = button->sizeHint();
        button->setGeometry(left, 2, size.width(), size.height());
        left += size.width() + 2;
    }
    m_hint->setGeometry(left + 6, 2, std::max(0, w - 5 - closeSize.width() - left - 12), closeSize.height());
}

void CToumeiMeibo::StoreRect() {
    // Minimized or maximized geometry is not recorded, so the rect keeps the last normal placement
    // for the caller to restore.
    if (!m_initialised || isMinimized() || isMaximized())
        return;
    const QRect frame = geometry();
    // The rect is stored as left, top, right, bottom, with right and bottom computed as left +
    // width and top + height.
    m_rect = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void CToumeiMeibo::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (isMinimized() || isMaximized())
        return;
    LayoutControls();
    StoreRect();
}

void CToumeiMeibo::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    StoreRect();
}

} // namespace addressbook
