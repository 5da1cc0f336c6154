#include "store/widgets/AccessibleControls.h"

#include <QAccessible>

#include "store/widgets/AccessibleTabBar.h"

namespace store {

void InstallAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(&AccessibleTabBar::Factory);
        return true;
    }();
    (void)installed;
}

} // namespace store
