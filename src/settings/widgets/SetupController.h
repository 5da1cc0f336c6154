#pragma once
// Running the settings dialog from the window and applying what OK changed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/SetupSnapshot.h"
#include "frame/CommandTable.h"

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace store {
class RebuildController;
}

namespace settings {

class SetupController : public frame::CommandOwner {
public:
    SetupController(frame::RunContext& run, frame::MainWindowPort& port, store::RebuildController& rebuild);

    void RegisterCommands(frame::CommandTable& table) override;

    // Commands 1025, 33107, 7016, 7017 and 33111: the settings dialog, opened at the command's
    // page (1025: the page used last).
    void OnSetupCommand(int id);
    // Runs the settings dialog through the settings services around a snapshot of the settings:
    // after OK the settings are saved and the changes applied (timers, lists, renamed accounts'
    // folders, fonts, tree, restart); after Cancel the snapshot is put back. True after OK. The
    // lists are rebuilt by background jobs; the changes that follow them are applied when they
    // end, and until then the dialog does not open again.
    bool RunSetupSheet();
    // True from OK until every change is applied.
    bool applying() const { return m_applying; }
    // Opens the junk settings pages through the settings services; saves the settings when the
    // user confirmed them. False without the services or after Cancel.
    bool OpenJunkSettings();

private:
    void ApplySetupChanges(const common::SetupSnapshot& snapshot);
    // The parts after the renamed accounts' lists and after the changed columns' lists.
    void ApplyAfterRenames(const common::SetupSnapshot& snapshot, const common::SetupChanges& changes,
                           bool accountsRenamed);
    void ApplyAfterColumns(const common::SetupChanges& changes);
    // Moves the renamed accounts' folders; `next` runs once their lists are rebuilt. True when
    // that waits for a rebuild.
    bool MoveRenamedAccountFolders(std::function<void()> next);
    // The address list's rows that send with a renamed account name it by its new name.
    void RenameAccountInAddressList(const std::string& oldName, const std::string& newName);
    void DropBackupListFiles();
    void TouchOtherProgramsMarker();
    void SelectTreeRowForList(int listId);
    void ShowWarnings(const std::vector<std::string>& messages);
    void RequestRestart();

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    store::RebuildController& m_rebuild;
    bool m_applying = false;
};

} // namespace settings
