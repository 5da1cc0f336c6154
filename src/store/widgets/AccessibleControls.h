#pragma once
// The program's own accessibility interfaces for Qt controls whose built-in ones leave out what a
// screen reader needs, installed once before any window opens.

namespace store {

// Installs them (the tab bars', the main windows', the application's and the menu bars' titles); a second
// call does nothing.
void InstallAccessibleControls();

} // namespace store
