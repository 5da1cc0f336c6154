/*
 * Checks the built-in SVG icons. Each listed name must parse with a 32×32 view box and draw at 16
 * and 32 pixels with enough coverage, but never as a full square. The name list must match the
 * :/icons resource files one for one, and any lookup by a name outside the list returns null. The
 * suite creates one offscreen QGuiApplication first, because pixmaps cannot be made without a GUI
 * application.
 */
#include "resources/Icons.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

// argc and argv are static because QGuiApplication keeps using them after construction. The
// function-local static makes sure the app is built only once, however often this is called.
void EnsureGuiApp() {
    static int argc = 1;
    static char name[] = "velm-test";
    static char* argv[] = {name, nullptr};
    // A platform the caller has already chosen is kept; otherwise offscreen lets the tests run
    // without a display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

QString PathOf(std::string_view name) {
    return QStringLiteral(":/icons/") + QString::fromUtf8(name.data(), static_cast<int>(name.size())) +
           QStringLiteral(".svg");
}

// Pixels that are drawn at all, pixels drawn fully opaque, and the box around the drawn ones.
struct Coverage {
    int drawn = 0;
    int opaque = 0;
    QRect extent;
};

Coverage CoverageOf(const QPixmap& pixmap) {
    // Converting to ARGB32 means qAlpha reads a real alpha whatever format the pixmap had.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    Coverage coverage;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            int alpha = qAlpha(image.pixel(x, y));
            coverage.drawn += alpha > 0;
            coverage.opaque += alpha == 255;
            if (alpha > 0)
                coverage.extent |= QRect(x, y, 1, 1);
        }
    return coverage;
}

class IconsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApp(); }
};

TEST_F(IconsTest, EveryNamedImageParsesAndDrawsAtBothSizes) {
    for (std::string_view name : resources::IconNames()) {
        SCOPED_TRACE(std::string(name));
        ASSERT_TRUE(resources::HasIcon(name));
        QSvgRenderer renderer(PathOf(name));
        ASSERT_TRUE(renderer.isValid());
        EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 32, 32));
        for (int size : {16, 32}) {
            QPixmap pixmap = resources::Pixmap(name, size);
            ASSERT_EQ(pixmap.size(), QSize(size, size));
            Coverage coverage = CoverageOf(pixmap);
            // At least one row's worth of solid pixels is required: 16 at 16 px, 32 at 32 px.
            EXPECT_GE(coverage.opaque, size) << "at " << size;
            // Drawn across the square, not shrunk into a corner by a wrong view box.
            EXPECT_GE(coverage.extent.width(), size / 2) << "at " << size;
            EXPECT_GE(coverage.extent.height(), size / 2) << "at " << size;
            // Nothing is drawn edge to edge as a background would be.
            EXPECT_LT(coverage.drawn, size * size) << "at " << size;
        }
    }
}

TEST_F(IconsTest, TheNameListAndTheBuiltInFilesAgree) {
    std::set<std::string> listed;
    for (std::string_view name : resources::IconNames())
        EXPECT_TRUE(listed.insert(std::string(name)).second) << "listed twice: " << name;
    std::set<std::string> built;
    for (const QString& file : QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")}))
        built.insert(file.chopped(4).toStdString());
    EXPECT_EQ(listed, built);
}

TEST_F(IconsTest, NamesOutsideTheListGiveNothing) {
    // Case, extensions, path prefixes and the resource prefix must all miss, so a lookup matches
    // only the exact listed name.
    const char* const names[] = {"",         "no-such-image",  "receive.svg",
                                 "Receive",  "icons/receive",  "../icons/receive",
                                 "/receive", ":/icons/receive"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(resources::HasIcon(name));
        EXPECT_TRUE(resources::Icon(name).isNull());
        EXPECT_TRUE(resources::Pixmap(name, 16).isNull());
    }
}

} // namespace
