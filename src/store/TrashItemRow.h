#pragma once
// The trash row of a deleted item that stays in its own folder as a hidden file: a draft or
// template, a pending or sent record, an address-list entry or a group list. Its icon and its
// folder text come from the list it came from, its "Flag" column holds that list's origin bit.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/MailRecords.h"
#include "store/ListPane.h"

namespace store {

// What the trash row is made from besides the record.
struct TrashItemSource {
    int originListId = 0;      // 1033 drafts, 1034 sent, 1038 pending, 1260 address list
    int entryKind = 0;         // address list: 0 group list, 1 and 2 the entry kinds
    std::string senderAddress; // the sender columns
    std::string senderName;
    std::filesystem::path mailRoot; // the file column is relative to it when the file lies below
};

// The source of a record's trash row: its sender from the working texts the caller filled,
// else from the record's own sender fields.
TrashItemSource TrashItemSourceOf(const common::SendItemRecord& record, int originListId, int entryKind,
                                  const std::filesystem::path& mailRoot);

// The trash row icon of an item by the list it came from and the first letter of its record's
// file name (the kind letter); address-list items by their entry kind.
int TrashItemIcon(int originListId, std::string_view fileName, int entryKind);
// The origin bit of the "Flag" column: 0x10000 drafts, 0x20000 pending, 0x400000 sent, 0x100000
// group list, 0x200000 address entry; 0 for any other list.
uint32_t TrashItemOriginFlag(int originListId, int entryKind);
// The folder column: "下書き", "送信済み", "未送信", "宛先リスト"; "" for another list.
const char* TrashItemFolderText(int originListId);

// The row for `trash`'s columns. The record's file (record.recordPath) gives the deleted date
// (its last-write time) and the size. Nothing usable without a record file name: an empty row.
ListRow BuildTrashItemRow(const ListPane& trash, const common::SendItemRecord& record,
                          const TrashItemSource& source);

// Adds the row at its sorted place (`sorted`) or at the end; the new row's index, -1 when the
// record names no file.
int AddTrashItemRow(ListPane& trash, const common::SendItemRecord& record, const TrashItemSource& source,
                    bool sorted);

} // namespace store
