/*
 * Reports text to the user through modal Qt message boxes titled with the program name, or, on a
 * platform without a display, prints it to stderr and returns at once.
 */
#include "mainwnd/MessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

namespace mainwnd {

bool IsHeadless() {
    QString platform = QGuiApplication::platformName();
    return platform == "offscreen" || platform == "minimal" || platform.isEmpty();
}

void ShowMessageBox(QWidget* parent, const QString& text, MessageIcon icon) {
    if (IsHeadless()) {
        std::fprintf(stderr, "Velmarquist: %s\n", text.toUtf8().constData());
        return;
    }
    // Any icon besides Information and Warning shows as Critical.
    QMessageBox::Icon boxIcon = icon == MessageIcon::Information ? QMessageBox::Information
                                : icon == MessageIcon::Warning   ? QMessageBox::Warning
                                                                 : QMessageBox::Critical;
    QMessageBox box(boxIcon, QStringLiteral("Velmarquist"), text, QMessageBox::Ok, parent);
    box.exec();
}

bool AskOkCancel(QWidget* parent, const QString& text) {
    if (IsHeadless()) {
        std::fprintf(stderr, "Velmarquist: %s\n", text.toUtf8().constData());
        // Without a display, a question counts as declined, so nothing waits for input.
        return false;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmarquist"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    // Cancel or closing the box returns false.
    return box.exec() == QMessageBox::Ok;
}

} // namespace mainwnd
