/*
 * Gives the dialog an Escape shortcut with window context, so a press anywhere in its window, even
 * in the page's browser, calls reject.
 */
#include "reading/widgets/EscapeCloses.h"

#include <QDialog>
#include <QKeySequence>
#include <QShortcut>

namespace reading {

void CloseOnEscape(QDialog& dialog) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &dialog);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, &dialog, &QDialog::reject);
}

} // namespace reading
