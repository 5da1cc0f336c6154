/*
 * Prepares the QApplication before any window opens. It sets the name, keeps the run alive when
 * the last window closes, uses Qt's own dialogs, installs the accessibility interfaces, and
 * applies a Japanese default locale and translations.
 */
#include "app/ApplicationSetup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "store/widgets/AccessibleControls.h"

namespace app {

bool SetUpApplication(QApplication& application) {
    QApplication::setApplicationName("velmarquist");
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    store::InstallAccessibleControls();
    // The window speaks Japanese whatever the desktop's language: the calendar's day and month
    // names follow.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // The translator is parented to the application so it lives as long as the application does.
    // On a failed load it is deleted and never installed.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Japanese), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
}

} // namespace app
