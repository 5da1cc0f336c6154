#pragma once
// A list row's file: every list keeps it in a hidden column, in a form that depends on the list
// (a file name in the folders, a path below the mail root in the trash ...), and every
// subsystem turns a row back into its file's full path here. Also the row's "Flag" column.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/AccountRecords.h"
#include "store/ListSet.h"
#include "store/MailRowBuilder.h"

namespace store {

// Extracts message `text` (a number) of the other program's message store folder `folder` into
// a work file and answers its path ("" when that fails).
using ExtractStoreMessageFn = std::function<std::string(const std::string& folder, const std::string& text)>;

// True for a folder whose mails lie outside the data folder: a registered outside folder
// (kind 2 or 3), or an account's receive folder while the account keeps its mail in an outside
// folder (flag 0x400). False for null.
bool IsExternalFolder(const ListPane* pane, const common::AccountTable& accounts);

// The path below the mail root when `path` lies there (letters compared without case), else
// the path unchanged.
std::string StripMailRoot(std::string_view path, const std::filesystem::path& mailRoot);

// `text` itself when it is an absolute path of a file that can be read; else base + text when
// the text begins with "/", else base + "/" + text. A relative text is never tried against the
// working folder.
std::string JoinStorePath(std::string_view base, std::string_view text);

// The full path of the file of row `row` of `pane`; "" when the row has no file text.
std::string GetListRowFilePath(const ListSet& lists, const common::AccountTable& accounts,
                               const ListPane& pane, int row, const ExtractStoreMessageFn& extract = {});
// The same by list id (FindFolderList); "" when the id names no list.
std::string GetRowFilePath(const ListSet& lists, const common::AccountTable& accounts, int listId, int row,
                           const ExtractStoreMessageFn& extract = {});

// Writes `path` into the row's file column in the list's form: below the mail root in the trash
// (full for an outside folder's mail), below "Spam" in the junk list, the file name in the
// folders, the send-item lists, the address, backup and other-program lists, the full path in
// any other list.
void SetRowFilePath(ListSet& lists, const common::AccountTable& accounts, int row, int listId,
                    const std::string& path);

// The mail flags word in the row's "Flag" column; 0 when empty or when the list has none.
uint32_t GetRowFlags(const ListSet& lists, int listId, int row);
// The same for a row of `pane`.
uint32_t GetPaneRowFlags(const ListPane& pane, int row);

// The row context of the received-mail lists for this set of lists: the mail root and which
// folders are outside folders. It refers to `lists` and `accounts`, which must outlive it.
MailRowContext MakeMailRowContext(const ListSet& lists, const common::AccountTable& accounts);

} // namespace store
