/*
 * Draws the layout onto a Qt paged device through one QPainter. Begin opens the painter,
 * SelectFont and DrawText paint, NewPage moves to the next page and End closes it.
 */
#include "platform/QtPrintSurface.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>

#include <algorithm>

namespace platform {

bool QtPrintSurface::Begin() {
    return m_painter.begin(&m_device);
}

bool QtPrintSurface::End() {
    // A painter that has already ended or never began counts as success, so End after a failed
    // Begin, or a second End, reports no error.
    return !m_painter.isActive() || m_painter.end();
}

// The page's millimetres at the device's resolution, as the layout numbers expect.
int QtPrintSurface::PageWidth() const {
    // For A4 at 600 dpi: 210 * 600 / 25.4 = 4960.6, cut to 4960.
    return static_cast<int>(m_device.widthMM() * m_device.logicalDpiX() / 25.4);
}

int QtPrintSurface::PageHeight() const {
    return static_cast<int>(m_device.heightMM() * m_device.logicalDpiY() / 25.4);
}

PrintFontMetrics QtPrintSurface::SelectFont(const PrintFont& font) {
    QFont qfont(QString::fromStdString(font.family));
    // When the family is missing, a fixed-pitch face is favoured; the size is kept at one point or
    // more and the weight within Qt's 100 to 900.
    qfont.setStyleHint(QFont::TypeWriter);
    qfont.setPointSizeF(std::max(font.points, 1.0));
    qfont.setWeight(QFont::Weight(std::clamp(font.weight, 100, 900)));
    qfont.setItalic(font.italic);
    m_painter.setFont(qfont);
    const QFontMetrics metrics = m_painter.fontMetrics();
    return {metrics.height(), metrics.leading(), metrics.averageCharWidth()};
}

void QtPrintSurface::DrawText(int left, int top, int right, int bottom, const std::string& text,
                              TextKind kind) {
    // A header stays on its line with tabs expanded; other text wraps at words within the
    // rectangle.
    const int flags =
        Qt::AlignLeft | Qt::AlignTop | (kind == TextKind::Header ? Qt::TextExpandTabs : Qt::TextWordWrap);
    m_painter.drawText(QRect(left, top, right - left, bottom - top), flags, QString::fromStdString(text));
}

bool QtPrintSurface::NewPage() {
    return m_device.newPage();
}

} // namespace platform
