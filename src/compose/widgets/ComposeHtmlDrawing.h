#pragma once
// The images of the compose window's HTML row, drawn here, and the colour items of its colour
// popup: a swatch glyph in the row's colour, with the name for text colours.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QMenu;
class QPainter;
class QRect;

namespace compose {

// The 16 x 16 image of a formatting command (1165-1179, 6163).
QIcon HtmlFormatIcon(int command);

// Draws one colour item. Text colours: the glyph "■" in the colour at 10 pixels and the name in
// black at 30 on the menu colour, or both in white on the colour when selected. Background
// colours: the glyph in the colour at 15 pixels on grey #B4B4B4, or in white on the colour when
// selected.
void DrawColorMenuItem(QPainter& painter, const QRect& item, const QColor& colour, const QString& name,
                       bool textColour, bool selected, const QFont& font);

// Adds a colour item (70 x 16 for text colours, 30 x 16 for backgrounds) to `menu`; choosing it
// triggers an action whose data is `command`.
void AddColorMenuItem(QMenu& menu, const QColor& colour, const QString& name, bool textColour, int command,
                      const QFont& font);

} // namespace compose
