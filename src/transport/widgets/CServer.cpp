/*
 * Runs the server operations dialog, which lists the mail waiting on one POP server or on all of
 * them and lets the user delete, view and hold entries. The dialog owns a ServerOperations object,
 * which keeps the rows, and a Host, which passes that object's questions and reports back to the
 * dialog's thread. Listing and header fetching run on a background worker started by StartWorker;
 * while it runs, the list button, Esc and the close box set the cancel state instead. Row changes
 * are merged into one queued FillRows, which rebuilds the tree and keeps the selection by row
 * number.
 */
#include "transport/widgets/CServer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "common/DataFolder.h"
#include "common/MailDate.h"
#include "common/OptionBits.h"
#include "frame/widgets/CConfirm.h"
#include "frame/widgets/MessageBox.h"
#include "frame/widgets/UiThreadCall.h"
#include "parser/LoadMailMode.h"
#include "parser/MailPage.h"
#include "parser/MailParser.h"
#include "reading/widgets/MailView.h"
#include "store/SortMarker.h"
#include "store/widgets/RowIcons.h"
#include "transport/widgets/CPopPass.h"

namespace fs = std::filesystem;

namespace transport {

namespace {

// A caption as assistive technology reads it: without its "(&R)" access key.
QString SpokenCaption(const QString& caption) {
    // For example, "ﾘｽﾄ取得(&R)" becomes "ﾘｽﾄ取得": the regex drops a parenthesised one-character
    // access key, then any remaining ampersand is removed.
    return QString(caption).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(u'&');
}

// Sets a button's caption and keeps the name read aloud in step with it.
void SetCaption(QPushButton* button, const QString& caption) {
    // The two are set together, so the caption that turns the list button into cancel during work
    // is also read aloud as cancel.
    button->setText(caption);
    button->setAccessibleName(SpokenCaption(caption));
}

// Indexes of the tree's columns. kColumnCount equals 11, the number of columns, and sizes the
// title list and the width table below.
enum Column {
    kColNumber = 0,
    kColAccount,
    kColServer,
    kColDate,
    kColAddress,
    kColName,
    kColSubject,
    kColSize,
    kColFile,
    kColFlags,
    kColUid,
    kColumnCount
};

// Per-row data kept in column 0: the server row number, which keeps the selection across rebuilds;
// the icon index, which sorts the first column; and the byte size, which gives numeric sorting.
constexpr int kRoleNumber = Qt::UserRole;
constexpr int kRoleImage = Qt::UserRole + 1;
constexpr int kRoleSize = Qt::UserRole + 2;
// Mail display mode of a text mail shown as a page (lines as HTML preview, link list).
constexpr int kTextPageMode = 0x1B;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A row that sorts by its column's kind: the image, the size, the list date, else text.
class ServerItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        // With no tree attached, the subject column's case-insensitive text order applies.
        const int column = treeWidget() ? treeWidget()->sortColumn() : kColSubject;
        switch (column) {
        case kColNumber:
            // The number column sorts by icon kind, not by the number shown.
            return data(0, kRoleImage).toInt() < other.data(0, kRoleImage).toInt();
        case kColSize:
            // Sorting uses the stored size, so rows shown as "---" (negative size) sort before
            // every known size.
            return data(0, kRoleSize).toLongLong() < other.data(0, kRoleSize).toLongLong();
        case kColDate:
            // Dates are compared as minutes from common::ListDateToMinutes rather than as text.
            return common::ListDateToMinutes(text(kColDate).toStdString()) <
                   common::ListDateToMinutes(other.text(kColDate).toStdString());
        default:
            return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
        }
    }
};

} // namespace

// The operations' questions and reports: from the worker, each goes to the dialog's thread.
class CServer::Host : public transport::ServerOperationsHost {
public:
    explicit Host(CServer& dialog) : m_dialog(dialog) {}

