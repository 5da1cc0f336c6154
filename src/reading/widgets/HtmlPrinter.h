#pragma once
// Prints an HTML page from the program's own safe mail view (no script, nothing loaded from the
// net), never through a desktop handler, which would run the page's scripts. One print runs at a
// time in the whole process.

#include <filesystem>
#include <functional>
#include <memory>

class QPrinter;

namespace reading {

// Whether a print is under way in the process.
bool IsHtmlPrintBusy();

// Loads the page file into a hidden safe view and prints it on `printer`, which the print keeps
// until it ends; `done` then runs with whether it succeeded. False, with nothing done, while
// another print runs.
bool StartHtmlPrint(const std::filesystem::path& page, std::unique_ptr<QPrinter> printer,
                    std::function<void(bool ok)> done = {});

} // namespace reading
