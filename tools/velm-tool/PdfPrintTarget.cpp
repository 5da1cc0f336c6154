/*
 * Loads the module beside the program with dlopen, finds its entry by the symbol name, and calls
 * that entry to make a print target. OpenPdfTarget goes through LoadPdfTargetModule first, and
 * each failure leaves its reason in `error`.
 */
#include "PdfPrintTarget.h"

#include <dlfcn.h>

#include "platform/ProgramPath.h"

namespace tool {

namespace {

constexpr const char* kModuleName = "velm-tool-pdf.so";

} // namespace

OpenPdfTargetFunction LoadPdfTargetModule(std::string& error) {
    // The module stays loaded for the rest of the run: Qt keeps state of its own until exit.
    const std::string path = (platform::GetProgramFolder() / kModuleName).string();
    // RTLD_NOW resolves all of the module's symbols here, so a missing one fails at load and not
    // in mid-print; RTLD_LOCAL keeps them out of the global scope.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = ::dlerror();
        error = reason ? reason : "cannot load " + path;
        return nullptr;
    }
    void* entry = ::dlsym(module, kOpenPdfTargetSymbol);
    if (!entry) {
        error = path + " has no " + kOpenPdfTargetSymbol;
        return nullptr;
    }
    return reinterpret_cast<OpenPdfTargetFunction>(entry);
}

std::unique_ptr<PdfPrintTarget> OpenPdfTarget(const std::string& pdf, double width, double height,
                                              std::string& error) {
    const OpenPdfTargetFunction open = LoadPdfTargetModule(error);
    if (!open)
        return nullptr;
    // The raw pointer from the entry is owned by the unique_ptr from here on.
    std::unique_ptr<PdfPrintTarget> target(open(pdf.c_str(), width, height));
    if (!target)
        error = "cannot write " + pdf;
    return target;
}

} // namespace tool
