#pragma once
// The colours a list pane's cells are drawn in: the search-hit and marked rows that replace the
// selection colours, mark and state-symbol colours, greyed backed-up mails, the shaded sort
// column, striped rows and the validity cells of dialog lists. Pure functions over the pane's
// state; colours are COLORREF values (0x00BBGGRR) as the settings files and tables keep them.

#include <cstdint>

#include "common/OptionBits.h"
#include "store/FolderSettings.h"
#include "store/ListPane.h"

namespace store {

inline constexpr uint32_t kSearchHitBackground = 0x8B1A55;
inline constexpr uint32_t kHighlightedText = 0xFFFFFF;       // text on a search-hit or marked selected row
inline constexpr uint32_t kReplySymbolColor = 0x0066CC;      // "→" "⇒"
inline constexpr uint32_t kForwardSymbolColor = 0xC32421;    // "↑" "↓" "⇔"
inline constexpr uint32_t kPrioritySymbolColor = 0x3C14DC;   // "∧" "∨"
inline constexpr uint32_t kOwnAddressSymbolColor = 0xFF0000; // "◎" "○"
inline constexpr uint32_t kBackedUpMailText = 0x787878;
inline constexpr uint32_t kInvalidCellText = 0x00008B; // kind-4 cell beginning with "無効"
inline constexpr uint32_t kValidCellText = 0x006400;   // kind-4 cell beginning with "有効"

// How one cell is drawn. With `useSelectionColors` the system's selection colours apply and
// the two colours are not used.
struct CellLook {
    uint32_t text = 0x000000;
    uint32_t background = 0xFFFFFF;
    bool useSelectionColors = false;
};

// The look of cell (row, column) of `pane`, the row selected or not, under the options word.
CellLook GetCellLook(const ListPane& pane, int row, int column, bool selected, uint32_t optionsWord);

// The row's mail flags word from its hidden "Flag" column; 0 when the list has none.
uint32_t RowFlagsWord(const ListPane& pane, int row);

// A settings-file colour as COLORREF.
uint32_t ToColorRef(const FolderColor& color);
// COLORREF moved toward the middle grey (common::ShadeColor).
uint32_t ShadeColorRef(uint32_t colorRef);

} // namespace store
