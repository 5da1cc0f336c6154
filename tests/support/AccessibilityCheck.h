#pragma once
// What a screen reader finds in a window, checked on every window a window test program shows:
// each control has a name, no name runs over more than one line, and the actions a control
// offers have their effect. Linked into a program, the check installs itself on the application
// EnsureQtApp makes; each finding is a failure of the test that showed the window.

#include <QStringList>

class QWidget;

namespace testsupport {

// The findings on `window` and everything in it, one line each: the control's path, then what
// is wrong with it. Leaves every control as it found it.
QStringList AccessibilityFindings(QWidget* window);

} // namespace testsupport
