#include "ListRowsOutput.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace tool {

namespace {

// The cell's text with its tabs and line breaks as blanks, appended in runs between them. The
// bytes are tested one by one: a search for any of three bytes calls a search of the three for
// every byte of the cell.
void AppendCell(std::string& line, std::string_view cell) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        const char c = cell[i];
        if (c == '\t' || c == '\r' || c == '\n') {
            line.append(cell.substr(run, i - run));
            line += ' ';
            run = i + 1;
        }
    }
    line.append(cell.substr(run));
}

} // namespace

int PrintListRows(const store::ListPane& pane, bool icons) {
    const int flagColumn = pane.columns.flagColumn;
    // Written in pieces: a buffer of the whole output would cost more in fresh memory than the
    // rows themselves.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string out;
    out.reserve(kPiece + 4096);
    bool written = true;
    for (int row = 0; row < pane.rows.Count(); ++row) {
        if (out.size() >= kPiece) {
            written = written && std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
            out.clear();
        }
        if (icons) {
            out += std::to_string(pane.rows.Row(row).image);
            out += '\t';
        }
        bool first = true;
        for (int column = 0; column < pane.columns.Count(); ++column) {
            if (column == flagColumn)
                continue;
            if (!first)
                out += '\t';
            first = false;
            AppendCell(out, pane.rows.Cell(row, column));
        }
        out += '\n';
    }
    written = written && std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    return std::fflush(stdout) == 0 && written ? 0 : 1;
}

} // namespace tool
