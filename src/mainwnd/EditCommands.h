#pragma once
// The commands of the edit menu and what each acts on: the shown mail's page, the draft's text or
// the address list, by what the window shows.

#include <string>

namespace mainwnd {

constexpr int kCmdEditCopy = 32778;
constexpr int kCmdEditUndo = 32779;
constexpr int kCmdEditCut = 32780;
constexpr int kCmdEditPaste = 32781;
constexpr int kCmdEditClear = 32782;
constexpr int kCmdEditSelectAll = 32783;

// An edit command acts on the draft's text in the drafts; the flags name what else it acts on.
struct EditCommand {
    int id;
    const char* caption;  // the menu text
    const char* shortcut; // shown beside it; the focused control takes the key itself
    bool onShownPage;     // the page of the shown received mail, in a received mail's view
    bool onAddressList;   // every row, while the address list is shown
};

// In the edit menu's order.
constexpr EditCommand kEditCommands[] = {
    {kCmdEditUndo, "元に戻す(&U)", "Ctrl+Z", false, false},
    {kCmdEditCut, "切り取り(&T)", "Ctrl+X", false, false},
    {kCmdEditCopy, "コピー(&C)", "Ctrl+C", true, false},
    {kCmdEditPaste, "貼り付け(&P)", "Ctrl+V", false, false},
    {kCmdEditClear, "削除(&D)", "Ctrl+D", false, false},
    {kCmdEditSelectAll, "全て選択(&A)", "Ctrl+A", true, true},
};

enum class EditTarget {
    None,
    ContentView, // the page of the shown received mail
    TextView,    // the text of the shown draft
    AddressList, // every row of the address list
};

// What an edit command acts on while the window shows `viewKind` with the list `currentListId`.
EditTarget EditCommandTarget(int command, int viewKind, int currentListId);

} // namespace mainwnd
