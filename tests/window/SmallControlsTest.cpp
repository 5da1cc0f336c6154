// The small shared controls drawn on the offscreen platform and read back pixel by pixel: the
// confirmation's check box answer, the colour button's embossed disabled text, the icon list's
// empty focus and indented items, the separator's etched line, the themed button background and
// the themed button's colours.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "frame/widgets/CClrButton.h"
#include "frame/widgets/CConfirm.h"
#include "frame/widgets/CIconListBox.h"
#include "frame/widgets/CSeparator.h"
#include "frame/widgets/ThemedButton.h"
#include "frame/widgets/ThemedButtonLook.h"
#include "support/QtApp.h"

using namespace frame;

namespace {

// Counts the pixels of `image` inside `area` that have exactly `colour`.
int CountColour(const QImage& image, const QRect& area, QColor colour) {
    // Both ends of the area are included, because a QRect's right() and bottom() name its last
    // pixel. Comparing rgb() ignores alpha.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

// The pixel's colour as 8-bit channels (palette colours may carry more precision than an image).
QRgb Pixel(const QImage& image, int x, int y) {
    // Forcing the alpha byte to 0xff makes the value comparable with QColor::rgb(), which always
    // carries full alpha.
    return image.pixel(x, y) | 0xff000000u;
}

QImage Grab(QWidget& widget) {
    // Converting to RGB32 gives every grab the same pixel format, whatever the backing store used.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Runs CConfirm::Ask with `act` applied to the dialog once it is shown.
bool AskWith(int& checkState, const std::function<void(frame::CConfirm&)>& act) {
    // The zero-delay timer fires inside the modal loop of Ask, so activeModalWidget is the
    // confirmation dialog. An ASSERT failure here only leaves the lambda.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frame::CConfirm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
    // checkState is passed in and out. The table below shows when Ask writes the box's state back
    // into it.
    return frame::CConfirm::Ask(nullptr, QStringLiteral("サーバーのメールを削除しますか？"), checkState);
}

void Click(frame::CConfirm& dialog, const char* button) {
    dialog.findChild<QPushButton*>(button)->click();
}

} // namespace

TEST(Confirm, OnlyYesStoresTheCheckBoxIntoTheCallersAnswer) {
    testsupport::EnsureQtApp();
    struct Case {
        const char* name;
        int preset;
        bool toggle;
        const char* button;
        bool expectedResult;
        int expectedState;
    } cases[] = {
        {"box off, Cancel", 0, false, "cancelButton", false, 0},
        {"box off, ticked, Cancel", 0, true, "cancelButton", false, 0},
        {"box on, Cancel", 1, false, "cancelButton", false, 1},
        {"box on, Yes", 1, false, "yesButton", true, 1},
        {"box on, unticked, Yes", 1, true, "yesButton", true, 0},
        {"box off, ticked, Yes", 0, true, "yesButton", true, 1},
    };
    for (const Case& c : cases) {
        int state = c.preset;
        bool shownPreset = false;
        const bool result = AskWith(state, [&](frame::CConfirm& dialog) {
            auto* box = dialog.findChild<QCheckBox*>("dontAskAgain");
            // This records whether the box was shown with the caller's preset, checked before any
            // toggle.
            shownPreset = box->isChecked() == (c.preset != 0);
            if (c.toggle)
                box->toggle();
            Click(dialog, c.button);
        });
        EXPECT_TRUE(shownPreset) << c.name;
        EXPECT_EQ(result, c.expectedResult) << c.name;
        EXPECT_EQ(state, c.expectedState) << c.name;
    }
}

TEST(Confirm, AnswerBeforeYesIsTheInitialStateNotATick) {
    testsupport::EnsureQtApp();
    frame::CConfirm dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("確認"));
    // With no Yes pressed, answer() reports the state given to SetInitialCheck, even after the
    // dialog was shown and rejected.
    dialog.SetInitialCheck(false);
    dialog.show();
    dialog.reject();
    EXPECT_FALSE(dialog.answer());
}

TEST(ClrButton, DisabledTextIsEmbossedInWhiteAndGrey) {
    testsupport::EnsureQtApp();
    frame::CClrButton button(QStringLiteral("WWW"));
    QFont font = button.font();
    // The large bold "WWW" covers enough pixels that the colour counts cannot be zero by chance.
    font.setPixelSize(24);
    font.setBold(true);
    button.setFont(font);
    button.resize(120, 40);
    button.SetColors(Qt::black, QColor(200, 200, 255));
    // The 4-pixel margin keeps the button's frame out of every count, so only the text and the
    // background are measured.
    const QRect inside = QRect(QPoint(0, 0), button.size()).adjusted(4, 4, -4, -4);

    QImage enabled = Grab(button);
    EXPECT_GT(CountColour(enabled, inside, Qt::black), 0) << "text colour";
    EXPECT_EQ(CountColour(enabled, inside, Qt::white), 0);
    EXPECT_EQ(CountColour(enabled, inside, QColor(128, 128, 128)), 0);
    EXPECT_EQ(enabled.pixelColor(inside.topLeft()), QColor(200, 200, 255)) << "own background";

    button.setEnabled(false);
    QImage disabled = Grab(button);
    // The disabled text is drawn twice, in white and in grey 128. Black must disappear, and the
    // background switches from the button's own colour to the palette's button face.
    EXPECT_GT(CountColour(disabled, inside, Qt::white), 0) << "the white copy below and right";
    EXPECT_GT(CountColour(disabled, inside, QColor(128, 128, 128)), 0) << "the grey text";
    EXPECT_EQ(CountColour(disabled, inside, Qt::black), 0);
    EXPECT_EQ(disabled.pixelColor(inside.topLeft()), QPalette().color(QPalette::Active, QPalette::Button))
        << "the disabled background is the button face";
}

TEST(IconListBox, AnEmptyListDrawsOnlyTheFocusRectangleAndOnlyWithTheFocus) {
    testsupport::EnsureQtApp();
    frame::CIconListBox list;
    list.resize(120, 80);
    list.show();
    QWidget* viewport = list.viewport();
    const QColor base = viewport->palette().color(QPalette::Base);
    const QRect all = viewport->rect();
    const QRect firstItem(0, 0, all.width(), frame::CIconListBox::kItemHeight);
    const QRect belowFirst = all.adjusted(0, frame::CIconListBox::kItemHeight, 0, 0);

    QImage unfocused = Grab(*viewport);
    EXPECT_EQ(CountColour(unfocused, all, base), all.width() * all.height());

    // The list is made the active window first, since a widget in an inactive window does not take
    // the focus. WaitFor allows for the focus arriving later.
    QApplication::setActiveWindow(&list);
    list.setFocus();
    ASSERT_TRUE(testsupport::WaitFor([&] { return list.hasFocus(); }));
    QImage focused = Grab(*viewport);
    // With the focus, some pixels of the first item's rectangle are not the base colour.
    // Everything below that rectangle stays base.
    EXPECT_LT(CountColour(focused, firstItem, base), firstItem.width() * firstItem.height())
        << "a focus rectangle where the first item would be";
    EXPECT_EQ(CountColour(focused, belowFirst, base), belowFirst.width() * belowFirst.height());
}

TEST(IconListBox, ItemsShowTheirImageAndDataZeroIsIndented) {
    testsupport::EnsureQtApp();
    QPixmap red(16, 16), blue(16, 16);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    frame::CIconListBox list;
    list.resize(160, 80);
    // Image 0 is red and image 1 is blue. Each item's data selects the image by index.
    list.SetImageList({red, blue});
    EXPECT_EQ(list.InsertItem(0, QStringLiteral("メール"), 1), 0);
    EXPECT_EQ(list.InsertItem(-1, QStringLiteral("受信"), 0), 1);
    // Index 0 inserts at the front. -1 and 99 both append, so the returned positions are 0, 1 and
    // 2.
    EXPECT_EQ(list.InsertItem(99, QStringLiteral("なし"), frame::CIconListBox::kNoImage), 2);
    EXPECT_EQ(list.ItemData(1), 0);
    // Asking for the data of an item that does not exist gives kNoImage.
    EXPECT_EQ(list.ItemData(7), frame::CIconListBox::kNoImage);
    list.show();
    QImage image = Grab(*list.viewport());
    const int height = frame::CIconListBox::kItemHeight;
    EXPECT_EQ(list.visualItemRect(list.item(1)).height(), height);

    // Item 0 has data 1, so it draws blue starting at x 2. Item 1 has data 0, so it draws red
    // starting at x 15: the same 2 pixels plus 13 more of indent.
    EXPECT_EQ(image.pixelColor(2, 8), QColor(Qt::blue)) << "image 2 pixels from the left";
    EXPECT_NE(image.pixelColor(1, 8), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(15, height + 8), QColor(Qt::red)) << "data 0: 13 pixels further in";
    EXPECT_NE(image.pixelColor(14, height + 8), QColor(Qt::red));
    // The third item uses kNoImage, so neither colour appears in its first 40 pixels.
    const QRect third(0, 2 * height, 40, height);
    EXPECT_EQ(CountColour(image, third, Qt::red) + CountColour(image, third, Qt::blue), 0) << "no image";
}

TEST(Separator, SquareAndWideDrawTheHorizontalLineTallTheVertical) {
    testsupport::EnsureQtApp();
    struct Case {
        const char* name;
        QSize size;
        bool vertical;
    } cases[] = {
        {"square", {40, 40}, false},
        {"wide", {100, 20}, false},
        {"tall", {10, 40}, true},
    };
    // The line is four pixels across: shadow, light, shadow, light, from the centre minus 2 to the
    // centre plus 1. For the wide 100×20 case the rows are 8, 9, 10 and 11, while row 7 is not
    // shadow and row 12 is not light. The square case draws a horizontal line too.
    for (const Case& c : cases) {
        frame::CSeparator separator;
        separator.resize(c.size);
        QImage image = Grab(separator);
        const QRgb shadow = separator.palette().color(QPalette::Dark).rgb();
        const QRgb light = separator.palette().color(QPalette::Light).rgb();
        const int w = c.size.width(), h = c.size.height();
        if (c.vertical) {
            // The tall 10×40 case draws across the columns instead: 3 shadow, 4 light, 5 shadow, 6
            // light, and column 2 is not shadow.
            EXPECT_EQ(Pixel(image, w / 2 - 2, h / 2), shadow) << c.name;
            EXPECT_EQ(Pixel(image, w / 2 - 1, h / 2), light) << c.name;
            EXPECT_EQ(Pixel(image, w / 2, h / 2), shadow) << c.name;
            EXPECT_EQ(Pixel(image, w / 2 + 1, h / 2), light) << c.name;
            EXPECT_NE(Pixel(image, w / 2 - 3, h / 2), shadow) << c.name;
        } else {
            EXPECT_EQ(Pixel(image, w / 2, h / 2 - 2), shadow) << c.name;
            EXPECT_EQ(Pixel(image, w / 2, h / 2 - 1), light) << c.name;
            EXPECT_EQ(Pixel(image, w / 2, h / 2), shadow) << c.name;
            EXPECT_EQ(Pixel(image, w / 2, h / 2 + 1), light) << c.name;
            EXPECT_NE(Pixel(image, w / 2, h / 2 - 3), shadow) << c.name;
            EXPECT_NE(Pixel(image, w / 2, h / 2 + 2), light) << c.name;
        }
    }
}

TEST(Separator, CaptionCoversTheLineOnItsSideWithTwoBlanks) {
    testsupport::EnsureQtApp();
    struct Case {
        Qt::Alignment alignment;
        const char* padded;
        bool lineAtLeft;
        bool lineAtRight;
    } cases[] = {
        {Qt::AlignLeft, "送信  ", false, true},
        {Qt::AlignHCenter, "  送信  ", true, true},
        {Qt::AlignRight, "  送信", true, false},
    };
    for (const Case& c : cases) {
        frame::CSeparator separator(QStringLiteral("送信"));
        separator.SetTextAlignment(c.alignment);
        // PaddedText adds two blanks on each side where the line continues next to the caption, so
        // the caption never touches the line.
        EXPECT_EQ(separator.PaddedText(), QString::fromUtf8(c.padded));
        separator.resize(300, 20);
        QImage image = Grab(separator);
        const QRgb shadow = separator.palette().color(QPalette::Dark).rgb();
        // Row 8 is the upper shadow row of a 20-pixel-high separator. Pixels 1 and 298 sit at the
        // two ends, and 150 sits in the middle.
        const int lineRow = 20 / 2 - 2;
        EXPECT_EQ(Pixel(image, 1, lineRow) == shadow, c.lineAtLeft) << c.padded;
        EXPECT_EQ(Pixel(image, 298, lineRow) == shadow, c.lineAtRight) << c.padded;
        // The middle of a 300-pixel separator is covered only when the caption is centred. With
        // left or right alignment, the line still runs through x 150.
        EXPECT_EQ(Pixel(image, 150, lineRow) == shadow, c.alignment != Qt::AlignHCenter) << c.padded;
    }
}

TEST(ThemedButtonLook, FillAndOutlineFollowTheButtonsState) {
    testsupport::EnsureQtApp();
    // The three colours are all distinct, so the centre pixel tells which of them the state chose
    // as the fill.
    const QColor in(1, 2, 3), out(4, 5, 6), focus(7, 8, 9);
    struct Case {
        const char* name;
        frame::ThemedButtonState state;
        QColor fill;
        // The top edge is grey 190 in most states and blue when hovered. It is grey 150 with
        // themes off, and it equals the fill colour in the square and no-outline cases.
        QColor edge; // the middle of the top edge
    } cases[] = {
        {"resting, themes on", {in, out, focus}, out, QColor(190, 190, 190)},
        {"hovered", {in, out, focus, true}, in, QColor(46, 106, 197)},
        {"pressed", {in, out, focus, false, true}, in, QColor(190, 190, 190)},
        {"focused", {in, out, focus, false, false, true}, focus, QColor(190, 190, 190)},
        {"themes off",
         {in, out, focus, false, false, false, true, false, true, false},
         out,
         QColor(150, 150, 150)},
        {"square", {in, out, focus, true, false, false, false}, in, in},
        {"no outline", {in, out, focus, true, false, false, true, false, false}, in, in},
        {"icon above text, resting", {in, out, focus, false, false, false, true, true}, out, out},
        {"icon above text, hovered",
         {in, out, focus, true, false, false, true, true},
         in,
         QColor(46, 106, 197)},
    };
    for (const Case& c : cases) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        frame::DrawThemedButtonBackground(painter, image.rect(), c.state);
        painter.end();
        // The image starts white, and (20,10) is the centre of the 40×20 image. Any pixel left
        // unpainted would stay white and fail both checks.
        EXPECT_EQ(image.pixelColor(20, 10), c.fill) << c.name;
        EXPECT_EQ(image.pixelColor(20, 0), c.edge) << c.name;
    }
}

