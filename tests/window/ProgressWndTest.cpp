// The progress window on the offscreen platform: its position kept in the profile (centred when
// the saved one is off the screen), Esc cancelling only while its flag is on, the text
// cut to 511 Shift-JIS bytes, and the caption kept while the bar moves.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <cstdlib>
#include <optional>
#include <string>

#include "common/ShiftJis.h"
#include "frame/widgets/CProgressWnd.h"
#include "platform/Profile.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

using frame::CProgressWnd;

namespace {

// The available geometry excludes reserved screen areas, which is the area the window is centred
// in.
QPoint ScreenCentre() {
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

// Posted, not sent, so the key reaches the window through the event loop as a real key press
// would.
void PostEsc(QWidget& target) {
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
}

} // namespace

TEST(ProgressWnd, SavedPositionOnTheScreenIsRestoredAndTheNewOneSavedAtTheEnd) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    const std::string iniPath = (dir / "profile.ini").string();
    {
        platform::Profile profile(iniPath);
        // The window reads its position from the X and Y keys of the Settings section.
        profile.WriteInt("Settings", "X", 30);
        profile.WriteInt("Settings", "Y", 40);
        CProgressWnd window(&profile);
        // Create() shows the window at once, at the saved spot since (30, 40) lies on the screen.
        ASSERT_TRUE(window.Create(nullptr, "作業中"));
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.QWidget::pos(), QPoint(30, 40));
        window.move(50, 60);
        // DestroyWindow() hides the window and writes its current position back to the profile.
        window.DestroyWindow();
        EXPECT_FALSE(window.isVisible());
    }
    // A fresh Profile over the same file shows the values reached the file rather than staying
    // only in the first object.
    platform::Profile reread(iniPath);
    EXPECT_EQ(reread.GetInt("Settings", "X", -1), 50);
    EXPECT_EQ(reread.GetInt("Settings", "Y", -1), 60);
}

TEST(ProgressWnd, APositionOffTheScreenOrNoneCentresTheWindow) {
    testsupport::EnsureQtApp();
    // The off-screen cases are built from the full screen size: y equal to the height is the first
    // row past the bottom edge, and x of width plus 200 lies past the right edge.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    struct Case {
        const char* name;
        std::optional<QPoint> saved;
    } cases[] = {
        {"right of a smaller screen", QPoint(screen.width() + 200, 10)},
        {"below the screen", QPoint(10, screen.height())},
        {"negative left", QPoint(-1, 10)},
        {"negative top", QPoint(10, -5)},
        {"nothing saved", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case gets its own temporary profile, so no saved position carries over between
        // cases.
        testsupport::TempDir dir;
        platform::Profile profile((dir / "profile.ini").string());
        if (c.saved) {
            profile.WriteInt("Settings", "X", c.saved->x());
            profile.WriteInt("Settings", "Y", c.saved->y());
        }
        CProgressWnd window(&profile);
        ASSERT_TRUE(window.Create(nullptr, "作業中")) << c.name;
        // Centred by its size before it showed, so its frame may shift it a few pixels.
        const QPoint offCentre = window.frameGeometry().center() - ScreenCentre();
        EXPECT_LE(std::abs(offCentre.x()), 4) << c.name;
        EXPECT_LE(std::abs(offCentre.y()), 4) << c.name;
    }
}

