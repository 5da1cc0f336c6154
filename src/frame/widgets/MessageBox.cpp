/*
 * Shows modal Qt message boxes, captioned with the product name when no caption is given. Before
 * each one it checks for a screenless platform, and on such a platform it writes the text to
 * standard error instead.
 */
#include "frame/widgets/MessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

#include "frame/widgets/AccessibleNames.h"

namespace frame {

bool IsHeadless() {
    QString platform = QGuiApplication::platformName();
    // An empty platform name also counts as having no screen.
    return platform == "offscreen" || platform == "minimal" || platform.isEmpty();
}

namespace {

QString CaptionOr(const QString& caption) {
    return caption.isEmpty() ? QStringLiteral("Velmarquist") : caption;
}

} // namespace

QMessageBox::Icon ToBoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Critical:
        // Critical, and any value outside the enumerators, leave the switch and get the critical
        // icon.
        break;
    }
    return QMessageBox::Critical;
}

void ShowMessageBox(QWidget* parent, const QString& text, MessageIcon icon, const QString& caption) {
    if (IsHeadless()) {
        std::fprintf(stderr, "Velmarquist: %s\n", text.toUtf8().constData());
        return;
    }
    QMessageBox box(ToBoxIcon(icon), CaptionOr(caption), text, QMessageBox::Ok, parent);
    frame::NameMessageText(box);
    box.exec();
}

bool AskOkCancel(QWidget* parent, const QString& text, const QString& caption) {
    if (IsHeadless()) {
        std::fprintf(stderr, "Velmarquist: %s\n", text.toUtf8().constData());
        return false;
    }
    QMessageBox box(QMessageBox::Warning, CaptionOr(caption), text, QMessageBox::Ok | QMessageBox::Cancel,
                    parent);
    frame::NameMessageText(box);
    // Any way of closing the box other than OK, including Cancel or Escape, answers false.
    return box.exec() == QMessageBox::Ok;
}

} // namespace frame
