#pragma once
// The print surface on a Qt paged device: a printer, or a PDF file written by QPdfWriter.

#include <QPainter>

#include "platform/PrintSurface.h"

class QPagedPaintDevice;

namespace platform {

class QtPrintSurface : public PrintSurface {
public:
    explicit QtPrintSurface(QPagedPaintDevice& device) : m_device(device) {}
    // Starts the document on the device; false when the device refused (no printer, a file that
    // cannot be written). The document ends with End or the surface.
    bool Begin();
    bool End();

    int PageWidth() const override;
    int PageHeight() const override;
    PrintFontMetrics SelectFont(const PrintFont& font) override;
    void DrawText(int left, int top, int right, int bottom, const std::string& text, TextKind kind) override;
    bool NewPage() override;

private:
    QPagedPaintDevice& m_device;
    QPainter m_painter;
};

} // namespace platform
