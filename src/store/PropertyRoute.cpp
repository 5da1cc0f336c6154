/*
 * Turns the Received lines of a mail into the route text. ScanHops walks the text once, splitting
 * it into hops at each "Received: " and taking the word after "from " and after "by " outside
 * parentheses. BuildRouteText prints those hops oldest first. The previous hop's "by" host decides
 * whether a hop's "from" host is printed.
 */
#include "store/PropertyRoute.h"

#include <vector>

#include "common/TextUtil.h"

namespace store {

namespace {

struct Hop {
    std::string from;
    std::string by;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The hops in header order (newest first), at most kMaxRouteHops.
std::vector<Hop> ScanHops(std::string_view text) {
    constexpr std::string_view kReceived = "Received: ";
    // Starts with one hop because the text opens with the first Received line, which the split
    // below skips at position 0.
    std::vector<Hop> hops(1);
    enum class Collect { None, From, By } collect = Collect::None;
    std::string name;
    // Parenthesis depth keeps words inside comments, such as "(from x by y)", from being taken as
    // hosts; it resets with each new hop.
    int depth = 0;
    auto store = [&] {
        if (collect == Collect::From)
            hops.back().from = name;
        else if (collect == Collect::By)
            hops.back().by = name;
        collect = Collect::None;
        name.clear();
    };
    for (size_t pos = 0; pos < text.size(); ++pos) {
        // The text begins with the first hop's own Received line; each later one starts a hop.
        if (pos > 0 && common::StartsWithNoCase(text, pos, kReceived)) {
            store();
            // At the limit the loop stops, so the remaining, oldest lines are not scanned.
            if (static_cast<int>(hops.size()) == kMaxRouteHops)
                break;
            hops.emplace_back();
            depth = 0;
            pos += kReceived.size() - 1;
            continue;
        }
        const char c = text[pos];
        if (collect != Collect::None) {
            // A host name ends at a blank, a line end or an opening parenthesis; that character
            // falls through below, so a '(' still raises the depth.
            if (c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '(') {
                store();
            } else {
                name += c;
                continue;
            }
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth > 0)
                --depth;
        } else if (depth == 0 && common::StartsWithNoCase(text, pos, "from ")) {
            collect = Collect::From;
            // Moves to the space after the keyword; the loop's ++pos then lands on the host's
            // first character.
            pos += 4;
        } else if (depth == 0 && common::StartsWithNoCase(text, pos, "by ")) {
            collect = Collect::By;
            pos += 2;
        }
    }
    store();
    return hops;
}

} // namespace

std::string BuildRouteText(std::string_view receivedLines) {
    if (receivedLines.empty())
        return "メール経路情報はありません";
    const std::vector<Hop> hops = ScanHops(receivedLines);
    std::string text = "送信者　↓\r\n\r\n";
    const std::string* previousBy = nullptr;
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        // Hops with neither host print nothing and leave previousBy unchanged.
        if (hop->from.empty() && hop->by.empty())
            continue;
        if (!previousBy || previousBy->empty()) {
            text += hop->from + "\r\n";
        } else if (!common::EqualsNoCase(hop->from, *previousBy) && *previousBy != "unknown" &&
                   !hop->from.empty() && IsDigit(hop->from.front()) == IsDigit(previousBy->front())) {
            // The sender is not the host the previous hop handed to: a hop nobody recorded.
            text += "?????????" + hop->from + "\r\n";
        }
        text += hop->by + "\r\n";
        previousBy = &hop->by;
    }
    return text;
}

} // namespace store
