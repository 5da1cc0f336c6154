#pragma once
// What the application object is given before any window opens: its name, its quitting rule, the
// program's accessibility interfaces, and Japanese texts for Qt's own dialogs and buttons.

class QApplication;

namespace app {

// Loads Qt's Japanese translations ("qtbase" from Qt's translations folder) and keeps the file,
// colour and font dialogs Qt's own widgets, so they speak Japanese too (a desktop's native or
// portal dialog would follow the desktop's language instead). False when the translations are
// not installed; the run goes on in English then.
bool SetUpApplication(QApplication& application);

} // namespace app
