#include "reading/TextPrintRun.h"

#include <cstdlib>

namespace reading {

platform::PrintFont PrintHeaderFont(const std::string& family) {
    return {family, 9, 600, true};
}

platform::PrintFont PrintBodyFont(const std::string& family, const common::FontSetting& mailFont) {
    platform::PrintFont font;
    font.family = family;
    const int size = std::abs(mailFont.height);
    font.points = size > 0 ? size * 3.0 / 4.0 : 9;
    font.weight = mailFont.weight > 0 ? mailFont.weight : 400;
    font.italic = mailFont.italic != 0;
    return font;
}

int PrintTextPages(platform::PrintSurface& surface, const TextPrintJob& job) {
    const platform::PrintFontMetrics metrics = surface.SelectFont(job.headerFont);
    PrintDeviceMetrics device;
    device.fontHeight = metrics.height;
    device.externalLeading = metrics.externalLeading;
    device.averageCharWidth = metrics.averageCharWidth;
    device.pageWidth = surface.PageWidth();
    device.pageHeight = surface.PageHeight();
    const TextPrintPlan plan = PlanTextPrint(device);
    const std::vector<PrintPage> pages =
        LayOutTextPages(BreakTextIntoLines(job.text, plan.charsPerLine), plan, job.header);
    int printed = 0;
    for (const PrintPage& page : pages) {
        if (printed > 0 && !surface.NewPage())
            return printed;
        for (const bool header : {true, false}) {
            surface.SelectFont(header ? job.headerFont : job.bodyFont);
            for (const PrintRow& row : page.rows) {
                if (row.header != header)
                    continue;
                const PrintRect rect = PrintRowRect(row, plan, device.pageWidth);
                surface.DrawText(rect.left, rect.top, rect.right, rect.bottom, row.text,
                                 header ? platform::PrintSurface::TextKind::Header
                                        : platform::PrintSurface::TextKind::Body);
            }
        }
        ++printed;
    }
    return printed;
}

} // namespace reading
