#pragma once
// The compose window's command rules that need no window: the wrap width's bounds, the menu
// states, and the recipients appended by the address picker.

#include <array>
#include <string>

namespace compose {

// Commands of the window's menus beside those of its tool bar and buttons.
enum ComposeMenuCommand : int {
    kCmdToggleEditorRow = 33091,
    kCmdToggleWrapRow = 33092,
    kCmdTogglePhoneRow = 33093,
    kCmdHelpButton = 1266,
    kCmdSignatureSettings = 1025,
};

// The wrap width the window shows, steps and stores stays within these; a stored width outside
// them is shown as the default.
constexpr int kWrapWidthMin = 10;
constexpr int kWrapWidthMax = 200;
constexpr int kDefaultWrapWidth = 72;
int ClampWrapWidth(int width);

// What the menu states follow.
struct MenuInput {
    bool feedback = false;
    bool draftsShown = true; // the drafts folder is enabled in the folder tree
    int mode = 0;
    bool html = false;
    bool editorSet = false; // an external editor is set
    int viewFlags = 0;      // ComposeViewFlag bits
    std::array<bool, 3> signatureHasBody{};
};

struct MenuState {
    bool save = true;
    bool toggleHtml = true;
    bool toggleEditorRow = true, toggleWrapRow = true, togglePhoneRow = true;
    bool editorRowChecked = false, wrapRowChecked = false, phoneRowChecked = false;
    std::array<bool, 3> signatures{};
    // Feedback mode: every item outside the edit popup is off and the address-list submenu
    // loses its three items.
    bool otherPopupsEnabled = true;
    bool addressSubmenu = true;
};
MenuState ComputeMenuState(const MenuInput& input);

// Whether a command's first step is a modal dialog (a file dialog, the address picker, a list
// editor). Given by a button, a tool or a menu item, such a command runs after that control's own
// event has returned: a screen reader's Press on a tool or menu item waits for what it runs.
bool OpensDialogFirst(int command);

// A recipient text appended to a field's text: "," between them unless the field is empty or
// already ends in ",".
std::string AppendRecipients(const std::string& field, const std::string& added);
// Every entry of a recipient list in its display form ("name <address>" or the address),
// joined by ",".
std::string NormalRecipientForm(const std::string& list);

} // namespace compose
