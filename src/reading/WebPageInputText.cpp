#include "reading/WebPageInputText.h"

#include <algorithm>
#include <cctype>

#include "common/TextUtil.h"
#include "reading/WebTabModel.h"

namespace reading {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The part of an address before its third "/" ("http://host:port"); empty with fewer than two.
std::string_view SchemeAndHost(std::string_view url) {
    size_t slashes = 0;
    for (size_t i = 0; i < url.size(); ++i)
        if (url[i] == '/' && ++slashes == 3)
            return url.substr(0, i);
    return slashes >= 2 ? url : std::string_view();
}

} // namespace

std::vector<LoginStep> SplitLoginText(std::string_view stored) {
    std::vector<LoginStep> steps;
    std::string text;
    auto flush = [&] {
        if (!text.empty())
            steps.push_back({LoginStep::kText, std::move(text)});
        text.clear();
    };
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\\' && i + 1 < stored.size()) {
            const char letter = stored[i + 1];
            const LoginStep::Kind kind = letter == 't'   ? LoginStep::kTab
                                         : letter == 'r' ? LoginStep::kReturn
                                         : letter == 'p' ? LoginStep::kPause
                                                         : LoginStep::kText;
            if (kind != LoginStep::kText) {
                flush();
                steps.push_back({kind, {}});
                ++i;
                continue;
            }
        }
        text += stored[i];
    }
    flush();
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

int ChooseLoginEntry(const common::CUrlHistoryTable& history, std::string_view pageUrl, int kind,
                     int selectedTab) {
    const std::string page = Lower(pageUrl);
    int count = 0;
    while (count < common::kWebSlotCount && !history.urls[count].empty())
        ++count;
    for (int i = 0; i < count; ++i)
        if (Lower(history.urls[i]) == page)
            return i;
    const std::string pageHost = Lower(SchemeAndHost(pageUrl));
    for (int i = 0; i < count && !pageHost.empty(); ++i) {
        const std::string& login = kind == 1 ? history.logins[i] : history.passwords[i];
        if (!login.empty() && Lower(SchemeAndHost(history.urls[i])) == pageHost)
            return i;
    }
    return FindWebTabIndex(history, selectedTab);
}

std::string FieldAppendText(std::string_view field, std::string_view text) {
    return common::AppendCommaIfMissing(field).substr(field.size()) + std::string(text);
}

} // namespace reading
