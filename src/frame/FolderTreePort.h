#pragma once
// The window's folder tree: rebuilt, its counts and its selected row.

#include <string>

namespace frame {

class FolderTreePort {
public:
    virtual ~FolderTreePort() = default;

    // The folder tree rebuilt (keeping its expanded rows when asked), its counts refreshed, a
    // list's count written into its row.
    virtual void RebuildFolderTree(bool keepState = false) = 0;
    virtual void RefreshTreeCounts() = 0;
    // Selects a list's row of the folder tree, expanding collapsed branches.
    virtual void SelectTreeRowForList(int listId) = 0;
    virtual void SetTreeRowCount(int listId, int count) = 0;
    // A backup month's row (year x 65536 + month) takes its count.
    virtual void SetBackupTreeRowCount(int year, int month, int count) = 0;
    // The name of the folder tree's selected row; empty when none is selected.
    virtual std::string GetSelectedTreeName() const = 0;
};

} // namespace frame
