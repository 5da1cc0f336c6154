/*
 * Finds the run's main window by checking each top-level widget of the application for the
 * MainWindow interface.
 */
#include "frame/widgets/MainWindow.h"

#include <QApplication>
#include <QWidget>

namespace frame {

MainWindow* FindMainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* main = dynamic_cast<MainWindow*>(window))
            return main;
    }
    return nullptr;
}

} // namespace frame
