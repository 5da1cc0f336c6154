// The main window's child controls made on a plain widget: each control's kind and caption, the
// groups that exist only with their catalogue items, names for every control a user can reach,
// destroying twice, refreshing fonts and colours, the signals of clicks and right clicks, and the
// side tabs' sizes and page.

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <set>

#include "frame/widgets/CSeparator.h"
#include "frame/widgets/SpinButtons.h"
#include "frame/widgets/ThemedButtonLook.h"
#include "mainwnd/MainLayout.h"
#include "mainwnd/ToolTips.h"
#include "mainwnd/widgets/GradientCaption.h"
#include "mainwnd/widgets/ImageButtons.h"
#include "mainwnd/widgets/MainControls.h"
#include "mainwnd/widgets/SideTabBar.h"
#include "support/QtApp.h"

using namespace mainwnd;
using namespace frame;

namespace {

// The shapes a control in the expected table can take; IsKind turns each one into a concrete
// widget check.
enum class Kind {
    Large,
    Small,
    Framed,
    FramedLarge,
    Label,
    Image,
    Line,
    Text,
    Combo,
    Check,
    Tabs,
    Separator,
    Caption,
    List,
    Calendar,
    Progress,
    Place,
    Spin,
    Link
};

// Tells kinds apart by qobject_cast and then by icon size, the framed flag and text format. For
// example, an IconButton counts as Small only when it is unframed with a 16×16 icon, and as
// FramedLarge only when it is framed with a 32×32 icon. A GradientCaption is excluded from Label
// even when it casts to QLabel. Place matches only a bare QWidget (not a subclass) that has a
// layout.
bool IsKind(QWidget* w, Kind kind) {
    auto* icon = qobject_cast<IconButton*>(w);
    auto* label = qobject_cast<QLabel*>(w);
    switch (kind) {
    case Kind::Large:
        return qobject_cast<LargeButton*>(w) && w->property("iconSize").toSize() == QSize(32, 32);
    case Kind::Small:
        return icon && !icon->framed() && icon->iconSize() == QSize(16, 16);
    case Kind::Framed:
        return icon && icon->framed() && icon->iconSize() == QSize(16, 16);
    case Kind::FramedLarge:
        return icon && icon->framed() && icon->iconSize() == QSize(32, 32);
    case Kind::Label:
        return label && !qobject_cast<GradientCaption*>(w) && label->textFormat() == Qt::PlainText;
    case Kind::Image:
        // An empty, non-rich-text label also meets the Label test. An Image row therefore differs
        // from a Label row only in requiring empty text.
        return label && label->text().isEmpty() && label->textFormat() != Qt::RichText;
    case Kind::Line:
        return qobject_cast<QLineEdit*>(w);
    case Kind::Text:
        return qobject_cast<QPlainTextEdit*>(w);
    case Kind::Combo:
        return qobject_cast<QComboBox*>(w);
    case Kind::Check:
        return qobject_cast<QCheckBox*>(w);
    case Kind::Tabs:
        return qobject_cast<QTabBar*>(w);
    case Kind::Separator:
        return qobject_cast<frame::CSeparator*>(w);
    case Kind::Caption:
        return qobject_cast<GradientCaption*>(w);
    case Kind::List:
        return qobject_cast<QTreeWidget*>(w);
    case Kind::Calendar:
        return qobject_cast<QCalendarWidget*>(w);
    case Kind::Progress:
        return qobject_cast<QProgressBar*>(w);
    case Kind::Place:
        return w->metaObject() == &QWidget::staticMetaObject && w->layout();
    case Kind::Spin:
        return qobject_cast<frame::SpinButtons*>(w);
    case Kind::Link:
        return label && label->textFormat() == Qt::RichText && label->openExternalLinks();
    }
    // Reached only for a value outside the enum, since every enumerator has its own case above.
    return false;
}

// The caption a control shows, "&" included.
QString CaptionOf(QWidget* w) {
    // Buttons keep their "&" mnemonic in text(). A rich-text label (a Link) gives its accessible
    // name rather than its HTML. Anything that is neither a button nor a label yields an empty
    // string, which matches the "" default of rows without a caption.
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->textFormat() == Qt::RichText ? w->accessibleName() : label->text();
    return {};
}

// A row with no caption still asserts one: CaptionOf must return empty for it.
struct Expected {
    int id;
    Kind kind;
    const char* caption = "";
};

// The full set with both web mail and broadcast on. The first test requires Ids() to equal exactly
// the set of these ids, and the destroy test compares Ids().size() with this vector's size. The
// vector is built once, as a function-local static.
const std::vector<Expected>& ExpectedControls() {
    using K = Kind;
    static const std::vector<Expected> rows = {
        {1565, K::Large, "次へ"},
        {1564, K::Large, "前へ"},
        {1025, K::Large, "設定&U"},
        {1167, K::Large, "ﾍﾙﾌﾟ"},
        {1016, K::Large, "HTML&O"},
        {1021, K::Large, "受信&R"},
        {1026, K::Large, "未読&G"},
        {1093, K::Large, "戻る"},
        {1092, K::Large, "進む"},
        {1137, K::Large, "新規&N"},
        {20001, K::Large, "返信&Y"},
        {20004, K::Large, "全返&Q"},
        {20003, K::Large, "転送&X"},
        {1608, K::Large, "回送&K"},
        {32904, K::Large, "送信&W"},
        {32905, K::Large, "宛先"},
        {1091, K::Large, "ｻｰﾊﾞｰ"},
        {1087, K::Large, "全画&C"},
        {1017, K::Large, "削除&D"},
        {1073, K::Large, "ﾏｰｸ"},
        {1018, K::Large, "既読&A"},
        {1028, K::Large, "未読&B"},
        {1037, K::Large, "印刷&P"},
        {1022, K::Large, "検索&S"},
        {1818, K::Large, "前ﾌｫﾙﾀﾞ"},
        {32893, K::Large, "ﾊﾞｯｸｱｯﾌﾟ"},
        {1632, K::Place},
        {10000, K::Place},
        {1150, K::Label, "\n\n表示する項目がありません。\n\nグループリストのアイテムが表示されます。"},
        {1011, K::Label},
        {1009, K::Label},
        {1010, K::Label},
        {1019, K::Image},
        {1620, K::Tabs},
        {1621, K::Tabs},
        {1622, K::Tabs},
        {1165, K::Small},
        {1110, K::Line},
        {1276, K::Calendar},
        {1287, K::Combo},
        {1600, K::Text},
        {1080, K::Small},
        {1081, K::Small},
        {1082, K::Small},
        {1083, K::Small},
        {1393, K::Small},
        {1157, K::Small},
        {1623, K::Framed},
        {1029, K::Framed},
        {1803, K::Framed},
        {1809, K::Framed},
        {1810, K::Framed},
        {1816, K::Framed},
        {1423, K::Framed},
        {1800, K::Framed},
        {1801, K::Framed},
        {1802, K::Framed},
        {1804, K::Framed},
        {1805, K::Framed},
        {1806, K::Framed},
        {1807, K::Framed},
        {1299, K::Image},
        {1211, K::Label, "送信名簿"},
        {1212, K::Label, "送信BOX"},
        {1188, K::Label, "差出人"},
        {1205, K::Label, "宛先"},
        {1189, K::Label, "件名"},
        {1215, K::Label, "本文"},
        {1192, K::Line},
        {1206, K::Line},
        {1604, K::Text},
        {1422, K::List},
        {1193, K::Label, "添付ファイル"},
        {1207, K::Check, "敬称"},
        {1190, K::Label, "送信間隔(秒)"},
        {1603, K::Text},
        {1216, K::Line},
        {1227, K::Spin},
        {1226, K::Check, "ﾕﾆｰｸ"},
        {1202, K::Caption, "同報メールの送信名簿に関する情報を表示しています　"},
        {1203, K::Caption, "同報メールの送信メールに関する情報を表示しています　"},
        {1219, K::Framed, "削除"},
        {1210, K::Framed, "参照"},
        {1208, K::Framed, "参照"},
        {1200, K::Framed, "新規"},
        {1198, K::Framed, "ﾌﾟﾚﾋﾞｭｰ"},
        {1199, K::Framed, "ログ"},
        {1184, K::Framed, "ｸﾘｱ"},
        {1197, K::Framed, "変更"},
        {1185, K::Framed, "送信"},
        {1186, K::FramedLarge},
        {1196, K::FramedLarge},
        {1223, K::FramedLarge},
        {1204, K::Combo},
        {1182, K::Combo},
        {1088, K::Label},
        {1143, K::Label},
        {1144, K::Label},
        {1145, K::Label},
        {1146, K::Label},
        {1147, K::Label},
        {1166, K::List},
        {1168, K::List},
        {1808, K::List},
        {1112, K::Separator},
        {1106, K::Separator},
        {1107, K::Separator},
        {1111, K::Small},
        {1173, K::Small},
        {1174, K::Small},
        {1425, K::Small},
        {1424, K::Small},
        {1175, K::Small},
        {7032, K::Small},
        {7033, K::Small},
        {7034, K::Small},
        {1292, K::Link, "祝日について"},
        {1015, K::Progress},
    };
    return rows;
}

// Ids that may exist only when setup.webMail is true; the group test expects them to be null
// otherwise.
const std::set<int> kWebMailGroup = {1623, 1029, 1803, 1809, 1810, 1816, 1423, 1800,
                                     1801, 1802, 1804, 1805, 1806, 1807, 1299};
// Ids that may exist only when setup.broadcast is true.
const std::set<int> kBroadcastGroup = {1193, 1207, 1190, 1603, 1216, 1227, 1226, 1202, 1203, 1219, 1210, 1208,
                                       1200, 1198, 1199, 1184, 1197, 1185, 1186, 1196, 1223, 1204, 1182};

// Both groups are on by default. The three fonts get distinct pixel sizes (12, 15, 13), so a font
// check can tell which of them a control received.
MainControlsSetup SetupWith(bool webMail = true, bool broadcast = true) {
    MainControlsSetup setup;
    setup.webMail = webMail;
    setup.broadcast = broadcast;
    setup.sideWidth = 300;
    setup.windowFont.setPixelSize(12);
    setup.mailFont.setPixelSize(15);
    setup.buttonFont.setPixelSize(13);
    return setup;
}

// Members initialise in declaration order. The QApplication is therefore ensured before the
// QWidget is built, and the window exists before controls is constructed with its address.
class MainControlsTest : public ::testing::Test {
protected:
    // Gives the window a fixed size, so geometry applied to children has a defined parent area.
    void SetUp() override { window.resize(1000, 700); }
    QApplication& app = testsupport::EnsureQtApp();
    QWidget window;
    MainControls controls{&window};
};

} // namespace

