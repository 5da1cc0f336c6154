#pragma once
// A PDF file that print-text draws its pages into. Qt's GUI library that draws them is loaded
// with the module that makes the target (velm-tool-pdf beside velm-tool), when print-text runs:
// every other command starts without loading it.

#include <memory>
#include <string>

#include "platform/PrintSurface.h"

namespace tool {

class PdfPrintTarget {
public:
    virtual ~PdfPrintTarget() = default;
    // The pages' surface, its document begun.
    virtual platform::PrintSurface& Surface() = 0;
    // The face that printed Japanese text takes on this machine.
    virtual std::string MonospaceFamily() const = 0;
    // Ends the document; false when the file could not be written.
    virtual bool End() = 0;
};

// The module's entry, by the name kOpenPdfTargetSymbol: a target writing `pdf` with pages of
// `width` x `height` millimetres, or nullptr when the file cannot be begun.
using OpenPdfTargetFunction = PdfPrintTarget* (*)(const char* pdf, double width, double height);
inline constexpr const char* kOpenPdfTargetSymbol = "velm_tool_open_pdf_target";

// The module loaded and its entry found; nullptr (with the reason in `error`) when it cannot be.
OpenPdfTargetFunction LoadPdfTargetModule(std::string& error);

// A target from the module; nullptr with the reason in `error` when the module cannot be loaded
// or the file cannot be begun.
std::unique_ptr<PdfPrintTarget> OpenPdfTarget(const std::string& pdf, double width, double height,
                                              std::string& error);

} // namespace tool
