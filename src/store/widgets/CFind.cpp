/*
 * Builds the non-modal search dialog and runs searches of the program's folders, or of backup
 * months, as a background job. OnOK checks the word and either cancels a running search or calls
 * StartSearch. StartSearch builds the request and matcher, then hands the job a worker that takes
 * each list and backup month through the window thread and posts status, progress and each hit
 * back to it. Hits collect in m_hits, and every row stores its index there for ShowHit. Finished
 * resets the controls and adds the word to the history, which SaveHistory writes when the dialog
 * is closed.
 */
#include "store/widgets/CFind.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/DataFolder.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/DialogLook.h"
#include "frame/widgets/Utf8Strings.h"
#include "store/ListIds.h"
#include "store/MailState.h"

namespace store {

namespace {

// The start button swaps between these two texts; both keep the same &S shortcut.
const QString kStartText = QStringLiteral("検索開始(&S)");
const QString kStopText = QStringLiteral("検索中止(&S)");

using frame::Q;

// The hit list's columns: title and width (the text column takes the rest).
struct HitColumn {
    const char* title;
    int width;
};
// A width of -1 sets no width, 0 hides the column, and a positive width is set as given; e.g. the
// folder column starts 200 wide and FileName is hidden.
constexpr HitColumn kHitColumns[] = {{"発見ﾌｫﾙﾀﾞ", 200}, {"場所", 70},  {"発見文字列", -1},
                                     {"FileName", 0},    {"ListId", 0}, {"Offset", 0},
                                     {"iItem", 0},       {"Line", 0},   {"Kind", 0}};

// The word combo tells the main window while its history list is dropped down.
class HistoryCombo : public QComboBox {
public:
    // m_dropped is the run context's comboDropped flag; it reads 1 only while the history popup is
    // open.
    HistoryCombo(std::atomic<int>& dropped, QWidget* parent) : QComboBox(parent), m_dropped(dropped) {}
    void showPopup() override {
        m_dropped = 1;
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        // The flag is cleared after the base has hidden the popup, so it stays set through the
        // whole closing.
        m_dropped = 0;
    }

private:
    std::atomic<int>& m_dropped;
};

// Gives a widget its object name and accessible name and returns it, so the call can wrap the new
// expression.
template <typename Widget> Widget* Named(Widget* widget, const char* objectName, const QString& accessible) {
    widget->setObjectName(objectName);
    widget->setAccessibleName(accessible);
    return widget;
}

} // namespace

CFind::CFind(frame::RunContext& run, Host host, bool backupList, const std::string& initialWord,
             QWidget* parent)
    : QDialog(parent), m_run(run), m_host(std::move(host)), m_backupList(backupList) {
    setObjectName("findDialog");
    setModal(false);
    // Build must come before LoadHistory, which fills the combo and the check boxes that Build
    // creates.
    Build(backupList);
    LoadHistory();
    // The given word replaces whatever LoadHistory has already put into the edit.
    if (!initialWord.empty())
        m_wordCombo->setEditText(Q(initialWord));
    m_wordCombo->setFocus();
}

CFind::~CFind() {
    // The job's callbacks use this dialog's members, so the job is stopped before those members
    // are destroyed.
    m_job.Stop();
}

void CFind::Build(bool backupList) {
    setWindowTitle(backupList ? QStringLiteral("バックアップフォルダの検索")
                              : QStringLiteral("全てのﾌｫﾙﾀﾞから検索"));
    frame::ApplyDialogColors(this, m_run.settings.colorStyle);

    m_wordCombo = Named(new HistoryCombo(m_run.flags.comboDropped, this), "wordCombo",
                        QStringLiteral("検索する文字列"));
    m_wordCombo->setEditable(true);
    frame::NameInnerParts(m_wordCombo);
    m_wordCombo->setInsertPolicy(QComboBox::NoInsert);
    m_wordCombo->setMinimumWidth(300);
    m_startButton = Named(new QPushButton(kStartText, this), "startButton", QStringLiteral("検索開始"));
    m_startButton->setDefault(true);
    m_startButton->setAutoDefault(true);
    m_containsRadio = Named(new QRadioButton(QStringLiteral("を含む項目を検索します(&I)"), this),
                            "containsRadio", QStringLiteral("を含む項目を検索します"));
    m_exactRadio = Named(new QRadioButton(QStringLiteral("と一致する項目を検索します(&A)"), this),
                         "exactRadio", QStringLiteral("と一致する項目を検索します"));
    m_containsRadio->setChecked(true);
    m_caseCheck = Named(new QCheckBox(QStringLiteral("大文字と小文字を区別する(&L)"), this), "caseCheck",
                        QStringLiteral("大文字と小文字を区別する"));
    m_backupCheck = Named(new QCheckBox(QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾌｫﾙﾀﾞも検索対象にする(&B)"), this),
                          "backupCheck", QStringLiteral("バックアップフォルダも検索対象にする"));
    // Backups can be added only while the backup tree is shown; the backup window searches them
    // anyway, so it hides the box.
    m_backupCheck->setEnabled(m_host.backupTreeShown);
    m_backupCheck->setVisible(!backupList);
    m_resultCaption =
        Named(new QLabel(QStringLiteral("検索結果(ﾀﾞﾌﾞﾙｸﾘｯｸでﾌｧｲﾙが開けます)"), this), "resultCaption",
              QStringLiteral("検索結果（ダブルクリックでファイルが開けます）"));
    m_resultCaption->hide();
    m_progress = Named(new QProgressBar(this), "searchProgress", QStringLiteral("検索の進み具合"));
    m_progress->setRange(0, 100);
    m_progress->hide();
    m_status = Named(new QLabel(this), "searchStatus", QStringLiteral("検索の状態"));
    m_hitList = Named(new QTreeWidget(this), "hitList", QStringLiteral("検索結果"));
    m_hitList->setRootIsDecorated(false);
    m_hitList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_hitList->setColumnCount(static_cast<int>(std::size(kHitColumns)));
    QStringList titles;
    for (const HitColumn& column : kHitColumns)
        titles << QString::fromUtf8(column.title);
    m_hitList->setHeaderLabels(titles);
    for (int i = 0; i < static_cast<int>(std::size(kHitColumns)); ++i) {
        if (kHitColumns[i].width == 0)
            m_hitList->setColumnHidden(i, true);
        else if (kHitColumns[i].width > 0)
            m_hitList->setColumnWidth(i, kHitColumns[i].width);
    }
    m_hitList->header()->setSectionsClickable(true);
    m_hitList->setMinimumHeight(200);

    auto* layout = new QVBoxLayout(this);
    auto* wordRow = new QHBoxLayout;
    wordRow->addWidget(m_wordCombo, 1);
    wordRow->addWidget(m_startButton);
    layout->addLayout(wordRow);
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_containsRadio);
    modes->addWidget(m_exactRadio);
    modes->addWidget(m_caseCheck);
    layout->addLayout(modes);
    layout->addWidget(m_backupCheck);
    // Only the backup window has a month range; StartSearch reads the month boxes only when they
    // are set.
    if (backupList) {
        m_firstMonth = Named(new QComboBox(this), "firstMonth", QStringLiteral("検索範囲の最初の月"));
        m_lastMonth = Named(new QComboBox(this), "lastMonth", QStringLiteral("検索範囲の最後の月"));
        auto* range = new QHBoxLayout;
        auto* from = Named(new QLabel(QStringLiteral("から"), this), "fromLabel", QStringLiteral("から"));
        auto* to = Named(new QLabel(QStringLiteral("までの範囲での検索"), this), "toLabel",
                         QStringLiteral("までの範囲での検索"));
        range->addWidget(m_firstMonth);
        range->addWidget(from);
        range->addWidget(m_lastMonth);
        range->addWidget(to);
        range->addStretch(1);
        layout->addLayout(range);
        FillMonthRange();
    }
    layout->addWidget(m_resultCaption);
    layout->addWidget(m_progress);
    layout->addWidget(m_hitList, 1);
    layout->addWidget(m_status);
    // The window opens collapsed to the word and its options; a search opens the hits.
    m_hitList->hide();
    m_status->hide();

    connect(m_startButton, &QPushButton::clicked, this, &CFind::OnOK);
    // Each row's UserRole holds its index in m_hits; a single click shows the hit, and a double
    // click also brings the main window forward.
    connect(m_hitList, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ShowHit(item->data(0, Qt::UserRole).toInt(), false); });
    connect(m_hitList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { ShowHit(item->data(0, Qt::UserRole).toInt(), true); });
    connect(m_hitList->header(), &QHeaderView::sectionClicked, this, &CFind::SortByColumn);
}