TEST_F(MainControlsTest, EveryControlExistsWithItsKindAndCaption) {
    // Creates with both groups on, so every row of the expected table should be present.
    controls.Create(MainControls::kCreate, SetupWith());
    std::set<int> expectedIds;
    for (const Expected& row : ExpectedControls()) {
        // Tags any failure inside this iteration with the row's id.
        SCOPED_TRACE(row.id);
        expectedIds.insert(row.id);
        QWidget* w = controls.Control(row.id);
        ASSERT_NE(w, nullptr);
        // Each control must be a direct child of the window, not nested in another control.
        EXPECT_EQ(w->parentWidget(), &window);
        EXPECT_TRUE(IsKind(w, row.kind));
        EXPECT_EQ(CaptionOf(w), QString::fromUtf8(row.caption));
    }
    // Set comparison: it catches both a missing control and any extra id that Ids() reports.
    const std::vector<int> ids = controls.Ids();
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), expectedIds);
    // An id that was never created gives nullptr rather than a stale or default widget.
    EXPECT_EQ(controls.Control(4242), nullptr);
    // 1600 and 1603 scroll long lines; 1604 wraps them.
    EXPECT_EQ(controls.ControlAs<QPlainTextEdit>(1600)->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(controls.ControlAs<QPlainTextEdit>(1603)->lineWrapMode(), QPlainTextEdit::NoWrap);
    // Only 1600 is checked as read-only here.
    EXPECT_TRUE(controls.ControlAs<QPlainTextEdit>(1600)->isReadOnly());
    EXPECT_EQ(controls.ControlAs<QTreeWidget>(1166)->columnCount(), 3);
    EXPECT_EQ(controls.ControlAs<QTreeWidget>(1808)->columnCount(), 11);
    // The spin arrows for 1227 act on the line edit 1216; the click test steps that edit through
    // them.
    EXPECT_EQ(controls.ControlAs<frame::SpinButtons>(1227)->buddy(), controls.Control(1216));
}

