#pragma once
// The store's controllers and the receive run, which the application makes for the window: what
// the window hands their maker, and the set it gets back and keeps for the run.

#include <functional>
#include <memory>
#include <string>

class QObject;
class QPoint;

namespace store {
class DeleteAllController;
class DeleteController;
class DeleteHost;
class FolderDialogsController;
class FolderTreeController;
class ListFilesController;
class MarksController;
class RebuildController;
class SendItemsController;
class TransferController;
class TrashController;
} // namespace store

namespace mainwnd {
class ReceiveController;
} // namespace mainwnd

namespace frame {

class ComposeHost;
class MainWindowPort;
struct RunContext;

// The window's own steps that these controllers take beyond its port.
struct StoreWindowSteps {
    // A receive of one account, queued after the current event (a double click on its folder).
    std::function<void(int account)> receiveAccount;
    // The shown list's total text is dropped before another list opens.
    std::function<void()> forgetListTotal;
    // The folder tree's menus: of a row (its id, level and hidden fifth column; the chosen
    // command, 0 when none) and of a click on no row.
    std::function<int(int id, int level, const std::string& column4, const QPoint& at)> showTreeRowMenu;
    std::function<void(const QPoint& at)> showTreeNoRowMenu;
    // The address list filled again (after a rebuild read the address book).
    std::function<void()> loadAddressList;
    // The viewing history forgets a deleted mail, or follows a moved one.
    std::function<void(const std::string& path)> removeViewHistory;
    std::function<void(const std::string& oldPath, const std::string& newPath, int listId)> renameViewHistory;
};

// What the controllers are made with.
struct StoreAreaWiring {
    RunContext& run;
    MainWindowPort& port;
    QObject& jobOwner; // the window: the trash's clean-up reports to it
    ComposeHost& compose;
    int pop3TlsPort;
    StoreWindowSteps steps;
};

// The controllers made, all of them, for the whole run; they go in the reverse order of this
// list. The deletion host is made before the areas it hands on to and reaches them through this
// set once it is whole.
struct StoreAreas {
    std::unique_ptr<store::ListFilesController> listFiles;
    std::unique_ptr<store::SendItemsController> sendItems;
    std::unique_ptr<store::RebuildController> rebuild;
    std::unique_ptr<store::TransferController> transfer;
    std::unique_ptr<store::FolderTreeController> tree;
    std::unique_ptr<store::FolderDialogsController> folderDialogs;
    std::unique_ptr<mainwnd::ReceiveController> receiving;
    std::unique_ptr<store::DeleteHost> deleteHost;
    std::unique_ptr<store::TrashController> trash;
    std::unique_ptr<store::DeleteController> deleting;
    std::unique_ptr<store::DeleteAllController> deleteAll;
    std::unique_ptr<store::MarksController> marks;
};

// The set as its maker hands it over: the maker's deleter ends it, where the controllers' types
// are known.
using StoreAreasPtr = std::unique_ptr<StoreAreas, void (*)(StoreAreas*)>;

// Makes the set for a run; the application gives the program's.
using StoreAreasMaker = std::function<StoreAreasPtr(StoreAreaWiring&)>;

} // namespace frame
