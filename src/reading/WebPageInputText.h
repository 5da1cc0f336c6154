#pragma once
// What goes into a web page's focused field: a stored login as the steps it is typed in, and the
// text an address adds to a field.

#include <string>
#include <string_view>
#include <vector>

namespace reading {

// One step of typing a login. A stored ID or password may hold "\t" (Tab to the next field),
// "\r" (Enter) and "\p" (a pause of a second) between its texts; the history's SplitWebLogin
// reads them, this sequence plays them one by one.
struct LoginStep {
    enum Kind { kText, kTab, kReturn, kPause };
    Kind kind = kText;
    std::string text; // kText only

    bool operator==(const LoginStep&) const = default;
};

std::vector<LoginStep> SplitLoginText(std::string_view stored);
// How long the sequence waits after a step before the next one.
int LoginStepPauseMs(LoginStep::Kind kind);

// What appending `text` to a field adds after the field's text: a "," first unless the field is
// empty or already ends with one.
std::string FieldAppendText(std::string_view field, std::string_view text);

} // namespace reading
