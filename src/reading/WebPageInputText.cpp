/*
 * Turns a stored login into typing steps, gives the wait after each step, and builds the text
 * appended to a field.
 */
#include "reading/WebPageInputText.h"

#include "common/TextUtil.h"
#include "reading/WebHistoryLogin.h"

namespace reading {

std::vector<LoginStep> SplitLoginText(std::string_view stored) {
    std::vector<LoginStep> steps;
    // Each split part gives its text first, when not empty, then its key step; a part with key
    // None gives only its text.
    for (reading::WebLoginStep& step : reading::SplitWebLogin(stored)) {
        if (!step.text.empty())
            steps.push_back({LoginStep::kText, std::move(step.text)});
        switch (step.key) {
        case reading::WebLoginStep::Tab:
            steps.push_back({LoginStep::kTab, {}});
            break;
        case reading::WebLoginStep::Return:
            steps.push_back({LoginStep::kReturn, {}});
            break;
        case reading::WebLoginStep::Pause:
            steps.push_back({LoginStep::kPause, {}});
            break;
        case reading::WebLoginStep::None:
            break;
        }
    }
    return steps;
}

// A pause waits 1000 ms, a Tab or Return 100 ms, a text step nothing.
int LoginStepPauseMs(LoginStep::Kind kind) {
    switch (kind) {
    case LoginStep::kPause:
        return 1000;
    case LoginStep::kTab:
    case LoginStep::kReturn:
        return 100;
    case LoginStep::kText:
        break;
    }
    return 0;
}

std::string FieldAppendText(std::string_view field, std::string_view text) {
    // Keeping only what follows the field's own length leaves just the added comma, if any: field
    // "a" gives "," plus the text, an empty field only the text.
    return common::AppendCommaIfMissing(field).substr(field.size()) + std::string(text);
}

} // namespace reading