    // When this is emitted from the worker, Qt queues the connected QLabel::setText to the label's
    // thread.
    void SetStatusText(const std::string& text) override { emit m_dialog.statusChanged(Text(text)); }
    void ShowMessage(transport::MessageKind kind, const std::string& text) override {
        // Questions and messages go through frame::CallOnUiThread, and their result is handed back
        // to the calling operation.
        frame::CallOnUiThread(m_dialog, [&] { m_dialog.Message(Text(text), kind); });
    }
    bool AskToContinue(const std::string& text) override {
        return frame::CallOnUiThread(m_dialog, [&] { return m_dialog.askOkCancel(Text(text)); });
    }
    transport::PasswordAnswer AskPassword(const std::string& server) override {
        return frame::CallOnUiThread(m_dialog, [&] {
            transport::PasswordAnswer answer;
            // Without a screen, no prompt is built and the answer is an abort, as in
            // AskPopPassword.
            if (frame::IsHeadless()) {
                answer.choice = transport::PasswordAnswer::kAborted;
                return answer;
            }
            CPopPass prompt(&m_dialog);
            prompt.SetServerName(Text(server));
            if (prompt.exec() == QDialog::Accepted) {
                answer.choice = transport::PasswordAnswer::kConfirmed;
                answer.password = prompt.password().toStdString();
                answer.store = prompt.saveChoice();
            } else {
                // A rejected prompt maps to kAborted when aborted() reports it, otherwise to
                // kClosed. The corner flag is never set here.
                answer.choice = prompt.aborted() ? transport::PasswordAnswer::kAborted
                                                 : transport::PasswordAnswer::kClosed;
            }
            return answer;
        });
    }
    void StorePopPassword(int account, const std::string& password) override {
        // Without a storePassword callback in the context, a typed password is not stored.
        if (m_dialog.m_context.storePassword)
            frame::CallOnUiThread(m_dialog, [&] { m_dialog.m_context.storePassword(account, password); });
    }
    transport::ReceivedMailSnapshot TakeReceivedMailSnapshot(int account) override {
        // Without a snapshot callback, an empty snapshot is returned.
        return m_dialog.m_context.snapshot ? m_dialog.m_context.snapshot(account)
                                           : transport::ReceivedMailSnapshot{};
    }
    // This only emits a signal; the dialog's handler merges bursts of them into one queued
    // FillRows.
    void RowsChanged() override { emit m_dialog.rowsChanged(); }
    bool ConfirmDeleteNotReceived(int rowNumber) override {
        // Once the user ticks the check box in the confirmation, later unreceived rows in the same
        // delete go through without asking, because OnDelete clears m_deleteWithoutAsking before
        // each delete. The check state chosen also becomes the next default.
        if (m_dialog.m_deleteWithoutAsking)
            return true;
        int check = m_dialog.m_deleteCheckDefault;
        if (!m_dialog.confirm(QString::fromUtf8("%1 件目は未受信メールですが削除しますか?").arg(rowNumber),
                              check))
            return false;
        m_dialog.m_deleteWithoutAsking = check != 0;
        m_dialog.m_deleteCheckDefault = check;
        return true;
    }
    bool DeleteCancelled() override {
        // Without a receiveCancelled callback, a delete is never reported as cancelled.
        return m_dialog.m_context.receiveCancelled && m_dialog.m_context.receiveCancelled();
    }

private:
    CServer& m_dialog;
};

