#pragma once
// What the address picker does without its window: the rows it shows (the address list's rows,
// narrowed by a typed text), the typing burst that narrows them, and the recipient lines a
// chosen row gives (a group list gives one line per member).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/AddressEntry.h"
#include "store/ListPane.h"

namespace addressbook {

// The picker's pane made ready to show the address list's rows: the same list id, columns,
// widths, colours and sort state; rows emptied; its clicks are the dialog's.
void PreparePickerPane(const store::ListPane& addressList, store::ListPane& picker);

// The address-list rows whose 識別名, 識別名2, 宛先名 or ﾒｰﾙｱﾄﾞﾚｽ begins with `typed` (every
// row for an empty text), copied with their image and texts; the file column keeps only the
// file name.
std::vector<store::ListRow> PickerRows(const store::ListPane& addressList, std::string_view typed);
// The picker's rows replaced by those rows in one change.
void FillPickerPane(const store::ListPane& addressList, store::ListPane& picker, std::string_view typed);

// The recipient lines of picker row `row` ("name <address>", or the address alone), found by the
// row's file name in the address-book folder: a group list gives one line per member, an entry
// file one line, and a row whose file is gone a line from its own 宛先名 and ﾒｰﾙｱﾄﾞﾚｽ texts.
// Empty lines (no name, no address) are left out.
std::vector<std::string> PickerRowRecipients(const store::ListPane& picker, int row,
                                             const std::filesystem::path& bookFolder,
                                             const AddressEntryDefaults& defaults);

// Lines joined by "," in order.
std::string JoinRecipientLines(const std::vector<std::string>& lines);

// The character a typed key gives the typing burst: an ASCII letter or digit taken from the
// key's text. Keys whose text is anything else (function keys type nothing) give none.
std::optional<char> TypeAheadCharacter(std::string_view keyText);

// The text typed in one burst of keys (each within a second of the one before).
class PickerTypeAhead {
public:
    static constexpr size_t kMaxChars = 99;
    // A key of the burst: appended while the burst runs (a full text has its last character
    // replaced), else the text starts again with this character. Answers the text.
    const std::string& Add(char c, bool burstRunning);
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace addressbook