TEST_F(MainControlsTest, EveryControlAUserCanReachHasANameAndTheTipsComeFromTheTables) {
    MainControlsSetup setup = SetupWith();
    // With the themed look, 1620 becomes the side tab bar in use and 1621 is hidden.
    setup.themedLook = true;
    controls.Create(MainControls::kCreate, setup);
    // The window must be shown for isVisible() to report true on any child below.
    window.show();
    for (int id : controls.Ids()) {
        SCOPED_TRACE(id);
        QWidget* w = controls.Control(id);
        // A button counts as reachable even with Qt::NoFocus, because it can still be clicked or
        // activated.
        const bool reachable = w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w);
        if (reachable) {
            EXPECT_FALSE(w->accessibleName().isEmpty());
        }
        // With a default context, every tip equals the table text for its id, including ids whose
        // table entry is empty.
        EXPECT_EQ(w->toolTip().toStdString(), ToolTipText(id, {}));
    }
    // Shows how names are derived: the glued key letter is stripped from a caption, a check box
    // uses its caption, and an image-only button takes its tip.
    struct Case {
        int id;
        const char* name;
    } names[] = {
        {1021, "受信"},                               // caption without its glued key letter
        {1207, "敬称"},                               // caption
        {1165, "ツールビューの表示をしない(Ctrl+O)"}, // image only: its tip
        {1186, "送信名簿で選択しているアイテムを送信BOXにコピーします"},
    };
    for (const Case& c : names)
        EXPECT_EQ(controls.Control(c.id)->accessibleName(), QString::fromUtf8(c.name)) << c.id;

    // The themed side tabs are in use: their tabs carry their own tips; the plain ones are hidden.
    EXPECT_TRUE(controls.Control(1620)->isVisible());
    EXPECT_FALSE(controls.Control(1621)->isVisible());
    // SideTabs() returns whichever bar is in use, here the themed one.
    EXPECT_EQ(controls.SideTabs(), controls.Control(1620));
    EXPECT_EQ(controls.SideTabs()->tabToolTip(2), QStringLiteral("今月のカレンダーです"));

    // The selected tab's web id is substituted into 1800's tip; other fields are left at their
    // defaults.
    ToolTipContext context;
    context.webIdOfSelectedTab = "taro";
    controls.UpdateToolTips(context);
    EXPECT_EQ(controls.Control(1800)->toolTip(),
              QStringLiteral("ページにID(taro)を入力します(F1)。右クリックで現在のページにIDを設定します"));
}

