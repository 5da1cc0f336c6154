#pragma once
// The automatic sorting command of the main window: the conditions dialog of a folder, and the
// rules of all folders as a receive run sees them.

#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "transport/SortRules.h"

namespace transport {

class SortingController : public frame::CommandOwner {
public:
    SortingController(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    // 1613: the sorting conditions of the folder the menu was opened for (else the current
    // folder) edited in CDistFol2 and, on OK, saved to the folder's settings file.
    void OnFolderSortingRules();
    // The sorting rules of the folders as they stand, for a receive run.
    SortRules MakeSortRules() const;

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
};

} // namespace transport
