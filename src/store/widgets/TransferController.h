#pragma once
// Copies and moves the selected mails of a list into a mail folder: the folder commands of the
// menus and the rows dropped on a folder of the tree.

#include <string>

#include "frame/CommandTable.h"

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace store {

// The folder commands: the selection goes into the folder of ordinal (command - 63000).
constexpr int kCmdFirstFolderTransfer = 63000;
constexpr int kCmdLastFolderTransfer = 63049;

class TransferController : public frame::CommandOwner {
public:
    TransferController(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    // A folder command 63000-63049 on the shown list's selection; false for any other command.
    bool OnFolderCommand(int command);
    // The selected mails of a list into a folder; answers how many went.
    int TransferSelectedItems(int sourceListId, int targetListId, const std::string& targetFolder, bool copy);

    bool transferCopies = false; // the mode the folder menu was opened in

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
};

} // namespace store