TEST_F(MainControlsTest, WithoutWebMailOrBroadcastTheirGroupsDoNotExist) {
    struct Case {
        bool webMail, broadcast;
    } cases[] = {{false, false}, {false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "web mail " << c.webMail << ", broadcast " << c.broadcast);
        // Destroying at the end of each iteration makes every Create start from nothing, so one
        // case's controls cannot satisfy the next.
        controls.Create(MainControls::kCreate, SetupWith(c.webMail, c.broadcast));
        for (const Expected& row : ExpectedControls()) {
            // A row must be null exactly when it belongs to a group that is switched off; every
            // other row must exist.
            const bool absent = (!c.webMail && kWebMailGroup.count(row.id)) ||
                                (!c.broadcast && kBroadcastGroup.count(row.id));
            EXPECT_EQ(controls.Control(row.id) == nullptr, absent) << row.id;
        }
        controls.Create(MainControls::kDestroy);
    }
}

TEST_F(MainControlsTest, DestroyingTwiceIsHarmlessAndTheControlsCanBeMadeAgain) {
    controls.Create(MainControls::kCreate, SetupWith());
    // QPointer becomes null once the button is really deleted, which lets the test see deletion
    // without dereferencing.
    QPointer<QWidget> button = controls.Control(1021);
    controls.Create(MainControls::kDestroy);
    // A second destroy with nothing created must do nothing.
    controls.Create(MainControls::kDestroy);
    EXPECT_EQ(controls.Control(1021), nullptr);
    EXPECT_TRUE(controls.Ids().empty());
    // Show, enable and geometry calls for an id that no longer exists must be ignored without
    // crashing.
    controls.SetShown(1021, true);
    controls.SetEnabled(1021, false);
    controls.ApplyGeometry({{1021, {1, 2, 3, 4}}});
    // A refresh with no controls created must not create any; the direct-children check below
    // confirms that.
    controls.Create(MainControls::kRefresh, SetupWith());
    // Only after deferred deletes are processed is the button expected to be gone, so deletion
    // goes through the posted-event queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.isNull());
    EXPECT_TRUE(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());

    controls.Create(MainControls::kCreate, SetupWith());
    EXPECT_NE(controls.Control(1021), nullptr);
    // A later create rebuilds the full set; nothing from the destroyed set is left to block it.
    EXPECT_EQ(controls.Ids().size(), ExpectedControls().size());
}

