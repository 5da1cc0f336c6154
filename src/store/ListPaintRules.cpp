#include "store/ListPaintRules.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "common/Colors.h"
#include "common/MailItem.h"
#include "store/ListIds.h"
#include "store/MailState.h"

namespace store {

namespace {

bool IsAnyOf(std::string_view text, std::initializer_list<std::string_view> symbols) {
    for (std::string_view symbol : symbols) {
        if (text == symbol)
            return true;
    }
    return false;
}

// The mark of the row when its mark column holds one of the eight symbols, else 0.
int RowMark(const ListPane& pane, int row) {
    if (pane.markColumn < 0)
        return 0;
    return MarkIndexFromSymbol(pane.rows.Cell(row, pane.markColumn));
}

// Text colour of a cell of a mail list row that carries no mark.
uint32_t MailCellText(const ListPane& pane, int row, int column, uint32_t text, uint32_t optionsWord) {
    const std::string_view cell = pane.rows.Cell(row, column);
    if (column == MailColumnOf(pane.columns, MailDatum::kReply)) {
        if (IsAnyOf(cell, {"→", "⇒"}))
            text = kReplySymbolColor;
        else if (IsAnyOf(cell, {"↑", "↓", "⇔"}))
            text = kForwardSymbolColor;
    }
    if (column == pane.markColumn) {
        if (IsAnyOf(cell, {"∧", "∨"}))
            text = kPrioritySymbolColor;
        else if (IsAnyOf(cell, {"◎", "○"}))
            text = kOwnAddressSymbolColor;
    }
    // The backup list shows only backed-up mails: greying them there would grey everything.
    if ((optionsWord & common::kOptionGreyBackedUpMails) != 0 && pane.listId != kBackupListId &&
        (RowFlagsWord(pane, row) & common::kMailFlagBackedUp) != 0)
        text = kBackedUpMailText;
    return text;
}

uint32_t CellBackground(const ListPane& pane, int row, int column, uint32_t optionsWord) {
    const uint32_t background = ToColorRef(pane.settings.backColor);
    const bool itemOrMailList = pane.listKind == kListKindMail || pane.listKind == kListKindItem;
    if (pane.settings.stripedRows)
        return row % 2 == 0 ? ShadeColorRef(background) : background;
    if (itemOrMailList && (optionsWord & common::kOptionShadeSortColumn) != 0 && column == pane.sortColumn())
        return ShadeColorRef(background);
    return background;
}

uint32_t ValidityCellText(std::string_view cell) {
    if (cell.starts_with("無効"))
        return kInvalidCellText;
    if (cell.starts_with("有効"))
        return kValidCellText;
    return 0x000000;
}

} // namespace

CellLook GetCellLook(const ListPane& pane, int row, int column, bool selected, uint32_t optionsWord) {
    CellLook look;
    if (selected) {
        const bool searchHit = row == pane.searchHitRow && row >= 0;
        const bool itemOrMailList = pane.listKind == kListKindMail || pane.listKind == kListKindItem;
        const int mark = RowMark(pane, row);
        if (searchHit) {
            look.background = kSearchHitBackground;
        } else if (itemOrMailList && mark != 0) {
            look.background = MarkSymbol(mark).color;
        } else {
            look.useSelectionColors = true;
            return look;
        }
        look.text = kHighlightedText;
        return look;
    }

    look.text = ToColorRef(pane.settings.textColor);
    if (const int mark = RowMark(pane, row); mark != 0)
        look.text = MarkSymbol(mark).color;
    else if (pane.listKind == kListKindMail)
        look.text = MailCellText(pane, row, column, look.text, optionsWord);
    look.background = CellBackground(pane, row, column, optionsWord);
    if (pane.listKind == kListKindDialog)
        look.text = ValidityCellText(pane.rows.Cell(row, column));
    return look;
}

uint32_t RowFlagsWord(const ListPane& pane, int row) {
    if (pane.columns.flagColumn < 0)
        return 0;
    // The word is written in decimal, and as a signed number when its top bit is set.
    const std::string text(pane.rows.Cell(row, pane.columns.flagColumn));
    return static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

uint32_t ToColorRef(const FolderColor& color) {
    auto channel = [](int value) { return static_cast<uint32_t>(value) & 0xFF; };
    return channel(color.red) | channel(color.green) << 8 | channel(color.blue) << 16;
}

uint32_t ShadeColorRef(uint32_t colorRef) {
    const common::Rgb shaded = common::ShadeColor({static_cast<std::uint8_t>(colorRef & 0xFF),
                                                   static_cast<std::uint8_t>(colorRef >> 8 & 0xFF),
                                                   static_cast<std::uint8_t>(colorRef >> 16 & 0xFF)});
    return uint32_t{shaded.r} | uint32_t{shaded.g} << 8 | uint32_t{shaded.b} << 16;
}

} // namespace store
