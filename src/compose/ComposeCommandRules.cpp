/*
 * Window-free rules of the compose window: which commands open a dialog first, the wrap width's
 * bounds, the menu states derived from one MenuInput, and the joining and normalizing of recipient
 * fields. Each function reads only its arguments, so the window can call them whenever it
 * refreshes a menu or edits a field.
 */
#include "compose/ComposeCommandRules.h"

#include <algorithm>
#include <iterator>

#include "common/AddressSplit.h"
#include "common/TextUtil.h"
#include "compose/ComposeHtmlIds.h"
#include "compose/ComposeIds.h"
#include "compose/ComposeMode.h"
#include "compose/ComposeWindowRules.h"

namespace compose {

bool OpensDialogFirst(int command) {
    constexpr int kDialogFirst[] = {kCmdAttach,   kCtlAttachList,   kCmdAddressList, kCtlToButton,
                                    kCtlCcButton, kCtlBccButton,    kCtlToEdit,      kCtlCcEdit,
                                    kCtlBccEdit,  kCtlPhonePreview, kCmdHtmlImage,   kCmdHtmlLink};
    // A linear search of the twelve listed ids; any other command runs at once.
    return std::ranges::find(kDialogFirst, command) != std::end(kDialogFirst);
}

int ClampWrapWidth(int width) {
    // A width of 5 gives 10 and 500 gives 200.
    return std::clamp(width, kWrapWidthMin, kWrapWidthMax);
}

MenuState ComputeMenuState(const MenuInput& input) {
    MenuState state;
    state.save = input.draftsShown;
    state.toggleHtml = input.mode != kModeBroadcast;
    state.toggleEditorRow = !input.html && input.editorSet;
    // The editor, wrap and phone rows apply only to the plain editor, so HTML mode turns all three
    // toggles off; the editor row also needs an external editor.
    state.toggleWrapRow = state.togglePhoneRow = !input.html;
    state.editorRowChecked = input.viewFlags & kViewEditorRow;
    state.wrapRowChecked = input.viewFlags & kViewWrapRow;
    state.phoneRowChecked = input.viewFlags & kViewPhoneRow;
    state.signatures = input.signatureHasBody;
    // Feedback mode only turns items off; every other state keeps the value computed above.
    if (input.feedback) {
        state.otherPopupsEnabled = false;
        state.addressSubmenu = false;
    }
    return state;
}

std::string AppendRecipients(const std::string& field, const std::string& added) {
    if (field.empty() || field.back() == ',')
        return field + added;
    return field + "," + added;
}

std::string NormalRecipientForm(const std::string& list) {
    std::string joined;
    // Entries come out in split order, joined by "," with no space; an empty list gives an empty
    // text.
    for (const common::AddressListItem& item : common::SplitAddressList(list)) {
        if (!joined.empty())
            joined += ",";
        joined += common::FormatDisplayAddress(item.name, item.address);
    }
    return joined;
}

} // namespace compose
