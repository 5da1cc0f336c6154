/*
 * Registers the program's four accessibility factories with Qt, once per process.
 */
#include "store/widgets/AccessibleControls.h"

#include <QAccessible>

#include "store/widgets/AccessibleApplication.h"
#include "store/widgets/AccessibleMenuBarItem.h"
#include "store/widgets/AccessibleTabBar.h"
#include "store/widgets/AccessibleWindow.h"

namespace store {

void InstallAccessibleControls() {
    // The function-local static is initialised only once, so a second call installs nothing.
    static const bool installed = [] {
        QAccessible::installFactory(&AccessibleTabBar::Factory);
        QAccessible::installFactory(&AccessibleWindow::Factory);
        QAccessible::installFactory(&AccessibleApplication::Factory);
        QAccessible::installFactory(&AccessibleMenuBarItem::Factory);
        return true;
    }();
    (void)installed;
}

} // namespace store
