#pragma once
// The work pages the window shows mails in: their page settings from the run, and the next of the
// cycling page names, shared by the display and the compose window so that neither overwrites a
// page the other shows.

#include <filesystem>

#include "frame/RunContext.h"
#include "parser/MailPage.h"

namespace reading {

parser::PageContext MakePageContext(const frame::RunContext& run, int listId);
// The work file of a printf pattern with one "%x" (the page counter's low four bits).
std::filesystem::path NextWorkPage(frame::RunContext& run, const char* pattern);

} // namespace reading
