#pragma once
// A tab bar whose tabs can all be given one fixed size (the side panel's three tabs).

#include <QTabBar>

namespace mainwnd {

class SideTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit SideTabBar(QWidget* parent = nullptr);

    // Every tab takes this size; an invalid size gives the tabs their natural sizes again.
    void SetFixedTabSize(const QSize& size);
    QSize fixedTabSize() const { return m_tabSize; }

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;

private:
    QSize m_tabSize;
};

} // namespace mainwnd
