#pragma once
// The colour style's dialog look that every window of the program paints its dialogs with.

#include <QColor>

class QWidget;

namespace frame {

// The dialog background colour of a colour style (0 the system's button face, 1 or 2).
QColor DialogBackColor(int style);

// Gives a window the colour style's look: its background in the dialog colour and its labels and
// check boxes in black on it; a top-level window also takes the main window's font and colours
// from its parent.
void ApplyDialogColors(QWidget* window, int style);

} // namespace frame
