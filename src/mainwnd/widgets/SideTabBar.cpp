/*
 * Makes every tab report one fixed size while a valid size is set; otherwise QTabBar's own size
 * hints apply.
 */
#include "mainwnd/widgets/SideTabBar.h"

namespace mainwnd {

SideTabBar::SideTabBar(QWidget* parent) : QTabBar(parent) {
    // Keeps the bar from stretching its tabs across its width, which would override the fixed
    // size.
    setExpanding(false);
    setDrawBase(false);
}

void SideTabBar::SetFixedTabSize(const QSize& size) {
    m_tabSize = size;
    // Recomputes the tabs' rectangles.
    setIconSize(iconSize());
    updateGeometry();
    update();
}

QSize SideTabBar::tabSizeHint(int index) const {
    return m_tabSize.isValid() ? m_tabSize : QTabBar::tabSizeHint(index);
}

QSize SideTabBar::minimumTabSizeHint(int index) const {
    return m_tabSize.isValid() ? m_tabSize : QTabBar::minimumTabSizeHint(index);
}

} // namespace mainwnd
