#pragma once
// The edit menu: undo, cut, copy, paste, delete and select all on what shows the current item (the
// shown mail's page, the draft's text, the address list); and the draft text's switch between
// inserting and overwriting (1157).

#include "frame/CommandTable.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace mainwnd {

class EditCommandsController : public frame::CommandOwner {
public:
    EditCommandsController(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    void OnEditUndo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditClear();
    void OnEditSelectAll();
    // 1157: the draft's text switches between insert and overwrite and takes the focus.
    void OnToggleInsertMode();

private:
    void Edit(int command);
    void EditText(int command);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
};

} // namespace mainwnd
