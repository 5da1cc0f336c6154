#pragma once
// The busy and run-state flags of a run. Workers and the user-interface thread set and poll them
// without locks, so each is atomic.

#include <atomic>

namespace frame {

struct RunFlags {
    std::atomic<int> listBusy{0}; // 1 a list operation runs; 2 it is asked to stop
    std::atomic<int> loadRowsExpected{0};
    std::atomic<int> loadRowsDone{0};
    std::atomic<int> sendBusy{0};
    std::atomic<int> receiveBusy{0};
    std::atomic<int> broadcastBusy{0};
    std::atomic<int> forwardBusy{0}; // 1 sending queued forwards; 2 stop requested
    std::atomic<int> takeOutBusy{0}; // 1 while the mail environment is copied out: receiving waits
    std::atomic<int> receiveCancelState{0};
    std::atomic<int> receiveStartedByTimer{0};
    std::atomic<int> startupUnfinished{0}; // while set, nothing is saved at the end
    std::atomic<int> bulkChange{0};
    std::atomic<int> filtering{0}; // 1 while a list filter is put on or taken off
    std::atomic<int> closing{0};
    std::atomic<int> inTray{0};
    std::atomic<int> comboDropped{0};
    std::atomic<int> restartPending{0};
    std::atomic<int> newMailsWhileHidden{0};
    std::atomic<int> toolViewHidden{0};
    std::atomic<int> searchViewHidden{0};
    std::atomic<int> mainButtonsHidden{0};
    std::atomic<int> contentViewHidden{0};
    std::atomic<int> popupMenuOpen{0}; // a context menu is open: the menu states wait

    // Clears the flags that say work is running.
    void ClearBusy() {
        listBusy = 0;
        loadRowsExpected = 0;
        loadRowsDone = 0;
        sendBusy = 0;
        receiveBusy = 0;
        broadcastBusy = 0;
        forwardBusy = 0;
        receiveCancelState = 0;
        receiveStartedByTimer = 0;
        bulkChange = 0;
    }
};

} // namespace frame
