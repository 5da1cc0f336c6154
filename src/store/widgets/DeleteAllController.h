#pragma once
// Deleting every row of a list: the shown mail list (to the trash or for good), the send-item
// lists, the address list, and every mail of the store. A row whose file could not be deleted
// stays, so the list never hides a file that is still there.

#include "mainwnd/logic/CommandTable.h"

namespace mainwnd {
class MainWindowPort;
struct RunContext;
} // namespace mainwnd

namespace store {

class DeleteHost;
class TrashController;

class DeleteAllController : public mainwnd::CommandOwner {
public:
    DeleteAllController(mainwnd::RunContext& run, mainwnd::MainWindowPort& window, DeleteHost& host,
                        TrashController& trash);

    void RegisterCommands(mainwnd::CommandTable& table) override;

    void OnDeleteFolderItems();  // 1039
    void OnDeleteAllSendItems(); // 1052
    void OnClearAddressList();   // 1062
    void OnDeleteAllToTrash();   // 1013
    void OnPurgeAllItems();      // 32804
    void OnDeleteAllMail();      // 20340
    void DeleteAllMailFiles();
    void RemoveAllExternalRows();

private:
    mainwnd::RunContext& m_run;
    mainwnd::MainWindowPort& m_window;
    DeleteHost& m_host;
    TrashController& m_trash;
};

} // namespace store