TEST(ThemedButton, RestsOnTheDialogColourOfItsColourStyle) {
    testsupport::EnsureQtApp();
    frame::ThemedButton button(QStringLiteral("OK"));
    button.resize(80, 24);
    struct Case {
        int style;
        QColor resting, hover, focus;
    } cases[] = {
        {1, QColor(240, 248, 255), QColor(255, 238, 194), QColor(225, 233, 240)},
        {2, QColor(203, 220, 249), QColor(255, 238, 194), QColor(188, 205, 234)},
    };
    // The same button is restyled for each case. The resting colour is read at pixel (4,12),
    // inside the face and away from the text.
    for (const Case& c : cases) {
        button.ApplyStyleColors(c.style);
        EXPECT_EQ(button.hoverColor(), c.hover) << c.style;
        EXPECT_EQ(button.focusColor(), c.focus) << c.style;
        EXPECT_EQ(Pixel(Grab(button), 4, 12), c.resting.rgb()) << c.style;
    }
    button.ApplyStyleColors(0);
    EXPECT_EQ(button.hoverColor(), QColor(194, 211, 238)) << "the system's colours hover in light blue";
    // Style 0 rests on DialogBackColor(0) and hovers in the light blue given here.
    EXPECT_EQ(button.restingColor(), DialogBackColor(0));
}
