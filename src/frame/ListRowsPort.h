#pragma once
// The window's lists as the controllers reach them: the shown list, the rows of every list, their
// mail files and the selection.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {
struct CMailHeader;
} // namespace common

namespace store {
struct ListPane;
} // namespace store

namespace frame {

class ListRowsPort {
public:
    virtual ~ListRowsPort() = default;

    // The list the window shows; an unset current folder becomes the first.
    virtual int GetCurrentListId() = 0;
    virtual store::ListPane* FindList(int listId) = 0;
    // The folder table: mode 2 rebuilds it from the accounts, "Recv" and "Folder.txt" and then
    // refreshes; mode 0 only refreshes the shown page and the status caption.
    virtual void LoadMailFolders(int mode) = 0;
    // The list id of the in-use folder whose path equals `path`; 0 when none.
    virtual int FindFolderIdByPath(std::string_view path) const = 0;
    // The selected rows of a list, in row order.
    virtual std::vector<int> SelectedRows(int listId) const = 0;
    virtual std::string GetRowFilePath(int listId, int row) const = 0;
    virtual void SetRowFilePath(int row, int listId, const std::string& path) = 0;
    virtual uint32_t GetRowFlags(int listId, int row) const = 0;
    virtual int AddMailRow(common::CMailHeader& header, int listId, bool sorted) = 0;
    // Reads a stored mail with the mail parser (mode: LMF_... bits) into `header`; the text path
    // written, or an empty text.
    virtual std::string LoadMailFile(int mode, const std::string& mailPath, const std::string& textPath,
                                     const std::string& attfPath, common::CMailHeader& header) = 0;
    // A mail of a folder into the trash, which gets a sorted row from `header` (whose path follows
    // the file); the folder's row stays for the caller. False when the file is missing or could
    // not be moved.
    virtual bool MoveMailFileToTrash(const std::string& path, common::CMailHeader& header) = 0;
    // Writes the header's state digits chosen by `mask` into its file's name and updates the row;
    // `failed`, when given, tells a rename that could not be made (file and row unchanged).
    virtual uint32_t RenameMailFileFlags(common::CMailHeader& header, int row, int listId, uint32_t mask,
                                         bool* failed = nullptr) = 0;
    // Records a list's sort column and direction and marks its header.
    virtual void SetSortColumn(int listId, int columnCount, int sortColumn, bool ascending) = 0;
    // Selects only that row without showing it.
    virtual void SelectOnlyRow(int listId, int row) = 0;
    // Selects row n (the last row when n is past the end) and shows it; an empty list shows the
    // empty page.
    virtual void SelectRow(int listId, int n) = 0;
    // A row of a list became the selected row: it is remembered and shown.
    virtual void UpdateItemView(int listId, int row) = 0;
};

} // namespace frame
