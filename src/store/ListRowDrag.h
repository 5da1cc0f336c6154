#pragma once
// What a drag of list rows inside the program carries besides any files: the list the rows come
// from, the rows, and for address rows the recipients they stand for, so the window they are
// dropped on knows what was dragged without asking the list that started it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// The data type under which the drag carries it.
inline constexpr const char* kListRowDragMimeType = "application/x-velmarquist-list-rows";

struct ListRowDrag {
    int listId = 0;
    std::vector<int> rows;               // in row order
    std::vector<std::string> recipients; // "name <address>" texts, one a row that gave one
    bool operator==(const ListRowDrag&) const = default;
};

// One "key=value" line each: "list", "rows" (comma-separated), then one "to" a recipient; line
// breaks inside a recipient are dropped so a text stays one line.
std::string EncodeListRowDrag(const ListRowDrag& drag);
// Nothing for data without a list id above 0 or with a row that is no number of 0 or more.
std::optional<ListRowDrag> DecodeListRowDrag(std::string_view data);

} // namespace store
