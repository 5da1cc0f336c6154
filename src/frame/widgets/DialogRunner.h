#pragma once
// Running a modal dialog to its end, the one question of the prompts that needs a widget. The
// window's prompts run it; the tests' prompts answer it from a script; prompts without a screen
// have no runner, and a dialog run through them is rejected.

class QDialog;

namespace frame {

class UserPrompts;

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Runs `dialog` and answers its result (1 accepted, 0 rejected).
    virtual int RunDialog(QDialog& dialog) = 0;
};

// The dialog run through the prompts' runner; 0 (rejected) when they have none.
int RunDialog(UserPrompts& prompts, QDialog& dialog);

} // namespace frame