void CFind::FillMonthRange() {
    // The 0 entries are the same 0 that FillMonthRange itself passes for both bounds when it lists
    // the months.
    m_firstMonth->addItem(QStringLiteral("最初"), 0);
    m_lastMonth->addItem(QStringLiteral("最後"), 0);
    for (const BackupMonthRef& month : BackupMonthsInRange(m_run.lists.paths().backupFolder, 0, 0)) {
        const QString text = Q(month.yearText) + QString::asprintf("%02d月", month.month);
        // A month's data is year × 100 + month, so months compare as plain numbers; e.g. month 3
        // of year 12 is 1203.
        m_firstMonth->addItem(text, month.year * 100 + month.month);
        m_lastMonth->addItem(text, month.year * 100 + month.month);
    }
}

void CFind::LoadHistory() {
    m_history = LoadSearchHistory(common::MailRoot(m_run.dataFolder) / kSearchHistoryFileName);
    for (const std::string& word : m_history.words)
        m_wordCombo->addItem(Q(word));
    m_caseCheck->setChecked(m_history.caseSensitive);
    m_exactRadio->setChecked(m_history.exact);
    m_containsRadio->setChecked(!m_history.exact);
    // A last-word index of -1 leaves no item chosen and the edit blank; otherwise that history
    // entry shows in the edit.
    const int last = m_history.LastWordIndex();
    m_wordCombo->setCurrentIndex(last);
    if (last < 0)
        m_wordCombo->setEditText({});
}

