/*
 * Turns a colour style into the dialog palette. The background starts from the desktop's active
 * button face, which the shared colour code maps for the style, and ApplyDialogColors writes that
 * colour into a window's palette and has the window fill its background with it.
 */
#include "frame/widgets/DialogLook.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <cstdint>

#include "common/Colors.h"

namespace frame {

QColor DialogBackColor(int style) {
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    const common::Rgb systemFace{static_cast<std::uint8_t>(face.red()),
                                 static_cast<std::uint8_t>(face.green()),
                                 static_cast<std::uint8_t>(face.blue())};
    const common::Rgb back = common::GetDialogBackColor(style, systemFace);
    return QColor(back.r, back.g, back.b);
}

void ApplyDialogColors(QWidget* window, int style) {
    if (window->isWindow())
        window->setAttribute(Qt::WA_WindowPropagation);
    QPalette palette = window->palette();
    // Window and WindowText only: edit fields and buttons keep their own colours.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, DialogBackColor(style));
        palette.setColor(group, QPalette::WindowText, Qt::black);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, DialogBackColor(style));
    window->setPalette(palette);
    // Without this, a child widget, which paints no background of its own by default, would not
    // show the dialog colour.
    window->setAutoFillBackground(true);
}

} // namespace frame