TEST_F(MainControlsTest, RefreshKeepsTheControlsAndGivesThemTheNewFontsAndColours) {
    controls.Create(MainControls::kCreate, SetupWith());
    const std::vector<int> before = controls.Ids();
    QWidget* button = controls.Control(1021);

    MainControlsSetup setup = SetupWith();
    setup.buttonFont.setPixelSize(20);
    setup.windowFont.setPixelSize(17);
    setup.mailFont.setPixelSize(25);
    setup.colorStyle = 2;
    // A second kCreate on existing controls leaves the same widgets in place, so `before` and
    // `button` stay valid.
    controls.Create(MainControls::kCreate, SetupWith()); // a second creation makes nothing new
    controls.Create(MainControls::kRefresh, setup);

    // Refresh keeps the same ids in the same order and the same widget objects.
    EXPECT_EQ(controls.Ids(), before);
    EXPECT_EQ(controls.Control(1021), button);
    struct Case {
        int id;
        int pixelSize;
    } fonts[] = {{1021, 20}, {1818, 20}, {1165, 17}, {1110, 17}, {1211, 17}, {1620, 17},
                 {1292, 17}, {1204, 17}, {1604, 17}, {1600, 25}, {1603, 25}};
    for (const Case& c : fonts)
        EXPECT_EQ(controls.Control(c.id)->font().pixelSize(), c.pixelSize) << c.id;
    for (int id : {1021, 1165, 1803, 1186})
        EXPECT_EQ(controls.ControlAs<frame::ThemedButton>(id)->restingColor(), DialogBackColor(2)) << id;
    EXPECT_EQ(controls.ControlAs<GradientCaption>(1202)->startColor(), DialogBackColor(2));
    // The progress bar's highlight depends on colorStyle: 2 gives A3C2F5, while 0 gives 969696
    // below.
    EXPECT_EQ(controls.Control(1015)->palette().color(QPalette::Highlight), QColor(0xA3, 0xC2, 0xF5));

    setup.colorStyle = 0;
    controls.Create(MainControls::kRefresh, setup);
    EXPECT_EQ(controls.Control(1015)->palette().color(QPalette::Highlight), QColor(0x96, 0x96, 0x96));
}

TEST_F(MainControlsTest, ClicksAndRightClicksComeOutWithTheControlsId) {
    controls.Create(MainControls::kCreate, SetupWith());
    window.show();
    QSignalSpy commands(&controls, &MainControls::command);
    QSignalSpy rightClicks(&controls, &MainControls::rightClicked);
    // A 45×47 rectangle keeps the click point (20, 20) inside each control.
    for (int id : {1021, 1425, 1803, 1185, 1223, 1207}) {
        QWidget* w = controls.Control(id);
        w->setGeometry(10, 10, 45, 47);
        w->show();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(20, 20));
        // Exactly one command per click. takeFirst empties the spy, so the next control's count
        // starts from zero again.
        ASSERT_EQ(commands.size(), 1) << id;
        EXPECT_EQ(commands.takeFirst().at(0).toInt(), id);
    }

    struct Case {
        int id;
        bool emits; // edit fields keep their own menu
    } cases[] = {{1021, true}, {1422, true}, {1620, true}, {1110, false}, {1600, false}, {1287, false}};
    for (const Case& c : cases) {
        QWidget* w = controls.Control(c.id);
        w->setGeometry(0, 0, 100, 60);
        w->show();
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        // A scroll area receives mouse events on its viewport, so the event is sent there.
        QWidget* target = area ? area->viewport() : w;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 4), target->mapToGlobal(QPoint(3, 4)));
        QApplication::sendEvent(target, &event);
        ASSERT_EQ(rightClicks.size(), c.emits ? 1 : 0) << c.id;
        if (c.emits) {
            const QList<QVariant> args = rightClicks.takeFirst();
            EXPECT_EQ(args.at(0).toInt(), c.id);
            // The second argument is the global position of the click.
            EXPECT_EQ(args.at(1).toPoint(), target->mapToGlobal(QPoint(3, 4)));
        }
    }

    // The interval arrows step their buddy within the range, also by the arrow keys.
    QSignalSpy values(&controls, &MainControls::valueChanged);
    auto* spin = controls.ControlAs<frame::SpinButtons>(1227);
    // Range 0..2 starting from "1". The first Up gives 2, and the second Up is held at 2 with no
    // new value, so exactly one valueChanged with (1227, 2) is expected.
    spin->SetRange(0, 2);
    auto* interval = controls.ControlAs<QLineEdit>(1216);
    interval->setText("1");
    QTest::keyClick(interval, Qt::Key_Up);
    QTest::keyClick(interval, Qt::Key_Up);
    EXPECT_EQ(interval->text(), QStringLiteral("2"));
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values.at(0), (QList<QVariant>{1227, 2}));
}

