// The main windows' Close action on the accessibility interface: a reader's call closes the window
// as its title bar's close button does, only once the call has returned; a main window inside
// another window has no such action.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCloseEvent>
#include <QMainWindow>

#include "store/widgets/AccessibleControls.h"
#include "support/QtApp.h"

namespace {

class CountingWindow : public QMainWindow {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        QMainWindow::closeEvent(event);
    }
};

QAccessibleActionInterface* ActionsOf(QWidget& widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    return face ? face->actionInterface() : nullptr;
}

} // namespace

TEST(AccessibleWindowTest, CloseActionClosesTheWindowAfterTheCallReturned) {
    testsupport::EnsureQtApp();
    store::InstallAccessibleControls();
    CountingWindow window;
    window.show();
    QAccessibleActionInterface* actions = ActionsOf(window);
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QStringLiteral("Close")));
    EXPECT_EQ(actions->localizedActionName(QStringLiteral("Close")), QStringLiteral("閉じる"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);

    actions->doAction(QStringLiteral("Close"));
    EXPECT_EQ(window.closes, 0) << "closing may ask a question: the call must not wait for it";
    EXPECT_TRUE(testsupport::WaitFor([&] { return window.closes == 1; }));
    EXPECT_FALSE(window.isVisible());
}

TEST(AccessibleWindowTest, AMainWindowInsideAnotherHasNoCloseAction) {
    testsupport::EnsureQtApp();
    store::InstallAccessibleControls();
    QWidget outer;
    auto* inner = new CountingWindow;
    inner->setParent(&outer);
    outer.show();
    QAccessibleActionInterface* actions = ActionsOf(*inner);
    EXPECT_TRUE(!actions || !actions->actionNames().contains(QStringLiteral("Close")));
}
