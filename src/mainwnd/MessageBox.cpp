#include "mainwnd/MessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

namespace mainwnd {

void ShowMessageBox(QWidget* parent, const QString& text, MessageIcon icon) {
    QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal" || platform.isEmpty()) {
        std::fprintf(stderr, "Velmarquist: %s\n", text.toUtf8().constData());
        return;
    }
    QMessageBox::Icon boxIcon = icon == MessageIcon::Information ? QMessageBox::Information
                                : icon == MessageIcon::Warning   ? QMessageBox::Warning
                                                                 : QMessageBox::Critical;
    QMessageBox box(boxIcon, QStringLiteral("Velmarquist"), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace mainwnd
