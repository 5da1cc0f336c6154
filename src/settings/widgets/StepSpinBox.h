#pragma once
// A number field whose arrows step within limits while any number can be typed, as the pages'
// numbers are stored as typed.

#include <QSpinBox>

#include <functional>

namespace settings {

class StepSpinBox : public QSpinBox {
    Q_OBJECT
public:
    // `step` gives the value after some clicks of the arrows.
    StepSpinBox(std::function<int(int value, int steps)> step, QWidget* parent = nullptr);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    std::function<int(int, int)> m_step;
};

} // namespace settings