CServer::CServer(Context context, QWidget* parent) : QDialog(parent), m_context(std::move(context)) {
    setWindowTitle(QString::fromUtf8("サーバー操作"));
    setObjectName("CServer");
    // confirm, askOkCancel and message are stored callables, and every question and message in
    // this file goes through them.
    confirm = [this](const QString& question, int& check) {
        return frame::CConfirm::Ask(this, question, check);
    };
    askOkCancel = [this](const QString& question) { return frame::AskOkCancel(this, question); };
    message = [this](const QString& text, int kind) {
        // Information and warning map to their own icons; any other kind shows the critical icon.
        frame::ShowMessageBox(
            this, text,
            kind == static_cast<int>(transport::MessageKind::kInformation) ? frame::MessageIcon::Information
            : kind == static_cast<int>(transport::MessageKind::kWarning)   ? frame::MessageIcon::Warning
                                                                           : frame::MessageIcon::Critical);
    };

    auto button = [this](const char* caption, const char* name, const char* tip) {
        auto* b = new QPushButton(this);
        SetCaption(b, QString::fromUtf8(caption));
        b->setObjectName(name);
        b->setToolTip(QString::fromUtf8(tip));
        return b;
    };
    m_listButton = button("ﾘｽﾄ取得(&R)", "listButton", "サーバーからメールリストを読み込みます");
    m_selectAll = button("全て選択(&A)", "selectAllButton", "すべてのアイテムを選択します");
    m_delete = button("削除(&D)", "deleteButton", "選択したアイテムをサーバーから削除します");
    m_view = button("内容表示(&P)", "viewButton", "選択しているアイテムを表示します");
    m_hold = button("受信保留(&V)", "holdButton",
                    "選択しているアイテムの受信を一時保留と保留解除（トグル）します");
    // The normal caption is kept so that OnWorkerFinished can restore it after the button has
    // served as cancel.
    m_listCaption = m_listButton->text();

    auto* serverLabel = new QLabel(QString::fromUtf8("ｻｰﾊﾞｰ選択"), this);
    m_servers = new QComboBox(this);
    m_servers->setObjectName("serverCombo");
    m_servers->setAccessibleName(serverLabel->text());
    m_servers->setToolTip(QString::fromUtf8("リストを読み込むサーバーを選択します"));
    serverLabel->setBuddy(m_servers);
    // Only accounts with both an identity name and a POP server are offered, with slot + 1 as
    // their data, and the last entry, with data 0, means all servers. For example, slots 0 and 2
    // configured give data 1, 3, 0.
    for (int slot = 0; slot < common::kAccountCount; ++slot) {
        const common::CMailAccount& account = m_context.settings.accounts[static_cast<std::size_t>(slot)];
        if (!account.identName.empty() && !account.popServer.empty())
            m_servers->addItem(Text(account.identName), slot + 1);
    }
    m_servers->addItem(QString::fromUtf8("全ての有効なサーバー"), 0);

    m_list = new QTreeWidget(this);
    m_list->setObjectName("serverList");
    m_list->setAccessibleName(QString::fromUtf8("サーバーにあるメールリストの一覧です"));
    m_list->setToolTip(m_list->accessibleName());
    m_list->setColumnCount(kColumnCount);
    // Kept apart from the header so that OnSortChanged can rebuild the markers from the plain
    // titles each time.
    m_columnTitles = {QString::fromUtf8("I"),
                      "",
                      QString::fromUtf8("ｻｰﾊﾞｰ"),
                      QString::fromUtf8("送信日付"),
                      QString::fromUtf8("送信人ﾒｰﾙｱﾄﾞﾚｽ"),
                      QString::fromUtf8("送信人名"),
                      QString::fromUtf8("件名"),
                      QString::fromUtf8("ｻｲｽﾞ"),
                      QString::fromUtf8("ﾌｧｲﾙ名"),
                      "",
                      "str"};
    m_list->setHeaderLabels(m_columnTitles);
    m_list->setIconSize(QSize(16, 16));
    m_rowIcons = store::CreateRowIcons();
    // A width of 0 also hides the column, so account, file name, flags and uid stay hidden while
    // still holding data for each row.
    const int widths[kColumnCount] = {50, 0, 110, 120, 130, 90, 190, 60, 0, 0, 0};
    for (int column = 0; column < kColumnCount; ++column) {
        m_list->setColumnWidth(column, widths[column]);
        m_list->setColumnHidden(column, widths[column] == 0);
    }
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSortingEnabled(true);
    // The indicator is hidden because the sort marker is written into the header titles instead.
    m_list->header()->setSortIndicatorShown(false);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(kColSubject, QHeaderView::Stretch);

    m_atOpen = new QCheckBox(QString::fromUtf8("起動時にﾘｽﾄを取得する"), this);
    m_atOpen->setObjectName("listAtOpen");
    m_atOpen->setAccessibleName(m_atOpen->text());
    m_atOpen->setToolTip(QString::fromUtf8("起動時にサーバーからメールリストを読み込みます"));
    m_status = new QLabel(this);
    m_status->setObjectName("status");
    m_status->setAccessibleName(QString::fromUtf8("状態"));

    auto* top = new QHBoxLayout;
    for (QPushButton* b : {m_listButton, m_selectAll, m_delete, m_view, m_hold})
        top->addWidget(b);
    top->addStretch();
    top->addWidget(serverLabel);
    top->addWidget(m_servers);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_atOpen);
    bottom->addWidget(m_status, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 4, 2, 2);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    resize(760, 420);

    // m_host must exist before m_ops, which is given a reference to it.
    m_host = std::make_unique<Host>(*this);
    m_ops =
        std::make_unique<transport::ServerOperations>(*m_host, m_context.settings, m_context.typedPasswords);

    connect(this, &CServer::statusChanged, m_status, &QLabel::setText);
    // Several rowsChanged signals in a row queue only one FillRows; FillRows clears m_rowsPending
    // when it runs.
    connect(this, &CServer::rowsChanged, this, [this] {
        if (m_rowsPending)
            return;
        m_rowsPending = true;
        QTimer::singleShot(0, this, &CServer::FillRows);
    });
    connect(m_listButton, &QPushButton::clicked, this, &CServer::OnListButton);
    connect(m_selectAll, &QPushButton::clicked, m_list, &QTreeWidget::selectAll);
    connect(m_delete, &QPushButton::clicked, this, &CServer::OnDelete);
    connect(m_view, &QPushButton::clicked, this, &CServer::OnView);
    connect(m_hold, &QPushButton::clicked, this, &CServer::OnHold);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CServer::OnView);
    // Queued so the handler runs after the header's own sort has finished, and so that a forced
    // re-sort inside the handler reaches it as a later call.
    connect(m_list->header(), &QHeaderView::sortIndicatorChanged, this, &CServer::OnSortChanged,
            Qt::QueuedConnection);
    UpdateButtons();
}

