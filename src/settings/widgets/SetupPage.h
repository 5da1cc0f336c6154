#pragma once
// A page of the settings dialog. The dialog creates a page the first time it is shown; the
// page fills its controls from the settings objects it was given (Load) and writes them back when
// the dialog is confirmed (Store). A page that was never shown stores nothing.

#include <QWidget>

namespace settings {

class SetupPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~SetupPage() override;

    // Fills the controls from the settings.
    virtual void Load() = 0;
    // Writes the controls into the settings; false when the page refused its input (it has told
    // the user why, and stored nothing of that input).
    virtual bool Store() = 0;
    // The page comes into view.
    virtual void OnSetActive() {}
};

} // namespace settings
