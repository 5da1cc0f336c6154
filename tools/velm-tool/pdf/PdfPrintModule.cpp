// velm-tool-pdf: the PDF target of velm-tool print-text, the one part of velm-tool that draws with
// Qt's GUI library; velm-tool loads it when print-text runs.

#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>

#include <cstdlib>
#include <string>

#include "PdfPrintTarget.h"
#include "platform/JapaneseMonospaceFont.h"
#include "platform/QtPrintSurface.h"

namespace {

// Fonts and the PDF writer need the application; it never shows a window.
int PrepareGuiApplication() {
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return 1;
}

class QtPdfTarget : public tool::PdfPrintTarget {
public:
    QtPdfTarget(const char* pdf, double width, double height)
        : m_app(m_argc, m_argv), m_writer(QString::fromUtf8(pdf)), m_surface(m_writer) {
        m_writer.setCreator(QStringLiteral("Velmarquist"));
        m_writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Millimeter));
        m_writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    }
    bool Begin() { return m_surface.Begin(); }
    platform::PrintSurface& Surface() override { return m_surface; }
    std::string MonospaceFamily() const override { return platform::JapaneseMonospaceFamily(); }
    bool End() override { return m_surface.End(); }

private:
    char m_name[10] = "velm-tool";
    char* m_argv[2] = {m_name, nullptr};
    int m_argc = PrepareGuiApplication();
    QGuiApplication m_app;
    QPdfWriter m_writer;
    platform::QtPrintSurface m_surface;
};

} // namespace

extern "C" __attribute__((visibility("default"))) tool::PdfPrintTarget*
velm_tool_open_pdf_target(const char* pdf, double width, double height) {
    auto* target = new QtPdfTarget(pdf, width, height);
    if (!target->Begin()) {
        delete target;
        return nullptr;
    }
    return target;
}
