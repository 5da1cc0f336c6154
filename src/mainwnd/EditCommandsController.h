#pragma once
// The edit menu: undo, cut, copy, paste, delete and select all on what shows the current item (the
// shown mail's page, the draft's text, the address list).

#include "mainwnd/logic/CommandTable.h"

namespace mainwnd {

class MainWindowPort;
struct RunContext;

class EditCommandsController : public CommandOwner {
public:
    EditCommandsController(RunContext& run, MainWindowPort& window);

    void RegisterCommands(CommandTable& table) override;

    void OnEditUndo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditClear();
    void OnEditSelectAll();

private:
    void Edit(int command);
    void EditText(int command);

    RunContext& m_run;
    MainWindowPort& m_window;
};

} // namespace mainwnd
