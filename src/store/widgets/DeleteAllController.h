#pragma once
// Deleting every row of a list: the shown mail list (to the trash or for good), the send-item
// lists, the address list, and every mail of the store. A row whose file could not be deleted
// stays, so the list never hides a file that is still there.

#include "frame/CommandTable.h"

namespace frame {
class ContentPort;
class FolderTreePort;
class LayoutPort;
class ListRowsPort;
class StatusPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace store {

class DeleteHost;
class TrashController;

class DeleteAllController : public frame::CommandOwner {
public:
    // The window's parts the commands act on.
    struct WindowPorts {
        frame::ListRowsPort& rows;
        frame::StatusPort& status;
        frame::FolderTreePort& tree;
        frame::LayoutPort& layout;
        frame::ContentPort& content;
    };
    DeleteAllController(frame::RunContext& run, WindowPorts ports, DeleteHost& host, TrashController& trash);

    void RegisterCommands(frame::CommandTable& table) override;

    void OnDeleteFolderItems();  // 1039
    void OnDeleteAllSendItems(); // 1052
    void OnClearAddressList();   // 1062
    void OnDeleteAllToTrash();   // 1013
    void OnPurgeAllItems();      // 32804
    void OnDeleteAllMail();      // 20340
    void DeleteAllMailFiles();
    void RemoveAllExternalRows();

private:
    frame::RunContext& m_run;
    frame::ListRowsPort& m_rows;
    frame::StatusPort& m_status;
    frame::FolderTreePort& m_tree;
    frame::LayoutPort& m_layout;
    frame::ContentPort& m_content;
    DeleteHost& m_host;
    TrashController& m_trash;
};

} // namespace store