CServer::~CServer() {
    // A worker still running is cancelled; its questions and its end no longer reach the dialog.
    m_ops->workerState() = transport::kServerCancel;
    // The order is cancel, stop, then remove the work files, so the files go only after Stop has
    // returned.
    m_worker.Stop();
    m_ops->RemoveWorkFiles();
}

void CServer::SetChosenServer(int index) {
    // The combo always holds at least the all-servers entry, so the clamp range is never empty,
    // and an index past the end picks that entry.
    m_chosenServer = std::clamp(index, 0, m_servers->count() - 1);
    m_servers->setCurrentIndex(m_chosenServer);
}

void CServer::SetListAtOpen(bool on) {
    m_listAtOpen = on;
    m_atOpen->setChecked(on);
}

void CServer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_listStarted makes the listing at open happen once per dialog, and the zero timer starts it
    // after the show event has returned.
    if (m_listAtOpen && !m_listStarted) {
        m_listStarted = true;
        QTimer::singleShot(0, this, &CServer::StartListing);
    }
}

void CServer::Remember() {
    // Copies the combo index and the check box back, so m_chosenServer and m_listAtOpen hold what
    // the user last chose.
    m_chosenServer = m_servers->currentIndex();
    m_listAtOpen = m_atOpen->isChecked();
}

void CServer::reject() {
    // While a worker runs, Esc and the cancel button stop it instead of closing.
    if (WorkerRunning()) {
        m_ops->workerState() = transport::kServerCancel;
        return;
    }
    Remember();
    QDialog::reject();
}