void CFind::SaveHistory() {
    // Only the last word and the two choices are set here; new words enter through m_history.Add
    // in Finished.
    m_history.lastWord = m_wordCombo->currentText().toStdString();
    m_history.caseSensitive = m_caseCheck->isChecked();
    m_history.exact = m_exactRadio->isChecked();
    SaveSearchHistory(common::MailRoot(m_run.dataFolder) / kSearchHistoryFileName, m_history);
}

void CFind::OnOK() {
    const std::string word = m_wordCombo->currentText().toStdString();
    if (word.empty()) {
        m_run.prompts->ShowMessage("検索キーを指定してください", frame::MessageIcon::Warning);
        return;
    }
    // The hits open before the running check, so a press that stops a search also leaves them
    // showing.
    Expand();
    if (m_host.viewKind != kViewAddressList)
        m_resultCaption->show();
    if (m_job.IsRunning()) {
        // While a search runs, the button acts as stop; m_stopRequested makes Finished report a
        // cancel even if the worker's outcome says it ran to its end.
        m_stopRequested = true;
        m_job.Cancel();
        return;
    }
    StartSearch(word);
}

void CFind::Expand() {
    if (!m_hitList->isHidden())
        return;
    m_hitList->show();
    m_status->show();
    // The full height: the hits get the room they ask for.
    resize(width(), std::max(height(), sizeHint().height()));
}

void CFind::StartSearch(const std::string& word) {
    SearchRequest request;
    request.word = word;
    request.mode = m_exactRadio->isChecked() ? SearchMode::kExact : SearchMode::kContains;
    request.caseSensitive = m_caseCheck->isChecked();
    // An empty matcher means the word cannot be searched in this mode; the old matcher and hits
    // stay as they were.
    std::optional<SearchMatcher> matcher = SearchMatcher::Make(word, request.mode, request.caseSensitive);
    if (!matcher) {
        m_run.prompts->ShowMessage("検索文字列に誤りがあります", frame::MessageIcon::Information);
        return;
    }
    // The matcher is kept after the search for ShowHit, which passes it along with each hit.
    m_matcher = std::move(matcher);
    request.secrets = &m_run.secrets;
    request.sendItems.mailRoot = common::MailRoot(m_run.dataFolder);
    request.sendItems.dataFolder = m_run.dataFolder;

    SearchScope scope = m_host.scope;
    scope.backupOnly = m_backupList;
    // The backup window always searches backups; elsewhere they are searched only when the box is
    // both enabled and ticked, so a box left ticked while the tree is hidden adds nothing.
    const bool backups = m_backupList || (m_backupCheck->isEnabled() && m_backupCheck->isChecked());
    const std::vector<SearchListRef> order = SearchListOrder(m_run.lists, scope);
    if (backups) {
        // Outside the backup window there are no month boxes, and both bounds are 0, as in
        // FillMonthRange.
        const int first = m_firstMonth ? m_firstMonth->currentData().toInt() : 0;
        const int last = m_lastMonth ? m_lastMonth->currentData().toInt() : 0;
        request.backupMonths = BackupMonthsInRange(m_run.lists.paths().backupFolder, first, last);
    }

    if (m_host.searchStarting)
        m_host.searchStarting();
    // Old hits go before the worker posts new ones, since each row's data indexes m_hits from 0.
    m_hits.clear();
    m_hitList->clear();
    m_progress->setValue(0);
    m_progress->show();
    m_startButton->setText(kStopText);
    m_stopRequested = false;

    frame::RunContext& run = m_run;
    const bool started = m_job.Start(
        *this,
        [this, &run, request = std::move(request), order](platform::BackgroundJob::Context& context) mutable {
            // The panes belong to the window's thread: each list is copied there as the search
            // reaches it, and a backup month is loaded there too.
            for (const SearchListRef& ref : order) {
                // Each list is taken only when the search reaches it: the entry asks the window
                // thread to run TakeSearchList and returns that result to the worker.
                request.laterLists.push_back([&context, &run, ref] {
                    return context.Ask(
                        [&run, ref] { return TakeSearchList(run.lists, run.settings.accounts, ref); });
                });
            }
            request.loadBackupMonth = [&context, &run](const BackupMonthRef& month) {
                return context.Ask([&run, month] {
                    return LoadBackupMonthSnapshot(run.lists, run.settings.accounts, month);
                });
            };
            SearchProgress progress;
            progress.listBegins = [this, &context](const std::string& label) {
                // Status, progress and hits are only sent with Post: they touch widgets and
                // m_hits, which belong to the window thread.
                context.Post([this, label] { m_status->setText(Q(label + " を検索中...")); });
            };
            progress.progress = [this, &context](int percent) {
                context.Post([this, percent] { m_progress->setValue(percent); });
            };
            progress.hitFound = [this, &context](const SearchHit& hit) {
                context.Post([this, hit] {
                    // m_hits grows only on the window thread, so the new row's index is size − 1
                    // and earlier rows keep theirs.
                    m_hits.push_back(hit);
                    AddHitRow(m_hits.back());
                });
            };
            SearchOutcome outcome = RunMailSearch(request, progress, context.CancelToken());
            outcome.hits.clear(); // they came one by one
            return outcome;
        },
        [this, word](SearchOutcome outcome) { Finished(outcome, word); });
    if (!started)
        m_startButton->setText(kStartText);
}

