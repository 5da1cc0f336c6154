#pragma once
// The window's own commands: showing and hiding the main buttons, the search view and the tool
// view, the mail font's size, signatures into the focused editor, a selected row's properties and
// its attachments.

#include "frame/CommandTable.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace store {
class SendItemsController;
}

namespace mainwnd {

class WindowCommandsController : public frame::CommandOwner {
public:
    // The send items' controller tells how their record files are read.
    WindowCommandsController(frame::RunContext& run, frame::MainWindowPort& window,
                             store::SendItemsController& sendItems);

    void RegisterCommands(frame::CommandTable& table) override;

    void OnToggleMainButtons(); // 64001
    void OnToggleSearchView();  // 64000
    void OnToggleToolView();    // 33036
    void OnHideToolView();      // 1165
    void OnMailFontLarger();    // 1173
    void OnMailFontSmaller();   // 1174
    // 1813-1815: signature n (0-2) replaces the selection of the focused editor.
    void InsertSignatureIntoFocus(int n);
    // 1079 (the shown list) and 9004 (the address list): the selected row's properties.
    void ShowItemProperties(int listId);
    // 1175: the attachments dialog of the selected row of the list.
    void ShowSaveAttachments(int listId);
    // The attachments dialog for the one selected row of a received-mail list (a mail that has
    // attachments) or of the pending, drafts or sent list (an item that lists some).
    void OnSaveAttachments();
    // The properties of the selected folder-tree row.
    void ShowFolderProperties();

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    store::SendItemsController& m_sendItems;
};

} // namespace mainwnd
