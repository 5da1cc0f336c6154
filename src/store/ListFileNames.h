#pragma once
// The file names that list files carry in their hidden file column: checked when a list file is
// read (a list file is outside input: it must not point a list at files elsewhere), and matched
// to mail files without their state digits.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/ListSet.h"
#include "store/MailFilesPresent.h"

namespace store {

// The file text of a row read from the pane's list file, as the row is to keep it; nothing when
// the row names a file outside the list's own folders and is to be dropped. Most lists keep a
// plain file name: no "/" or "\", not "." or "..", no control character. The trash and junk
// lists keep a path below their store folder (each part a plain name; "\" read as "/"), or the
// full path of a mail in a folder of the folder table. An empty text stays empty.
std::optional<std::string> CheckListFileName(const ListSet& lists, const ListPane& pane,
                                             std::string_view text);

// The same check on cell `column` of a row read from the file, which becomes the text to keep;
// false when the row is to be dropped. Most names are kept as they are, without a copy.
bool KeepListFileName(const ListSet& lists, const ListPane& pane, ListRow& row, int column);

// "<base>_<8 digits>.eml" (the extension in any case) gives "<base>"; nothing for another name.
std::optional<std::string_view> MailFileNameBase(std::string_view name);

// What a list row and a list-file line are matched by: the file text without its state digits
// (MailFileNameBase), or the whole text when it carries none.
std::string_view MailFileMatchKey(std::string_view name);

// The mail file that a folder's or the junk list's file text names: in the folder's directory,
// below "<mail root>/Spam", or the full path itself. Empty for other lists.
std::filesystem::path ListFileMailPath(const ListSet& lists, const ListPane& pane, std::string_view text);

// Whether the mail file of that file text exists, asked through `present`, which lists each folder
// once: the quick way for every line of a list file.
bool ListFileMailExists(const ListSet& lists, const ListPane& pane, std::string_view text,
                        MailFilesPresent& present);

} // namespace store
