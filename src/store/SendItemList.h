#pragma once
// The lists of send items: drafts and templates (1033, "Ysnd"), pending items (1038, "Resv") and
// notes of sent mails (1034, "Send"). Each row stands for one record file; its icon and the note
// shown with it come from the first letter of the file name. Also the tidy of item folders whose
// record is gone, and the mark and kind changes that rewrite a record.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/MailRecords.h"
#include "store/ListPane.h"
#include "store/SendItemRecordFile.h"

namespace store {

// The folder of a send-item list below the mail root; "" for any other list.
std::string SendItemFolderName(int listId);

// The row icon (index into the main window's small image list) of a record file name in a list.
int SendItemRowIcon(int listId, std::string_view fileName);

// The one-line note on an item's kind shown with it in view `viewKind` (2 pending, 3 drafts,
// 4 sent); "" when the first letter of the file name has none.
std::string SendItemKindNote(int viewKind, std::string_view fileName);

// Adds the row of a record (its `recordPath` names the file) or, without `append`, updates the
// row of the same file when there is one. A record without a date gets no row: -1. Else the row.
int AddSendItemRow(ListPane& pane, const common::SendItemRecord& record, bool append);

// Refills a send-item list from the "*.txt" records of its folder as LoadSendItemList does, and
// sorts it, changing nothing on disk. Answers the names of the records listed.
std::vector<std::string> FillSendItemRows(ListPane& pane, const std::filesystem::path& mailRoot,
                                          const SendItemFileEnv& env, const std::function<void()>& step = {});

// Refills a send-item list from the "*.txt" records of its folder ("custom.txt", "list.txt" and
// hidden files, which are deleted items, stay out), sorts it by the pane's sort column and
// removes item folders without a record. `step` is called once a record. Any other list is only
// emptied. Answers the row to select: the one of `rememberedFile` (full path, letters without
// case), else 0; -1 for an empty list.
int LoadSendItemList(ListPane& pane, const std::filesystem::path& mailRoot, const std::string& rememberedFile,
                     const SendItemFileEnv& env, const std::function<void()>& step = {});

// Removes every sub-folder of `folder` whose name is the title of no file in `recordNames` and
// of no "<name>.txt" in the folder; "Attf" and symbolic links are never touched. Answers the count.
int RemoveOrphanItemFolders(const std::filesystem::path& folder, const std::vector<std::string>& recordNames);

// Read the record, change its mark (0-8) or its kind ("Reply: "), and write it back to the same
// path for the list of its folder. False when the file holds no record or cannot be written.
bool SetSendItemMark(const std::string& recordPath, int mark, const SendItemFileEnv& env);
bool SetSendItemKind(const std::string& recordPath, int kind, const SendItemFileEnv& env);

} // namespace store
