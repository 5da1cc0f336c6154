#include "reading/WebPageInputText.h"

#include <algorithm>
#include <cctype>

#include "common/TextUtil.h"
#include "reading/WebIconNames.h"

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

std::string WebOrigin(std::string_view url) {
    const size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return {};
    const std::string scheme = Lower(url.substr(0, colon));
    if (!std::all_of(scheme.begin(), scheme.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        }))
        return {};
    std::string_view authority = url.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view host = authority;
    std::string_view port;
    const size_t bracket = authority.rfind(']');
    const size_t portColon = authority.rfind(':');
    if (portColon != std::string_view::npos && (bracket == std::string_view::npos || portColon > bracket)) {
        host = authority.substr(0, portColon);
        port = authority.substr(portColon + 1);
    }
    if (host.empty() || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    while (port.size() > 1 && port.front() == '0')
        port.remove_prefix(1);
    if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443"))
        port = {};
    std::string origin = scheme + "://" + Lower(host);
    if (!port.empty())
        origin += ":" + std::string(port);
    return origin;
}

bool SameWebOrigin(std::string_view a, std::string_view b) {
    const std::string origin = WebOrigin(a);
    return !origin.empty() && origin == WebOrigin(b);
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
    return EntryOfTab(history, selectedTab);
}

std::string FieldAppendText(std::string_view field, std::string_view text) {
    return common::AppendCommaIfMissing(field).substr(field.size()) + std::string(text);
}

} // namespace reading
