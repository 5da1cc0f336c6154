#pragma once
// Moving through the lists: the next unread mail (across folders), one row up or down, and
// selecting every row of the shown list.

#include <cstdint>
#include <vector>

#include "frame/CommandTable.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace mainwnd {

class NavigationController : public frame::CommandOwner {
public:
    NavigationController(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    // 1026: the next unread mail of the shown list, wrapping round, else of the next folder.
    void OnNextUnread();
    void OnItemDown(); // 1565
    void OnItemUp();   // 1564
    // 1012: selects every row of the shown list; the row count.
    int OnSelectAll();
    // The folder-change question is not asked again in this run.
    bool nextFolderQuestionOff() const { return m_nextFolderQuestionOff; }

private:
    std::vector<uint32_t> RowFlagsOf(int listId);
    bool HasSelectableRow(int listId);
    // Shows a found row: in a viewer window while the content view is hidden.
    void ShowFoundRow(int listId, int row);
    // Makes the folder of `ordinal` current and shown, with its first unread mail selected and shown.
    bool GoToFolderWithUnread(int ordinal);
    void StepItem(bool down);
    void RepaintList(int listId);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    bool m_nextFolderQuestionOff = false;
};

} // namespace mainwnd
