#pragma once
// The command numbers of an edit field's commands: its context menu and the owner's Edit menu
// routed to the focused field use the same numbers.

namespace compose {

enum EditCommand : int {
    kEditCopy = 32778,
    kEditUndo = 32779,
    kEditCut = 32780,
    kEditPaste = 32781,
    kEditClear = 32782,
    kEditSelectAll = 32783,
    kPasteSignature1 = 1813,
    kPasteSignature2 = 1814,
    kPasteSignature3 = 1815,
};

} // namespace compose
