#pragma once
// The automatic sorting command of the main window: the conditions dialog of a folder, and the
// rules of all folders as a receive run sees them.

#include "mainwnd/logic/CommandTable.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/RunContext.h"
#include "transport/SortRules.h"

namespace transport {

class SortingController : public mainwnd::CommandOwner {
public:
    SortingController(mainwnd::RunContext& run, mainwnd::MainWindowPort& window);

    void RegisterCommands(mainwnd::CommandTable& table) override;

    // 1613: the sorting conditions of the folder the menu was opened for (else the current
    // folder) edited in CDistFol2 and, on OK, saved to the folder's settings file.
    void OnFolderSortingRules();
    // The sorting rules of the folders as they stand, for a receive run.
    SortRules MakeSortRules() const;

private:
    mainwnd::RunContext& m_run;
    mainwnd::MainWindowPort& m_window;
};

} // namespace transport
