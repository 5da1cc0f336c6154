#pragma once
// The names a screen reader says for the program's controls: a caption without its mnemonic mark,
// and always on one line, however the caption is broken on the screen.

#include <QString>

class QLabel;
class QMessageBox;
class QTreeWidgetItem;
class QWidget;

namespace frame {

// `text` on one line: a line break, with the blanks around it, goes; a space stands in its place
// between two characters of scripts written with spaces, nothing between Japanese characters.
QString OneLine(const QString& text);

// A caption as a screen reader should say it: without its mnemonic "&" (and without a "(&X)"
// that only carries it, or a key letter glued to Japanese text as in "受信&R") and the "..." of a
// button that opens a dialog, on one line.
QString AccessibleCaption(const QString& caption);

// Names the parts Qt builds inside a composite control, which a screen reader reaches one by one:
// an editable combo box's edit field takes the box's name, a calendar's month buttons, year field
// and day table get names of their own. Call after the control has its name.
void NameInnerParts(QWidget* control);

// Names a message box's texts on one line, however the message is broken; before it is shown.
void NameMessageText(QMessageBox& box);

// Names a label after its text on one line, and its buddy too when the buddy has no name of its
// own, so a field is read with its caption in one piece. Call again after the text changes.
void NameAfterLabel(QLabel* label);

// Tells a screen reader that a row of a list or tree holds a check box. Qt's bus says "checked" of
// a ticked row but nothing of an unticked one, which then reads as a plain row.
void DescribeAsCheckBox(QTreeWidgetItem& item, int column = 0);

} // namespace frame
