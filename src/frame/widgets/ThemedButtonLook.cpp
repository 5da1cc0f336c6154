/*
 * Picks a themed button's background colour from its state and paints it, either as a rounded
 * outlined shape or as a flat fill. It also reads the run's colour style from the main window.
 * ThemedButtonFill decides the colour, and DrawThemedButtonBackground uses it between a save and a
 * restore of the painter.
 */
#include "frame/widgets/ThemedButtonLook.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include "common/Colors.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindow.h"

namespace frame {

int CurrentColorStyle() {
    MainWindow* main = FindMainWindow();
    // With no main window found, the system's colours (style 0) apply.
    return main ? main->run().settings.colorStyle : 0;
}

QColor ThemedButtonFill(const ThemedButtonState& state) {
    // Hover or press wins over focus; the focus colour shows only on a resting button.
    if (state.mouseOver || state.pressed)
        return state.inColor;
    return state.focused ? state.focusColor : state.outColor;
}

void DrawThemedButtonBackground(QPainter& painter, const QRect& rect, const ThemedButtonState& state) {
    const QColor fill = ThemedButtonFill(state);
    // Restoring afterwards gives the caller back its pen, brush and antialiasing for the caption
    // drawn next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Corners of 5 x 5 pixels: radius 2.5 on each axis.
    constexpr qreal kCornerRadius = 2.5;
    // An 80 x 24 button outlines a 79 x 23 rectangle, whose one-pixel pen reaches exactly its last
    // column and row.
    const QRect outlineRect = rect.adjusted(0, 0, -1, -1); // a one-pixel pen draws inside the rectangle
    if (state.rounded && !state.iconAboveText && state.outline) {
        // The blue hover outline comes first, then a lighter grey with visual themes and a darker
        // grey without them.
        QColor outline = state.mouseOver      ? QColor(kThemedHoverOutline)
                         : state.visualThemes ? QColor(190, 190, 190)
                                              : QColor(150, 150, 150);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(outlineRect, kCornerRadius, kCornerRadius);
    } else {
        painter.fillRect(rect, fill);
        // Icon-above-text buttons get only an unfilled outline over the fill, and only while
        // hovered.
        if (state.iconAboveText && state.mouseOver) {
            painter.setPen(QPen(QColor(kThemedHoverOutline), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(outlineRect, kCornerRadius, kCornerRadius);
        }
    }
    painter.restore();
}

} // namespace frame