void CServer::closeEvent(QCloseEvent* event) {
    // Remember runs even when the close is refused because a worker is still running.
    Remember();
    if (WorkerRunning()) {
        m_ops->workerState() = transport::kServerCancel;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CServer::Message(const QString& text, transport::MessageKind kind) {
    message(text, static_cast<int>(kind));
}

void CServer::OnListButton() {
    if (WorkerRunning()) {
        // While work runs, the list button acts as the cancel button.
        m_status->setText(QString::fromUtf8("キャンセル処理中です..."));
        m_ops->workerState() = transport::kServerCancel;
        return;
    }
    StartListing();
}

void CServer::StartWorker(bool listing) {
    // Nothing starts while either WorkerRunning() or the worker object reports work in progress.
    if (WorkerRunning() || m_worker.IsRunning())
        return;
    m_ops->workerState() = transport::kServerRunning;
    SetCaption(m_listButton, QString::fromUtf8("ｷｬﾝｾﾙ(&R)"));
    m_delete->setEnabled(false);
    m_view->setEnabled(false);
    // Read on the dialog's thread before the job starts; the job uses only this copy.
    const int accountPlusOne = m_servers->currentData().toInt();
    m_worker.Start(
        *this,
        [this, listing, accountPlusOne](platform::BackgroundJob::Context&) {
            if (listing)
                m_ops->ListAccounts(accountPlusOne);
            else
                m_ops->FetchPendingHeaders();
        },
        [this, listing] { OnWorkerFinished(listing); });
}

void CServer::StartListing() {
    StartWorker(true);
}

void CServer::StartHeaderFetch() {
    StartWorker(false);
}

void CServer::OnSortChanged(int column, Qt::SortOrder order) {
    if (column == kColDate) {
        const uint32_t options = m_context.optionsWord;
        // Oldest first wins when both are set.
        const Qt::SortOrder fixed =
            (options & common::kOptionDateOldestFirst) ? Qt::AscendingOrder : Qt::DescendingOrder;
        // Example: with newest-first set alone, a click asking for ascending date order re-sorts
        // descending and returns. The sortIndicatorChanged that this re-sort emits brings a second
        // call, which passes and writes the markers. With neither option set, any order is kept.
        if ((options & (common::kOptionDateNewestFirst | common::kOptionDateOldestFirst)) && order != fixed) {
            m_list->sortByColumn(column, fixed);
            return;
        }
    }
    // The header shows the sort column and direction the way the mail lists do.
    std::vector<std::string> titles;
    // Fresh copies of the plain titles are taken each time, so only the current column carries a
    // marker.
    for (const QString& title : m_columnTitles)
        titles.push_back(title.toStdString());
    store::SetSortMarker(titles, column, order == Qt::AscendingOrder ? 1 : 0);
    for (int i = 0; i < static_cast<int>(titles.size()); ++i)
        m_list->headerItem()->setText(i, Text(titles[static_cast<std::size_t>(i)]));
    // The row selected first before the sort stays in sight.
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (!selected.isEmpty())
        m_list->scrollToItem(selected.front());
}

void CServer::OnWorkerFinished(bool listing) {
    // The idle state is set before UpdateButtons, which reads WorkerRunning().
    m_ops->workerState() = transport::kServerIdle;
    SetCaption(m_listButton, m_listCaption);
    FillRows();
    UpdateButtons();
    if (!listing)
        return;
    // Asked only after a listing. The header fetch that may follow finishes with listing false, so
    // the question is not repeated.
    const int pending = m_ops->CountPendingRows();
    if (pending > 0 &&
        askOkCancel(QString::fromUtf8("未受信のメールが%1件ありますが、情報を取得しますか？").arg(pending)))
        StartHeaderFetch();
}

void CServer::UpdateButtons() {
    const bool rows = m_list->topLevelItemCount() > 0;
    const bool idle = !WorkerRunning();
    // Select all and hold stay usable during work, while delete and view need the worker to be
    // idle.
    m_delete->setEnabled(rows && idle);
    m_selectAll->setEnabled(rows);
    m_view->setEnabled(rows && idle);
    m_hold->setEnabled(rows);
}

void CServer::FillRows() {
    m_rowsPending = false;
    // The selection is saved by row number because clear() deletes every item.
    std::set<int> selected;
    for (QTreeWidgetItem* item : m_list->selectedItems())
        selected.insert(item->data(0, kRoleNumber).toInt());
    const bool sorting = m_list->isSortingEnabled();
    // Sorting is off while rows are added, so each insert does not re-sort. Restoring the earlier
    // setting afterwards sorts the list once.
    m_list->setSortingEnabled(false);
    m_list->clear();
    for (const transport::ServerRow& row : m_ops->Rows()) {
        auto* item = new ServerItem;
        item->setText(kColNumber, QString::number(row.number));
        item->setTextAlignment(kColNumber, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(kColAccount, QString::number(row.account));
        item->setText(kColServer, Text(row.accountName));
        item->setText(kColDate, Text(row.date));
        item->setTextAlignment(kColDate, Qt::AlignCenter);
        item->setText(kColAddress, Text(row.address));
        item->setText(kColName, Text(row.senderName));
        item->setText(kColSubject, Text(row.subject));
        item->setText(kColSize, row.size < 0 ? QString("---") : QString::number(row.size));
        item->setTextAlignment(kColSize, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(kColFile, Text(row.filePath));
        item->setText(kColFlags, QString::number(row.flags));
        item->setText(kColUid, Text(row.uid));
        item->setData(0, kRoleNumber, row.number);
        item->setData(0, kRoleImage, row.image);
        // An image index outside the icon list leaves the row without an icon, but the index is
        // still stored for sorting.
        if (row.image >= 0 && row.image < static_cast<int>(m_rowIcons.size()))
            item->setIcon(kColNumber, m_rowIcons[static_cast<std::size_t>(row.image)]);
        item->setData(0, kRoleSize, static_cast<qlonglong>(row.size));
        m_list->addTopLevelItem(item);
        item->setSelected(selected.count(row.number) != 0);
    }
    m_list->setSortingEnabled(sorting);
    UpdateButtons();
}

void CServer::SyncSelection() {
    std::set<int> numbers;
    for (QTreeWidgetItem* item : m_list->selectedItems())
        numbers.insert(item->data(0, kRoleNumber).toInt());
    m_ops->SetSelected(numbers);
}

void CServer::OnDelete() {
    if (WorkerRunning() || m_list->topLevelItemCount() == 0)
        return;
    SyncSelection();
    // Starts past the last row, so it stays the row count when nothing is selected and otherwise
    // becomes the smallest visual index of a selected row.
    int firstRow = m_list->topLevelItemCount();
    for (QTreeWidgetItem* item : m_list->selectedItems())
        firstRow = std::min(firstRow, m_list->indexOfTopLevelItem(item));
    // Cleared for each delete, so a choice not to be asked again covers this delete only.
    m_deleteWithoutAsking = false;
    const bool deleted = m_ops->DeleteSelected();
    FillRows();
    if (!deleted) {
        // Nothing selected, or nothing selected still on its server. A delete the user cancelled
        // or the server refused has been answered already.
        if (!m_ops->DeleteStopped())
            Message(QString::fromUtf8("削除するアイテムを選択してください"),
                    transport::MessageKind::kWarning);
        return;
    }
    m_list->clearSelection();
    // Selects the row now at the first deleted position, clamped to the last row. Example: of five
    // rows, rows 2 and 3 are deleted and three remain, so index min(2, 2) = 2 is selected.
    if (const int count = m_list->topLevelItemCount(); count > 0)
        m_list->topLevelItem(std::min(firstRow, count - 1))->setSelected(true);
}

void CServer::OnView() {
    if (WorkerRunning())
        return;
    const QList<QTreeWidgetItem*> items = m_list->selectedItems();
    if (items.isEmpty())
        return;
    // Only the first selected row is shown, looked up by its number in a copy of the rows.
    const int number = items.front()->data(0, kRoleNumber).toInt();
    const std::vector<transport::ServerRow> rows = m_ops->Rows();
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.number == number; });
    if (row == rows.end())
        return;
    if (row->NotReceived() || row->filePath.empty()) {
        // The check box starts ticked, and keeping it ticked skips this question for the rest of
        // the dialog's life.
        if (!m_viewWithoutAsking) {
            int check = 1;
            if (!confirm(QString::fromUtf8("このメールは未受信です、受信して表示しますか?"), check))
                return;
            m_viewWithoutAsking = check != 0;
        }
        // The selection is narrowed to this one row before RetrieveForView, and an empty returned
        // path means nothing is shown.
        m_ops->SetSelected({number});
        const fs::path mail = m_ops->RetrieveForView();
        if (!mail.empty())
            ShowMailPage(mail, row->account);
        return;
    }
    ShowMailPage(row->filePath, row->account);
}

void CServer::ShowMailPage(const fs::path& mailFile, int /*account*/) {
    const fs::path& data = m_context.settings.dataFolder;
    const fs::path work = m_context.settings.workFolder;
    common::CMailHeader header;
    parser::MailParseRequest request;
    request.mode = parser::LMF_HEADERONLY;
    request.mailPath = mailFile.string();
    // The first pass reads only the header, to learn whether the mail has an HTML part.
    parser::LoadMailFile(request, header);
    // An HTML mail is shown as its HTML page only when the user chose HTML shown as HTML.
    const bool html = (header.flags & common::kHeaderHasHtml) != 0 &&
                      (m_context.optionsWord & common::kOptionHtmlAsHtml) != 0;
    common::CMailHeader full;
    // The request is reset before the full parse so that no header-only setting carries over.
    request = {};
    request.mailPath = mailFile.string();
    request.attfPath = parser::GetAttfFolderPath(data).string();
    // An HTML mail is written to Temps.htm in the work folder and its returned path becomes the
    // page shown; an empty return shows nothing.
    if (html) {
        request.mode = parser::LMF_HTMLPAGE;
        request.textPath = (work / "Temps.htm").string();
        const std::string page = parser::LoadMailFile(request, full);
        m_lastPage = page.empty() ? fs::path() : fs::path(page);
    } else {
        std::string text;
        request.mode = kTextPageMode;
        request.textOut = &text;
        parser::LoadMailFile(request, full);
        int counter = 0;
        // Text mails are rendered to an HTML page in the work folder through RenderTextMailAsHtml.
        m_lastPage = parser::RenderTextMailAsHtml(text, full, parser::PageContext{}, work, counter);
    }
    if (m_lastPage.empty())
        return;
    if (!m_viewer) {
        // One viewer is made on first use and then reused. Its links open through the desktop's
        // default handler, and it deletes itself when closed.
        m_viewer = new reading::MailView([](const QUrl& link) { QDesktopServices::openUrl(link); });
        m_viewer->setAttribute(Qt::WA_DeleteOnClose);
        m_viewer->setObjectName("serverMailView");
        m_viewer->setAccessibleName(QString::fromUtf8("メール表示"));
        m_viewer->resize(700, 520);
    }
    m_viewer->setWindowTitle(Text(full.subject));
    m_viewer->ShowPage(m_lastPage);
    m_viewer->show();
    m_viewer->raise();
}

void CServer::OnHold() {
    SyncSelection();
    bool held = false;
    // held reports whether the changed rows were put on hold or released, and it picks the message
    // below.
    const int changed = m_ops->ToggleHold(held);
    FillRows();
    if (changed == 0) {
        Message(QString::fromUtf8("選択している未受信のアイテムはありませんでした"),
                transport::MessageKind::kWarning);
        return;
    }
    Message((held ? QString::fromUtf8("%1 件のアイテムを受信保留しました")
                  : QString::fromUtf8("%1 件のアイテムを受信保留解除しました"))
                .arg(changed),
            transport::MessageKind::kInformation);
}

} // namespace transport