TEST(ProgressWnd, EscCancelsOnlyWhileTheEscFlagIsOn) {
    testsupport::EnsureQtApp();
    CProgressWnd window;
    ASSERT_TRUE(window.Create(nullptr, "作業中"));
    int cancels = 0;
    QObject::connect(&window, &CProgressWnd::cancelled, [&] { ++cancels; });

    // Sent directly while the flag is still off by default, so it must not cancel.
    QKeyEvent direct(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &direct);
    // Draining queued calls gives any queued cancel a chance to run before the check.
    ASSERT_TRUE(testsupport::WaitForQueuedCalls());
    EXPECT_FALSE(window.Cancelled()) << "Esc before the flag was set";

    window.SetEscCancels(true);
    // Turning the flag on and then off again must leave Esc ignored.
    window.SetEscCancels(false);
    PostEsc(window);
    ASSERT_TRUE(testsupport::WaitForQueuedCalls());
    EXPECT_FALSE(window.Cancelled()) << "Esc with the flag off again";

    window.SetEscCancels(true);
    PostEsc(window);
    ASSERT_TRUE(testsupport::WaitFor([&] { return window.Cancelled(); }));
    // A cancel both sets Cancelled() and hides the window.
    EXPECT_FALSE(window.isVisible()) << "a cancel hides the window";
    EXPECT_EQ(cancels, 1);

    // A new position shows the window again, but the cancelled state stays set.
    window.SetPos(40);
    EXPECT_TRUE(window.isVisible()) << "the next position shows it again";
    EXPECT_TRUE(window.Cancelled());
    // Closing after a cancel does not emit cancelled a second time.
    window.close();
    EXPECT_EQ(cancels, 1) << "reported once";
}

TEST(ProgressWnd, TheCloseBoxCancelsAndKeepsTheWindow) {
    testsupport::EnsureQtApp();
    CProgressWnd window;
    ASSERT_TRUE(window.Create(nullptr, "作業中"));
    // The close box only marks the window cancelled; the window itself stays usable, as the next
    // SetPos shows by making it visible again.
    window.close();
    EXPECT_TRUE(window.Cancelled());
    window.SetPos(10);
    EXPECT_TRUE(window.isVisible());
}

// ASCII letters take one Shift-JIS byte and U+3042 takes two. For 300 of them (600 bytes), 255 fit
// in 510 bytes and a 256th would need 512. One 'a' plus 255 of them makes exactly 511, giving 256
// characters.
TEST(ProgressWnd, TextIsCutTo511ShiftJisBytesWithoutSplittingACharacter) {
    testsupport::EnsureQtApp();
    struct Case {
        const char* name;
        QString text;
        qsizetype expectedLength;
    } cases[] = {
        {"short text kept", QStringLiteral("リストを作成しています"), 11},
        {"511 ASCII kept", QString(511, QLatin1Char('a')), 511},
        {"600 ASCII cut", QString(600, QLatin1Char('a')), 511},
        {"double-byte: 255 fit", QString(300, QChar(0x3042)), 255},
        {"one ASCII then double-byte", QLatin1String("a") + QString(300, QChar(0x3042)), 256},
    };
    // One window serves every case; each SetText replaces the previous text.
    CProgressWnd window;
    ASSERT_TRUE(window.Create(nullptr, "作業中"));
    for (const Case& c : cases) {
        window.SetText(c.text);
        EXPECT_EQ(window.text().size(), c.expectedLength) << c.name;
        EXPECT_LE(common::SjisByteCount(window.text().toStdString()), 511u) << c.name;
        // The cut is only ever taken from the end: the kept text is always a prefix of what was
        // given.
        EXPECT_TRUE(c.text.startsWith(window.text())) << c.name;
    }
}

TEST(ProgressWnd, CaptionStaysWhileTheBarMoves) {
    testsupport::EnsureQtApp();
    CProgressWnd window;
    // The default title holds until Create() sets the caption.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Progress"));
    ASSERT_TRUE(window.Create(nullptr, "メールリストの再構築"));
    // A second Create() on the same window is refused while the first holds.
    EXPECT_FALSE(window.Create(nullptr, "二度目")) << "one window, one operation";
    window.SetRange(0, 100, 1);
    // SetPos returns the previous position: 0 on the first call, then 25.
    EXPECT_EQ(window.SetPos(25), 0);
    window.SetText("フォルダ 3/10");
    EXPECT_EQ(window.SetPos(60), 25);
    // Queued updates run before the checks, so a late title change from SetText or SetPos would
    // show up here.
    ASSERT_TRUE(testsupport::WaitForQueuedCalls());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("メールリストの再構築"));
    EXPECT_EQ(window.position(), 60);
}