void CFind::Finished(const SearchOutcome& outcome, const std::string& word) {
    m_status->clear();
    // A cancel from the worker or a press of stop both count as cancelled, and then the word is
    // not added to the history.
    if (outcome.stopped || m_stopRequested) {
        m_run.prompts->ShowMessage("検索がｷｬﾝｾﾙされました", frame::MessageIcon::Information);
    } else {
        m_progress->setValue(100);
        m_run.prompts->ShowMessage("検索が終了しました", frame::MessageIcon::Information);
        // Qt::MatchFixedString compares without letter case, as the history does.
        if (m_wordCombo->findText(Q(word), Qt::MatchFixedString) < 0)
            m_wordCombo->insertItem(0, Q(word));
        // The word joins the history only after a full search; the history is written when the
        // dialog closes, through SaveHistory.
        m_history.Add(word);
    }
    m_progress->hide();
    m_startButton->setText(kStartText);
    m_stopRequested = false;
}

void CFind::AddHitRow(const SearchHit& hit) {
    auto* item = new QTreeWidgetItem(m_hitList);
    for (int column = 0; column < static_cast<int>(std::size(kHitColumns)); ++column)
        item->setText(column, Q(SearchHitColumnText(hit, column)));
    // hit is an element of m_hits, so the pointer difference is its index; e.g. the third hit
    // stores 2.
    item->setData(0, Qt::UserRole, static_cast<int>(&hit - m_hits.data()));
}

void CFind::RefillHitRows() {
    m_hitList->clear();
    for (const SearchHit& hit : m_hits)
        AddHitRow(hit);
}

void CFind::SortByColumn(int column) {
    // Sorting during a search would move hits away from the indexes already stored in rows while
    // hitFound keeps appending.
    if (m_job.IsRunning())
        return;
    // A second click on the same column flips the order, and another column starts ascending; e.g.
    // clicks on 2, 2, 1 give ascending, descending, ascending.
    m_sortAscending = column == m_sortColumn ? !m_sortAscending : true;
    m_sortColumn = column;
    SortSearchHits(m_hits, column, m_sortAscending);
    // Rows are rebuilt because each one stores its position in m_hits, which sorting has changed.
    RefillHitRows();
}

void CFind::ShowHit(int index, bool bringMainWindowForward) {
    // The index comes from a row's data; a hit needs the matcher of its search, so nothing shows
    // before a search has run.
    if (!m_host.showHit || !m_matcher || index < 0 || index >= static_cast<int>(m_hits.size()))
        return;
    m_host.showHit(m_hits[static_cast<std::size_t>(index)], *m_matcher);
    // A double click means to read the hit: the main window comes over the search window, which
    // stays open behind it for the next hit.
    if (bringMainWindowForward && parentWidget()) {
        QWidget* main = parentWidget()->window();
        main->raise();
        main->activateWindow();
    }
}

void CFind::reject() {
    // Closing while a search runs only cancels it; the window stays open until the next close,
    // which saves the history first.
    if (m_job.IsRunning()) {
        m_stopRequested = true;
        m_job.Cancel();
        return;
    }
    SaveHistory();
    QDialog::reject();
}

} // namespace store
