#include "store/ListFileFormat.h"

#include <algorithm>

#include "common/ShiftJis.h"
#include "platform/Codepage.h"
#include "store/ListFilePaths.h"
#include "store/ListIds.h"
#include "store/Utf8TextsCell.h"

namespace store {

namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ASCII without a tab, CR or LF: a cell's text needs no change.
bool IsPlainCell(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && c != '\t' && c != '\r' && c != '\n';
    });
}

// Tab, CR and LF become blanks: a cell is one field of one line.
std::string OneLineText(std::string_view utf8) {
    std::string text(utf8);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return text;
}

// The cell of a one-line text: CP932, cut. An ASCII text is moved into it; otherwise the text
// stays, and `lossless` is false when a character became "?".
std::string TakeCp932Cell(std::string& text, bool& lossless) {
    lossless = true;
    std::string cell = IsAscii(text) ? std::move(text) : platform::FromUtf8(text, "CP932", &lossless);
    cell.resize(common::CutSjisBytes(cell, kListFileCellBytes).size());
    return cell;
}

// The cells of one line, with the texts that CP932 loses in one more cell after them.
class LineCells {
public:
    explicit LineCells(std::string& line) : m_line(line) {}
    void Add(int column, std::string_view utf8) {
        // Most cells (dates, addresses, numbers, file names) are short ASCII of one line: they
        // are the cell as they stand.
        if (utf8.size() <= kListFileCellBytes && IsPlainCell(utf8)) {
            m_line += utf8;
            m_line += '\t';
            return;
        }
        std::string text = OneLineText(utf8);
        bool lossless = true;
        m_line += TakeCp932Cell(text, lossless);
        m_line += '\t';
        if (!lossless)
            AddUtf8TextEntry(m_extra, column, common::CopyCharsDbcs(text, kListFileCellBytes + 1));
    }
    void Finish() {
        if (!m_extra.empty()) {
            m_line += m_extra;
            m_line += '\t';
        }
        m_line += "\r\n";
    }

private:
    std::string& m_line;
    std::string m_extra;
};

} // namespace

int ListFileLastColumn(const ListPane& pane) {
    if (!HasListFile(pane.listId))
        return -1;
    if (pane.listId == kJunkSenderListId)
        return 1;
    return std::max(pane.columns.fileColumn, pane.columns.flagColumn);
}

bool ListFileHasIconCell(int listId) {
    return listId != kJunkSenderListId;
}

std::string EncodeListFileCell(std::string_view utf8) {
    std::string text = OneLineText(utf8);
    bool lossless = true;
    return TakeCp932Cell(text, lossless);
}

std::string FormatListFileLine(const ListPane& pane, int row, bool selected) {
    return FormatListFileRow(pane, pane.rows.Row(row), selected);
}

std::string FormatListFileRow(const ListPane& pane, const ListRow& row, bool selected) {
    std::string line;
    AppendListFileRow(line, pane, row, selected);
    return line;
}

void AppendListFileRow(std::string& line, const ListPane& pane, const ListRow& row, bool selected) {
    const int last = ListFileLastColumn(pane);
    auto cell = [&row](int column) { return row.Cell(column); };
    LineCells cells(line);
    if (ListFileHasIconCell(pane.listId)) {
        line += selected ? 'F' : ' ';
        line += std::to_string(row.image);
        line += '\t';
    } else {
        cells.Add(0, cell(0));
    }
    for (int column = 1; column <= last; ++column)
        cells.Add(column, cell(column));
    cells.Finish();
}

std::string FormatListRow(const ListPane& pane, int row) {
    return FormatListFileLine(pane, row, false);
}

bool NextListFileLine(std::string_view bytes, std::size_t& pos, std::string_view& line) {
    if (pos >= bytes.size())
        return false;
    std::size_t end = bytes.find('\n', pos);
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos)
        end = bytes.size();
    line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    pos = next;
    return true;
}

void SplitListFileLine(std::string_view line, ListRow& row) {
    // A tab is never the second byte of a double-byte character, so the raw line splits at its
    // tabs and each cell converts by itself.
    std::size_t pos = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', pos)) {
        const std::string_view cell = line.substr(pos, tab - pos);
        if (IsAscii(cell))
            row.AppendCell(cell);
        else {
            platform::AppendCp932AsUtf8(cell, row.OpenCell());
            row.CloseCell();
        }
        pos = tab + 1;
    }
}

std::optional<std::string_view> PlainListFileCell(std::string_view line, int index) {
    std::size_t pos = 0;
    for (int skipped = 0; skipped < index; ++skipped) {
        const std::size_t tab = line.find('\t', pos);
        if (tab == std::string_view::npos)
            return std::nullopt;
        pos = tab + 1;
    }
    const std::size_t tab = line.find('\t', pos);
    if (index < 0 || tab == std::string_view::npos)
        return std::nullopt;
    const std::string_view cell = line.substr(pos, tab - pos);
    if (!IsAscii(cell) || cell.find('?') != std::string_view::npos)
        return std::nullopt;
    return cell;
}

} // namespace store
