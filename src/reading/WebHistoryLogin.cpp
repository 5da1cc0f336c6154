/*
 * Derives a URL's origin and decides which stored ID or password may be typed into a page, then
 * splits the stored text into typing steps. ChooseWebLogin looks for the entry in three passes:
 * the page's exact URL, then an entry of the same origin holding that kind of text, then the
 * selected tab's entry. Whichever entry is found must then pass the same origin and stored-text
 * test.
 */
#include "reading/WebHistoryLogin.h"

#include "common/TextUtil.h"
#include "reading/WebHistoryTable.h"

namespace reading {

using common::CUrlHistoryTable;

std::string WebOrigin(std::string_view url) {
    // A URL that starts with "://" has no scheme, so it gives an empty origin, as a URL without
    // "://" does.
    const std::size_t marks = url.find("://");
    if (marks == std::string_view::npos || marks == 0)
        return {};
    const std::string scheme = common::LowerCaseDbcs(url.substr(0, marks));
    std::string_view authority = url.substr(marks + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // The port follows the last ":" unless that one is inside an IPv6 literal's brackets.
    std::string_view host = authority;
    std::string_view port;
    const std::size_t colon = authority.rfind(':');
    // "[::1]" has a "]" after its last colon, so it has no port. "[::1]:8080" has none after the
    // colon, so its port is 8080.
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty())
        return {};
    std::string origin = scheme + "://" + common::LowerCaseDbcs(host);
    // Only http and https get a default port; another scheme without a port gets no ":" part at
    // all.
    if (port.empty())
        port = scheme == "https" ? "443" : scheme == "http" ? "80" : "";
    if (!port.empty())
        origin += ":" + std::string(port);
    return origin;
}

namespace {

const std::string& StoredText(const CUrlHistoryTable& table, int entry, int kind) {
    return kind == 1 ? table.logins[entry] : table.passwords[entry];
}

} // namespace

WebLoginChoice ChooseWebLogin(const CUrlHistoryTable& table, std::string_view pageUrl, int selectedTab,
                              int kind) {
    WebLoginChoice choice;
    const int used = CountWebHistoryEntries(table);
    const std::string page = common::LowerCaseDbcs(pageUrl);
    const std::string origin = WebOrigin(pageUrl);
    int entry = -1;
    // The first pass compares whole URLs without case and keeps the first match.
    for (int i = 0; i < used && entry < 0; ++i) {
        if (common::LowerCaseDbcs(table.urls[i]) == page)
            entry = i;
    }
    for (int i = 0; i < used && entry < 0; ++i) {
        // The second pass skips entries with nothing of this kind stored and never matches when
        // the page has no origin.
        if (!StoredText(table, i, kind).empty() && !origin.empty() && WebOrigin(table.urls[i]) == origin)
            entry = i;
    }
    if (entry < 0)
        entry = FindWebTabIndex(table, selectedTab);
    if (entry < 0 || StoredText(table, entry, kind).empty()) {
        choice.message = kWebLoginNoneMessage;
        return choice;
    }
    // Even an exact URL match is refused when the page's origin is empty.
    if (origin.empty() || WebOrigin(table.urls[entry]) != origin) {
        choice.message = kWebLoginOtherSiteMessage;
        return choice;
    }
    choice.entry = entry;
    return choice;
}

// For example, "user\tpass\r" gives ("user", Tab) and ("pass", Return). A backslash before any
// other letter, or at the end, is kept as text. Two escapes in a row give a step with empty text.
std::vector<WebLoginStep> SplitWebLogin(std::string_view stored) {
    std::vector<WebLoginStep> steps;
    std::string text;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        WebLoginStep::Key key = WebLoginStep::None;
        if (stored[i] == '\\' && i + 1 < stored.size()) {
            const char letter = stored[i + 1];
            key = letter == 't'   ? WebLoginStep::Tab
                  : letter == 'r' ? WebLoginStep::Return
                  : letter == 'p' ? WebLoginStep::Pause
                                  : WebLoginStep::None;
        }
        if (key == WebLoginStep::None) {
            text += stored[i];
            continue;
        }
        steps.push_back({std::move(text), key});
        text.clear();
        ++i;
    }
    if (!text.empty())
        steps.push_back({std::move(text), WebLoginStep::None});
    return steps;
}

} // namespace reading
