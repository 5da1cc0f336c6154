/*
 * A spin box whose arrows move by the caller's step function while typing accepts 0 to 99999. An
 * arrow is enabled only when one step that way changes the value.
 */
#include "settings/widgets/StepSpinBox.h"

namespace settings {

namespace {
constexpr int kTypedLimit = 99999;
}

StepSpinBox::StepSpinBox(std::function<int(int, int)> step, QWidget* parent)
    : QSpinBox(parent), m_step(std::move(step)) {
    setRange(0, kTypedLimit);
}

void StepSpinBox::stepBy(int steps) {
    setValue(m_step(value(), steps));
    selectAll();
}

QAbstractSpinBox::StepEnabled StepSpinBox::stepEnabled() const {
    StepEnabled enabled;
    if (m_step(value(), 1) != value())
        enabled |= StepUpEnabled;
    if (m_step(value(), -1) != value())
        enabled |= StepDownEnabled;
    return enabled;
}

} // namespace settings
