#pragma once
// Deleting the selected rows: mails of a folder to the trash (or for good with Shift), rows of
// the trash, junk and backup lists for good, send items and address-list items to the trash, and
// the draft letter switch.

#include <string>

#include "frame/CommandTable.h"

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace store {

class DeleteHost;
class TrashController;

class DeleteController : public frame::CommandOwner {
public:
    DeleteController(frame::RunContext& run, frame::MainWindowPort& window, DeleteHost& host,
                     TrashController& trash);

    void RegisterCommands(frame::CommandTable& table) override;

    void OnDeleteItems(); // 1017
    void DeleteSelectedItems(bool focusAfter);
    // One row of a mail folder: to the trash, or with `purge` deleted and queued for its server.
    // The row goes when that worked or the file is gone; true then.
    bool DeleteListRows(int listId, int row, bool purge);
    bool IsAddressListFocused(int controlId);
    void OnPurgeSelected();          // 1051
    void OnPurgeSelectedAddresses(); // 1058
    void OnDraftAttributes();        // 1083, 20431
    void RemoveSelectedExternalRows();

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    DeleteHost& m_host;
    TrashController& m_trash;
};

} // namespace store
