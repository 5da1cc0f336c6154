#pragma once
// Escape closes a window that shows a mail page. The page's browser keeps the keys it is given
// to itself, so a dialog's own Escape never hears of a key pressed while the page has the focus;
// a shortcut of the window is asked before the browser.

class QDialog;

namespace reading {

// Escape anywhere in `dialog` rejects it; a control that uses Escape itself (a find bar's field)
// claims the key first and keeps it.
void CloseOnEscape(QDialog& dialog);

} // namespace reading
