#pragma once
// The tool-tip texts of the main window's controls: the page table's texts for the controls of
// each view kind, the texts that name a setting (web ID, signatures), and the button table's.

#include <string>

namespace mainwnd {

// What a tool-tip text may depend on besides the control.
struct ToolTipContext {
    bool themedLook = false;
    int sideTabUnderCursor = -1;    // the side tab under the pointer (1620/1621); -1 none
    std::string webIdOfSelectedTab; // empty: none stored for that page
    std::string signatureNames[3];  // the names of signatures 1-3
    bool isFolderPane = false;      // the control is one of the 50 folder list panes
};

// The tool-tip text of a control; empty when it has none.
std::string ToolTipText(int controlId, const ToolTipContext& context = {});

} // namespace mainwnd
