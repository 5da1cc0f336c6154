/*
 * Paints the row images of the lists into 16-by-16 transparent pixmaps, one per image number from
 * 0 up to kRowIconCount. LookOf turns a number into a base shape, a badge and a fill colour.
 * DrawBase then paints the outlined base with that fill, and DrawBadge paints the badge over its
 * lower right part, so the badge has to come second. Numbers without a case of their own become
 * sheets, each with a hue of its own.
 */
#include "store/widgets/RowIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace store {

namespace {

// What a row image shows: an envelope (open when read) or a sheet, with an optional badge.
enum class Base { kClosedEnvelope, kOpenEnvelope, kSheet, kPeople };
// The small mark drawn over the base; kNone leaves the base as it is.
enum class Badge {
    kNone,
    kClip,
    kHtml,
    kSeal,
    kLock,
    kArrowRight,
    kArrowDouble,
    kArrowUp,
    kArrowDown,
    kArrowBoth,
    kHold,
    kStore
};

// Everything LookOf decides for one image number: DrawBase reads base and tint, DrawBadge reads
// only the badge.
struct Look {
    Base base;
    Badge badge;
    QColor tint;
};

// Fills used by most envelope cases, unread for the closed envelopes and read for the open ones; a
// few cases bring a grey of their own.
const QColor kEnvelopeUnread(255, 214, 102);
const QColor kEnvelopeRead(236, 236, 236);
const QColor kSheet(250, 250, 250);

// Listed numbers get fixed looks. Any other number falls to the default sheet, whose hue is the
// number times 47 modulo 360. Image 6 gets hue 282, and image 8 gets 376 % 360 = 16. Saturation 60
// and value 250 stay fixed.
Look LookOf(int image) {
    switch (image) {
    case 0:
        return {Base::kOpenEnvelope, Badge::kNone, kEnvelopeRead};
    case 1:
        return {Base::kClosedEnvelope, Badge::kClip, kEnvelopeUnread};
    case 2:
        return {Base::kOpenEnvelope, Badge::kClip, kEnvelopeRead};
    case 3:
        return {Base::kOpenEnvelope, Badge::kHtml, kEnvelopeRead};
    case 4:
        return {Base::kClosedEnvelope, Badge::kHtml, kEnvelopeUnread};
    case 5:
        return {Base::kClosedEnvelope, Badge::kNone, kEnvelopeUnread};
    case 7:
        return {Base::kPeople, Badge::kNone, QColor(120, 170, 230)};
    case 12:
        return {Base::kOpenEnvelope, Badge::kArrowRight, kEnvelopeRead};
    case 13:
        return {Base::kOpenEnvelope, Badge::kArrowDouble, kEnvelopeRead};
    case 14:
        return {Base::kOpenEnvelope, Badge::kArrowUp, kEnvelopeRead};
    case 20:
        return {Base::kClosedEnvelope, Badge::kHold, QColor(210, 210, 210)};
    case 22:
        return {Base::kOpenEnvelope, Badge::kArrowDown, kEnvelopeRead};
    case 23:
        return {Base::kOpenEnvelope, Badge::kArrowBoth, kEnvelopeRead};
    case 26:
        return {Base::kOpenEnvelope, Badge::kStore, kEnvelopeRead};
    case 33:
        return {Base::kOpenEnvelope, Badge::kSeal, kEnvelopeRead};
    case 35:
        return {Base::kClosedEnvelope, Badge::kLock, QColor(200, 200, 200)};
    default:
        // Items of the other lists: sheets told apart by a tint of their own.
        return {Base::kSheet, Badge::kNone, QColor::fromHsv((image * 47) % 360, 60, 250)};
    }
}

// Coordinates are pixels of the 16-by-16 pixmap. The grey one-pixel pen outlines and the tint
// fills every shape, so an envelope's flap lines are drawn after its rectangle to stay visible
// over the fill.
void DrawBase(QPainter& p, const Look& look) {
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(look.tint);
    switch (look.base) {
    case Base::kClosedEnvelope:
        p.drawRect(1, 4, 13, 9);
        p.drawLine(1, 4, 7, 9);
        p.drawLine(14, 4, 8, 9);
        break;
    case Base::kOpenEnvelope: {
        p.drawRect(1, 7, 13, 7);
        QPainterPath flap;
        flap.moveTo(1, 7);
        flap.lineTo(7.5, 2);
        flap.lineTo(14, 7);
        p.drawPath(flap);
        break;
    }
    case Base::kSheet:
        p.drawRect(3, 1, 10, 13);
        p.drawLine(5, 5, 11, 5);
        p.drawLine(5, 8, 11, 8);
        p.drawLine(5, 11, 9, 11);
        break;
    case Base::kPeople:
        p.drawEllipse(2, 2, 5, 5);
        p.drawEllipse(8, 2, 5, 5);
        p.drawRect(1, 8, 13, 6);
        break;
    }
}

// Draws a two-pixel shaft and two head strokes that meet at `to`. The head ends lie half the shaft
// back from `to`, moved sideways by a third of its length. From (8, 12) to (15, 12) gives d = (7,
// 0) and n = (0, 2.33), so the strokes go to (11.5, 14.33) and (11.5, 9.67).
void DrawArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    p.setPen(QPen(colour, 2));
    p.drawLine(from, to);
    QPointF d = to - from;
    QPointF n(-d.y() / 3, d.x() / 3);
    p.drawLine(to, to - d / 2 + n);
    p.drawLine(to, to - d / 2 - n);
}

