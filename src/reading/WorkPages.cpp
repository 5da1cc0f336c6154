/*
 * Builds the page settings for showing a mail, and names the next work file from a counter kept in
 * the run context.
 */
#include "reading/WorkPages.h"

#include <cstdio>

#include "common/DataFolder.h"

namespace reading {

parser::PageContext MakePageContext(const frame::RunContext& run, int listId) {
    parser::PageContext context;
    context.listId = listId;
    context.optionsWord = run.settings.optionsWord;
    if (!run.settings.mailFont.face.empty())
        context.fontFace = run.settings.mailFont.face;
    return context;
}

std::filesystem::path NextWorkPage(frame::RunContext& run, const char* pattern) {
    const int counter = ++run.workPageCounter;
    char name[32];
    // Only the low four bits are used, so names cycle through 16 values; for example, counter 17
    // gives 1.
    std::snprintf(name, sizeof name, pattern, static_cast<unsigned>(counter) & 0xF);
    return common::GetWorkTempPath(run.dataFolder, name);
}

} // namespace reading
