#pragma once
// Running the settings dialog from the window and applying what OK changed.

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
    // folders, fonts, tree, restart); after Cancel the snapshot is put back. True after OK.
    bool RunSetupSheet();
    // Opens the junk settings pages through the settings services; saves the settings when the
    // user confirmed them. False without the services or after Cancel.
    bool OpenJunkSettings();

private:
    void ApplySetupChanges(const common::SetupSnapshot& snapshot);
    void MoveRenamedAccountFolders();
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
};

} // namespace settings
