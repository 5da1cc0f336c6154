/*
 * Builds the store controllers and the receive controller for one window into a StoreAreas bundle,
 * owned by a pointer whose deleter is EndStoreAreas. Each controller is made only after every area
 * it takes by reference. Steps are moved out of the wiring's steps, so those entries are left
 * moved-from after a call.
 */
#include "app/StoreAreasMaker.h"

#include "addressbook/widgets/AddressBookPanes.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/widgets/MainDeleteHost.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "store/widgets/DeleteAllController.h"
#include "store/widgets/DeleteController.h"
#include "store/widgets/FolderDialogsController.h"
#include "store/widgets/FolderTreeController.h"
#include "store/widgets/ListFilesController.h"
#include "store/widgets/MarksController.h"
#include "store/widgets/RebuildController.h"
#include "store/widgets/SendItemsController.h"
#include "store/widgets/TransferController.h"
#include "store/widgets/TrashController.h"

namespace app {

namespace {

void EndStoreAreas(frame::StoreAreas* areas) {
    delete areas;
}

} // namespace

frame::StoreAreasPtr MakeStoreAreas(frame::StoreAreaWiring& wiring) {
    frame::RunContext& run = wiring.run;
    frame::MainWindowPort& port = wiring.port;
    frame::StoreWindowSteps& steps = wiring.steps;
    frame::StoreAreasPtr areas(new frame::StoreAreas, EndStoreAreas);
    frame::StoreAreas& made = *areas;

    // Deleting and the trash first: the tree and the receive run hand mails to them.
    made.deleteHost = std::make_unique<mainwnd::MainDeleteHost>(
        run, port, made,
        mainwnd::MainDeleteHost::HistorySteps{std::move(steps.removeViewHistory),
                                              std::move(steps.renameViewHistory)});
    // The trash takes the port in four roles plus the delete host made just above, so the host has
    // to come first.
    made.trash = std::make_unique<store::TrashController>(run, port, port, port, port, *made.deleteHost,
                                                          wiring.jobOwner);
    // Deleting and delete-all both take the delete host and the trash, which therefore precede
    // them.
    made.deleting = std::make_unique<store::DeleteController>(run, port, *made.deleteHost, *made.trash);
    made.deleteAll = std::make_unique<store::DeleteAllController>(
        run, store::DeleteAllController::WindowPorts{port, port, port, port, port}, *made.deleteHost,
        *made.trash);
    made.marks = std::make_unique<store::MarksController>(run, port);

    // The list files, the send items and the rebuild, which calls the other two.
    made.listFiles = std::make_unique<store::ListFilesController>(run, port);
    made.sendItems = std::make_unique<store::SendItemsController>(run, port);
    store::RebuildController::AddressListSteps addressList;
    addressList.load = std::move(steps.loadAddressList);
    // The lambda captures by reference and reads made.rebuild only when it is called, which lets
    // it be built before the rebuild controller it points at exists.
    addressList.addHooks = [&run, &made](store::RebuildHooks& hooks) {
        addressbook::AddAddressListHook(run, hooks, &made.rebuild->cancelFlag());
    };
    made.rebuild = std::make_unique<store::RebuildController>(run, port, *made.listFiles, *made.sendItems,
                                                              std::move(addressList));

    // The folder tree and its dialogs over copying and moving mails.
    made.transfer = std::make_unique<store::TransferController>(run, port);
    // The tree's four window steps are moved out of the wiring's steps, leaving those entries
    // there moved-from.
    store::FolderTreeController::WindowSteps treeSteps;
    treeSteps.receiveAccount = std::move(steps.receiveAccount);
    treeSteps.forgetListTotal = std::move(steps.forgetListTotal);
    treeSteps.showRowMenu = std::move(steps.showTreeRowMenu);
    treeSteps.showNoRowMenu = std::move(steps.showTreeNoRowMenu);
    // The tree needs deleting, send items and transfer, all made above; the folder dialogs then
    // take the tree.
    made.tree = std::make_unique<store::FolderTreeController>(run, port, *made.deleting, *made.sendItems,
                                                              *made.transfer, std::move(treeSteps));
    made.folderDialogs =
        std::make_unique<store::FolderDialogsController>(run, port, *made.tree, *made.transfer);

    // The receive run hands mails to the trash and takes the compose side and the POP3 TLS port
    // straight from the wiring.
    made.receiving = std::make_unique<mainwnd::ReceiveController>(run, port, *made.trash, wiring.compose,
                                                                  wiring.pop3TlsPort);
    return areas;
}

} // namespace app
