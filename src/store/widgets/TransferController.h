#pragma once
// Copies and moves the selected mails of a list into a mail folder: the folder commands of the
// menus and the rows dropped on a folder of the tree.

#include <string>

#include "mainwnd/logic/CommandTable.h"

namespace mainwnd {
class MainWindowPort;
struct RunContext;
} // namespace mainwnd

namespace store {

// The folder commands: the selection goes into the folder of ordinal (command - 63000).
constexpr int kCmdFirstFolderTransfer = 63000;
constexpr int kCmdLastFolderTransfer = 63049;

class TransferController : public mainwnd::CommandOwner {
public:
    TransferController(mainwnd::RunContext& run, mainwnd::MainWindowPort& window);

    void RegisterCommands(mainwnd::CommandTable& table) override;

    // A folder command 63000-63049 on the shown list's selection; false for any other command.
    bool OnFolderCommand(int command);
    // The selected mails of a list into a folder; answers how many went.
    int TransferSelectedItems(int sourceListId, int targetListId, const std::string& targetFolder, bool copy);

    bool transferCopies = false; // the mode the folder menu was opened in

private:
    mainwnd::RunContext& m_run;
    mainwnd::MainWindowPort& m_window;
};

} // namespace store
