#pragma once
// The search window: a word, its mode and letter case, the backup switch or month range, and the
// hits of a search over every list as they come. The search runs as a background job on
// snapshots the window's thread takes; the window only shows and forwards.

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/BackgroundJob.h"
#include "store/MailSearch.h"
#include "store/SearchHistory.h"
#include "store/SearchLists.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace frame {
struct RunContext;
} // namespace frame

namespace store {

class CFind : public QDialog {
    Q_OBJECT
public:
    // What the window needs of the main window.
    struct Host {
        // Shows a hit of a search for `word` in the main window (a click on a hit row).
        std::function<void(const SearchHit& hit, const SearchMatcher& word)> showHit;
        // A search begins: the folder tree's backup group is collapsed (the search may load
        // backup months into the backup list).
        std::function<void()> searchStarting;
        bool backupTreeShown = true; // the folder tree shows the backup group
        SearchScope scope;           // the lists the tree shows
        int viewKind = 0;            // the view the window was opened from
    };

    // `backupList`: opened for the backup list (41000) with its month range.
    CFind(frame::RunContext& run, Host host, bool backupList, const std::string& initialWord,
          QWidget* parent = nullptr);
    ~CFind() override;

    bool running() const { return m_job.IsRunning(); }
    const std::vector<SearchHit>& hits() const { return m_hits; }

    // Button 1: starts a search, or asks the running one to stop.
    void OnOK();
    // Escape and close: while idle the history is saved and the window closes; while a search
    // runs it is only asked to stop.
    void reject() override;

    // Click on a column title: sort by it; again on the same column reverses.
    void SortByColumn(int column);

private:
    void Build(bool backupList);
    void FillMonthRange();
    void LoadHistory();
    void SaveHistory();
    // Opens the collapsed window to its full height with the hits.
    void Expand();
    void StartSearch(const std::string& word);
    void Finished(const SearchOutcome& outcome, const std::string& word);
    void AddHitRow(const SearchHit& hit);
    void RefillHitRows();
    // Shows the hit in the main window (a click); a double click also brings that window forward.
    void ShowHit(int index, bool bringMainWindowForward);

    frame::RunContext& m_run;
    Host m_host;
    bool m_backupList;
    SearchHistory m_history;
    std::vector<SearchHit> m_hits;
    std::optional<SearchMatcher> m_matcher; // the word of the hits shown
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    bool m_stopRequested = false;

    QPushButton* m_startButton = nullptr;
    QCheckBox* m_backupCheck = nullptr;
    QComboBox* m_wordCombo = nullptr;
    QRadioButton* m_containsRadio = nullptr;
    QRadioButton* m_exactRadio = nullptr;
    QCheckBox* m_caseCheck = nullptr;
    QLabel* m_resultCaption = nullptr;
    QProgressBar* m_progress = nullptr;
    QTreeWidget* m_hitList = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_firstMonth = nullptr;
    QComboBox* m_lastMonth = nullptr;
    platform::BackgroundJob m_job; // last: stopped first
};

} // namespace store
