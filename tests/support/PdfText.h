#pragma once
// The text of a PDF file as pdftotext reads it back, its layout kept (one printed line a line).

#include <filesystem>
#include <string>

#include "support/Process.h"

namespace testsupport {

inline std::string PdfText(const std::filesystem::path& pdf) {
    const ProcessRun run = RunProcess({"/usr/bin/pdftotext", "-layout", "-enc", "UTF-8", pdf.string(), "-"});
    return run.exitCode == 0 ? run.out : "(pdftotext failed: " + run.err + ")";
}

} // namespace testsupport
