#pragma once
// What goes into a web page's focused field: a stored login cut into the steps it is typed in,
// the entry a page's login comes from, and the text an address adds to a field.

#include <string>
#include <string_view>
#include <vector>

#include "common/WebTables.h"

namespace reading {

// One step of typing a login. A stored ID or password may hold "\t" (Tab to the next field),
// "\r" (Enter) and "\p" (a pause of a second) between its texts.
struct LoginStep {
    enum Kind { kText, kTab, kReturn, kPause };
    Kind kind = kText;
    std::string text; // kText only

    bool operator==(const LoginStep&) const = default;
};

std::vector<LoginStep> SplitLoginText(std::string_view stored);
// How long the sequence waits after a step before the next one.
int LoginStepPauseMs(LoginStep::Kind kind);

// The entry whose login of `kind` (1 ID, 0 password) a page's typing takes: the first entry of
// the page's address (without case); else the first with such a login on the page's scheme and
// host; else the selected tab's own entry. -1 when none.
int ChooseLoginEntry(const common::CUrlHistoryTable& history, std::string_view pageUrl, int kind,
                     int selectedTab);

// What appending `text` to a field adds after the field's text: a "," first unless the field is
// empty or already ends with one.
std::string FieldAppendText(std::string_view field, std::string_view text);

} // namespace reading
