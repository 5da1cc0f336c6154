#include "store/ListRowDrag.h"

#include <charconv>

namespace store {

namespace {

std::optional<int> ParseRowNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 0)
        return std::nullopt;
    return value;
}

std::string DragTextLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c != '\r' && c != '\n')
            line += c;
    }
    return line;
}

} // namespace

std::string EncodeListRowDrag(const ListRowDrag& drag) {
    std::string data = "list=" + std::to_string(drag.listId) + "\nrows=";
    for (size_t i = 0; i < drag.rows.size(); ++i)
        data += (i ? "," : "") + std::to_string(drag.rows[i]);
    data += '\n';
    for (const std::string& recipient : drag.recipients)
        data += "to=" + DragTextLine(recipient) + '\n';
    return data;
}

std::optional<ListRowDrag> DecodeListRowDrag(std::string_view data) {
    ListRowDrag drag;
    while (!data.empty()) {
        const size_t end = data.find('\n');
        const std::string_view line = data.substr(0, end);
        data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        std::string_view value = line.substr(equals + 1);
        if (key == "list") {
            const std::optional<int> id = ParseRowNumber(value);
            if (!id)
                return std::nullopt;
            drag.listId = *id;
        } else if (key == "rows") {
            while (!value.empty()) {
                const size_t comma = value.find(',');
                const std::optional<int> row = ParseRowNumber(value.substr(0, comma));
                if (!row)
                    return std::nullopt;
                drag.rows.push_back(*row);
                value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
            }
        } else if (key == "to") {
            drag.recipients.emplace_back(value);
        }
    }
    if (drag.listId <= 0)
        return std::nullopt;
    return drag;
}

} // namespace store