// Each case sets its own pen and brush, since the painter still holds what DrawBase left. Sideways
// arrows are blue; the up, down and two-way arrows are red.
void DrawBadge(QPainter& p, Badge badge) {
    const QColor blue(0, 102, 204), red(196, 36, 33);
    switch (badge) {
    case Badge::kNone:
        break;
    case Badge::kClip:
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(10, 6, 4, 9), 2, 2);
        break;
    case Badge::kHtml:
        p.setPen(QPen(QColor(0, 120, 200), 1));
        p.setBrush(QColor(170, 215, 255));
        p.drawEllipse(9, 8, 7, 7);
        break;
    case Badge::kSeal:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        p.drawEllipse(9, 9, 6, 6);
        break;
    case Badge::kLock:
        p.setPen(QPen(QColor(80, 80, 80), 1));
        p.setBrush(QColor(230, 180, 40));
        p.drawRect(9, 10, 6, 5);
        p.setBrush(Qt::NoBrush);
        // Angles count sixteenths of a degree, so 0 to 180 * 16 draws the upper half of the
        // ellipse, the arc above the rectangle.
        p.drawArc(QRectF(10, 6, 4, 7), 0, 180 * 16);
        break;
    case Badge::kArrowRight:
        DrawArrow(p, {8, 12}, {15, 12}, blue);
        break;
    case Badge::kArrowDouble:
        DrawArrow(p, {8, 10}, {15, 10}, blue);
        DrawArrow(p, {8, 14}, {15, 14}, blue);
        break;
    case Badge::kArrowUp:
        DrawArrow(p, {12, 15}, {12, 8}, red);
        break;
    case Badge::kArrowDown:
        DrawArrow(p, {12, 8}, {12, 15}, red);
        break;
    case Badge::kArrowBoth:
        DrawArrow(p, {10, 12}, {15, 12}, red);
        DrawArrow(p, {13, 12}, {8, 12}, red);
        break;
    case Badge::kHold:
        p.setPen(QPen(QColor(120, 0, 0), 2));
        p.drawLine(10, 9, 10, 15);
        p.drawLine(14, 9, 14, 15);
        break;
    case Badge::kStore:
        p.setPen(QPen(QColor(40, 110, 40), 1));
        p.setBrush(QColor(150, 210, 150));
        p.drawRect(9, 10, 6, 5);
        break;
    }
}

} // namespace

// Builds the icons in image-number order, so a list can index the vector by image number. Each
// pixmap starts transparent so that only the drawn shapes show. The painter is ended before the
// pixmap goes into a QIcon, so the pixmap is no longer being painted on.
std::vector<QIcon> CreateRowIcons() {
    std::vector<QIcon> icons;
    icons.reserve(kRowIconCount);
    for (int image = 0; image < kRowIconCount; ++image) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        Look look = LookOf(image);
        DrawBase(painter, look);
        DrawBadge(painter, look.badge);
        painter.end();
        icons.emplace_back(pixmap);
    }
    return icons;
}

} // namespace store