TEST_F(MainControlsTest, SideTabsAreSizedForThePanelAndKeepThePageInRange) {
    struct Case {
        int page, sideWidth;
        bool themed;
        int selected;
        QSize size;
    } cases[] = {
        {1, 300, false, 1, {90, 22}}, // wide: 90 at most
        {2, 300, true, 2, {89, 22}},  // one narrower with the themed look
        {3, 200, false, 0, {60, 22}}, // (200 - 15) / 3 - 1
        {-1, 200, true, 0, {59, 22}},
    };
    controls.Create(MainControls::kCreate, SetupWith());
    QSignalSpy pages(&controls, &MainControls::sidePageChanged);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << ", width " << c.sideWidth);
        // FillSideTabs returns the index it selected, which must match currentIndex.
        EXPECT_EQ(controls.FillSideTabs(c.page, c.sideWidth, c.themed), c.selected);
        SideTabBar* tabs = controls.SideTabs();
        ASSERT_EQ(tabs, controls.Control(c.themed ? 1620 : 1621));
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("宛先"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("迷惑"));
        EXPECT_EQ(tabs->tabText(2), QStringLiteral("ｶﾚﾝﾀﾞｰ"));
        EXPECT_EQ(tabs->currentIndex(), c.selected);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(tabs->tabRect(i).size(), c.size);
    }
    // No sidePageChanged signal is emitted across all four fills.
    EXPECT_EQ(pages.size(), 0); // filling is no choice of the user

    SideTabBar* tabs = controls.SideTabs();
    // Makes the bar big enough to hold all three tabs, so tab 2's centre is a real click point.
    tabs->resize(400, 30);
    tabs->show();
    window.show();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    // A user click on a tab emits exactly once, with the tab index.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.at(0).at(0).toInt(), 2);
}

TEST_F(MainControlsTest, PlacingShowingAndTabOrderReachOnlyControlsThatExist) {
    // Created without web mail, so 1623 and the rest of that group do not exist.
    controls.Create(MainControls::kCreate, SetupWith(false, true));
    LayoutInput input;
    input.clientWidth = 1000;
    input.clientHeight = 700;
    input.sideWidth = 300;
    input.sideSplit = 350;
    input.listBottom = 400;
    input.webMailButtons = true; // places the web-mail row, whose buttons do not exist
    const std::map<int, LayoutRect> rects = LayoutMainWindow(input);
    // The layout gives a rectangle to 1623 even though the control is absent; ApplyGeometry must
    // skip it.
    ASSERT_TRUE(rects.count(1623) && rects.count(kAreaFolderPanes));
    controls.ApplyGeometry(rects);
    for (const auto& [id, rect] : rects) {
        // Only existing controls are compared, and each must have exactly its layout rectangle.
        if (QWidget* w = controls.Control(id)) {
            EXPECT_EQ(w->geometry(), QRect(rect.x, rect.y, rect.width, rect.height)) << id;
        }
    }

    window.show();
    controls.SetShown(1600, true);
    // Showing an absent control is ignored.
    controls.SetShown(1623, true);
    controls.SetEnabled(1021, false);
    EXPECT_TRUE(controls.Control(1600)->isVisible());
    EXPECT_FALSE(controls.Control(1021)->isEnabled());

    controls.ChainTabOrder({1021, 1623, 1026, 1818});
    // ChainTabOrder skips the absent 1623, so 1021 leads straight to 1026.
    EXPECT_EQ(controls.Control(1021)->nextInFocusChain(), controls.Control(1026));
    EXPECT_EQ(controls.Control(1026)->nextInFocusChain(), controls.Control(1818));
}
