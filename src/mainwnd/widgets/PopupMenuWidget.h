#pragma once
// Makes a QMenu of popup items: one action per item carrying its command, the button bar's image
// for commands that have a button, mark items painted in their mark's colour, submenus and
// separators in place.

#include <QPoint>

#include <memory>

#include "frame/PopupMenu.h"

class QMenu;
class QWidget;

namespace mainwnd {

// The menu of `items`; each action's data() is its command.
std::unique_ptr<QMenu> MakePopupMenu(const frame::PopupItems& items, QWidget* parent);

// Shows a menu of `items` at `globalPos` until the user chooses or dismisses it; the chosen
// command, 0 when none. `centreVertically` puts the menu's middle at the point.
int ExecPopupMenu(const frame::PopupItems& items, const QPoint& globalPos, QWidget* parent,
                  bool centreVertically = false);

} // namespace mainwnd
