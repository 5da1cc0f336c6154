#pragma once
// The controllers the window makes for every run, for the application's factories and the tests
// that drive one area of a whole window.

namespace store {
class DeleteController;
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
class ContextMenuController;
class NavigationController;
class ReceiveController;
class WindowLayout;
} // namespace mainwnd

namespace frame {

class AddressListEvents;
class ComposeHost;
class MailDisplayPort;

struct WindowAreas {
    mainwnd::ReceiveController& receiving;
    store::RebuildController& rebuild;
    store::ListFilesController& listFiles;
    store::SendItemsController& sendItems;
    store::FolderTreeController& tree;
    store::TransferController& transfer;
    store::FolderDialogsController& folderDialogs;
    store::TrashController& trash;
    store::DeleteController& deleting;
    store::MarksController& marks;
    mainwnd::NavigationController& navigation;
    mainwnd::WindowLayout& layout;
    // What the compose side reads of the window.
    ComposeHost& compose;
    // The mail display and the address list's events, controllers above the window that put
    // themselves here as they are made; null when the run has none.
    MailDisplayPort* display = nullptr;
    AddressListEvents* addressListEvents = nullptr;
    // The right-click menus; the web side gives it its part, the address book the group's.
    mainwnd::ContextMenuController* contextMenus = nullptr;
};

} // namespace frame
