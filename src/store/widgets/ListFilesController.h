#pragma once
// The lists' files: a changed list written a short while after its last change (and at once when
// the shown list changes), so that a run cut off loses no more than that; every list written at
// the end of a run. Each file is replaced whole, and nothing is written while a rebuild runs.

#include <QElapsedTimer>
#include <QTimer>

#include <vector>

#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"

class QStackedWidget;

namespace store {

struct ListPane;

class ListFilesController {
public:
    ListFilesController(frame::RunContext& run, frame::MainWindowPort& port);

    // Writes every list that has a list file.
    void SaveAllListFiles();
    // Every list control reports its row changes to the save timer; leaving a page of
    // `listStack` writes what waits to be written.
    void WatchListChanges(QStackedWidget* listStack);
    void OnListRowsChanged();
    // Writes the list file of every list changed since its last save (none while a rebuild runs);
    // the lists are written this long after their last change, and at once when the view changes.
    void SaveChangedListFiles();
    static constexpr int kListSaveDelayMs = 2000;
    const QTimer& listSaveTimer() const { return m_listSaveTimer; }

private:
    void OnListSaveTimer();
    bool IsShownPane(const ListPane& pane) const;
    std::vector<int> SelectedRowsOf(const ListPane& pane) const;

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    QTimer m_listSaveTimer;
    QElapsedTimer m_lastListChange; // since the last change of any list's rows
    bool m_watchingListChanges = false;
};

} // namespace store
