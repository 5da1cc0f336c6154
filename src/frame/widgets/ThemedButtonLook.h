#pragma once
// The program's own look over Qt's: the themed buttons' background, and the colour style's dialog
// colour that dialogs and the small controls paint their background and labels with.

#include <QColor>
#include <QRect>

#include "frame/widgets/DialogLook.h"

class QPainter;
class QWidget;

namespace frame {

// The colour style of the run (0 the system's colours, 1 or 2): the main window's; 0 without one.
int CurrentColorStyle();

// The dialog look is the lowest window library's, so that the store's dialogs share it.
using frame::ApplyDialogColors;
using frame::DialogBackColor;

// What the background of one themed button depends on.
struct ThemedButtonState {
    QColor inColor;    // mouse over or pressed
    QColor outColor;   // resting
    QColor focusColor; // focused
    bool mouseOver = false;
    bool pressed = false;
    bool focused = false;
    bool rounded = true;        // the kit's default shape
    bool iconAboveText = false; // the large buttons: icon above the caption
    bool outline = true;
    bool visualThemes = true; // the desktop's visual themes are active
};

// The outline colour of a hovered button.
inline constexpr QRgb kThemedHoverOutline = qRgb(46, 106, 197);

// The background colour a button in `state` is filled with.
QColor ThemedButtonFill(const ThemedButtonState& state);

// Draws a themed button's background into `rect`: a rounded, outlined shape for the ordinary
// outlined buttons, else a plain fill (the icon-above-text buttons get a rounded outline while the
// mouse is over them).
void DrawThemedButtonBackground(QPainter& painter, const QRect& rect, const ThemedButtonState& state);

} // namespace frame
