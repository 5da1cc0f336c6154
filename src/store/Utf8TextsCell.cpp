/*
 * Writes and reads the extra cell that carries a row's non-CP932 texts. AddUtf8TextEntry appends
 * one entry per call. RestoreUtf8Texts reads the cell after the last column back into the row
 * through ForEachUtf8Text, which skips any entry that is malformed or outside the column range.
 * Both sides share the marker and the escaping rule, so a change to one must be matched in the
 * other.
 */
#include "store/Utf8TextsCell.h"

#include <algorithm>
#include <charconv>

#include "common/PercentEscapes.h"

namespace store {

namespace {

constexpr std::string_view kMarker = "UTF-8";

bool IsPlainByte(unsigned char byte) {
    // The blank is left out because it separates entries, and '%' because it starts an escape. For
    // example, "é" (bytes C3 A9) is written "%C3%A9".
    return byte > 0x20 && byte < 0x7F && byte != '%';
}

} // namespace

void AddUtf8TextEntry(std::string& extraCell, int column, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The marker is written only once, so later calls append after the entries already there.
    if (extraCell.empty())
        extraCell = kMarker;
    extraCell += ' ';
    extraCell += std::to_string(column);
    extraCell += ':';
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsPlainByte(byte)) {
            extraCell += c;
        } else {
            extraCell += '%';
            extraCell += kHex[byte >> 4];
            extraCell += kHex[byte & 0xF];
        }
    }
}

namespace {

// Calls `put(column, text)` for each entry of the extra cell for a column `first`..`last` that
// decodes.
template <typename Put> void ForEachUtf8Text(std::string_view extra, int first, int last, Put put) {
    // The cell must be the marker alone or the marker followed by a blank; "UTF-8X" is rejected.
    if (!extra.starts_with(kMarker) || (extra.size() > kMarker.size() && extra[kMarker.size()] != ' '))
        return;
    extra.remove_prefix(kMarker.size());
    while (!extra.empty()) {
        // For example, "UTF-8 3:ab 5:%41" yields the entries "3:ab" and "5:%41".
        extra.remove_prefix(1); // the blank before each entry
        const std::size_t end = std::min(extra.find(' '), extra.size());
        const std::string_view entry = extra.substr(0, end);
        extra.remove_prefix(end);
        int column = -1;
        const auto [colon, error] = std::from_chars(entry.data(), entry.data() + entry.size(), column);
        // An entry without leading digits, without a colon after them, or for a column outside
        // first..last is skipped.
        if (error != std::errc() || colon == entry.data() + entry.size() || *colon != ':' || column < first ||
            column > last)
            continue;
        const std::size_t valueAt = static_cast<std::size_t>(colon - entry.data()) + 1;
        if (std::optional<std::string> text = common::DecodePercentEscapesStrict(entry.substr(valueAt)))
            put(column, std::move(*text));
    }
}

} // namespace

void RestoreUtf8Texts(ListRow& row, int first, int last) {
    if (last < 0 || row.CellCount() <= last + 1)
        return;
    const std::string_view cell = row.Cell(last + 1);
    if (!cell.starts_with(kMarker))
        return;                    // the usual row: nothing to copy
    // The cell is copied because SetCell may change the buffer that `cell` views.
    const std::string extra(cell); // the row's buffer changes as cells are put back
    ForEachUtf8Text(extra, first, last,
                    [&row](int column, const std::string& text) { row.SetCell(column, text); });
}

} // namespace store
