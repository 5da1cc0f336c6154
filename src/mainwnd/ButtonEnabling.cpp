/*
 * Answers the enabling questions from the button table's row for a command: its view-kind bits,
 * its need for rows, and its optional extra condition.
 */
#include "mainwnd/ButtonEnabling.h"

#include "mainwnd/ButtonTable.h"
#include "store/ListIds.h"

namespace mainwnd {

namespace {

bool EnabledInView(const BarButton& button, int viewKind) {
    // The range test comes before the shift, so an out-of-range view kind disables the button
    // rather than reading a bit past the mask.
    return viewKind >= 0 && viewKind <= store::kViewOtherPrograms && (button.viewKinds >> viewKind) & 1u;
}

} // namespace

bool ButtonStateCheck(int command, const ButtonState& state) {
    const BarButton* button = FindButton(command);
    return !button || !button->stateCheck || button->stateCheck(state);
}

bool ButtonEnabled(int command, const ButtonState& state) {
    const BarButton* button = FindButton(command);
    if (!button || !EnabledInView(*button, state.viewKind))
        return false;
    if (button->needsRows && !state.listHasRows)
        return false;
    return ButtonStateCheck(command, state);
}

// The menu's greying leaves out the row's state check. It adds the one-row rule, which the button
// itself does not apply.
bool IsButtonCommandDisabled(int command, const ButtonState& state) {
    const BarButton* button = FindButton(command);
    if (!button)
        return false;
    return !EnabledInView(*button, state.viewKind) || (button->needsRows && !state.listHasRows) ||
           (button->single && state.selectedCount > 1);
}

} // namespace mainwnd
