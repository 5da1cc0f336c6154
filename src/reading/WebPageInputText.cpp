#include "reading/WebPageInputText.h"

#include "common/TextUtil.h"
#include "mainwnd/logic/WebHistoryLogin.h"

namespace reading {

std::vector<LoginStep> SplitLoginText(std::string_view stored) {
    std::vector<LoginStep> steps;
    for (mainwnd::WebLoginStep& step : mainwnd::SplitWebLogin(stored)) {
        if (!step.text.empty())
            steps.push_back({LoginStep::kText, std::move(step.text)});
        switch (step.key) {
        case mainwnd::WebLoginStep::Tab:
            steps.push_back({LoginStep::kTab, {}});
            break;
        case mainwnd::WebLoginStep::Return:
            steps.push_back({LoginStep::kReturn, {}});
            break;
        case mainwnd::WebLoginStep::Pause:
            steps.push_back({LoginStep::kPause, {}});
            break;
        case mainwnd::WebLoginStep::None:
            break;
        }
    }
    return steps;
}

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
    return common::AppendCommaIfMissing(field).substr(field.size()) + std::string(text);
}

} // namespace reading
