#pragma once
// Which stored login goes into a page, and the steps of typing it. A login goes only into a page
// of its entry's origin (scheme, host, port), so a redirect or a look-alike page never gets it.

#include <string>
#include <string_view>
#include <vector>

#include "common/WebTables.h"

namespace reading {

// "scheme://host:port" in lower case with the scheme's default port filled in; empty for a URL
// without "//" or host.
std::string WebOrigin(std::string_view url);

struct WebLoginChoice {
    int entry = -1;      // -1: nothing is typed
    std::string message; // why nothing is typed ("" when an entry was chosen)
};
// The entry whose login (kind 1 ID, 0 password) goes into the page `pageUrl` of tab
// `selectedTab`: the entry of that URL (without case); else the first entry of the page's origin
// with that kind of text stored; else the tab's own entry. The chosen entry must have the page's
// origin and that kind of text stored, or nothing is typed and the message says why.
WebLoginChoice ChooseWebLogin(const common::CUrlHistoryTable& table, std::string_view pageUrl,
                              int selectedTab, int kind);

// One step of typing a stored login: a text, then the key its escape stands for ("\t" Tab, "\r"
// Return, "\p" a pause of a second; none after the last text).
struct WebLoginStep {
    enum Key { None, Tab, Return, Pause };
    std::string text;
    Key key = None;
};
std::vector<WebLoginStep> SplitWebLogin(std::string_view stored);

inline constexpr std::string_view kWebLoginOtherSiteMessage =
    "このページは登録したサイトと異なるため、ID、パスワードを入力しません";
inline constexpr std::string_view kWebLoginNoneMessage = "このページのID、パスワードは登録されていません";

} // namespace reading
