#pragma once
// The delivery route of a received mail as the properties sheet shows it: the hosts of its
// Received lines, oldest first.

#include <string>
#include <string_view>

namespace store {

// The most hops a route shows; the Received lines past them (the oldest) are left out.
inline constexpr int kMaxRouteHops = 100;

// The route text of the mail's Received lines (each beginning "Received: ", as the parser keeps
// them): "送信者　↓" and, for every hop from the oldest on, its sending host ("from") and its
// receiving host ("by"), one a line. A hop's "from" is left out when it only repeats the host the
// previous hop handed to; a "from" that differs is marked with "?????????" in front. No lines
// give "メール経路情報はありません".
std::string BuildRouteText(std::string_view receivedLines);

} // namespace store
