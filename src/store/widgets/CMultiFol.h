#pragma once
// The folder management dialog: every folder's switches in one table (FolderSwitchTable). A
// click toggles a cell or, on the image of a receive folder, its account's receiving, in the
// dialog's copy of the accounts; the caller stores the changed switches and the accounts after
// OK.

#include <QDialog>

#include <vector>

#include "common/AccountRecords.h"
#include "store/FolderSwitchTable.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace frame {
class UserPrompts;
} // namespace frame

namespace store {

class CMultiFol : public QDialog {
    Q_OBJECT
public:
    // `folders` is read for the rows and the click on an image; `accounts` is copied.
    CMultiFol(frame::UserPrompts& prompts, FolderTable& folders, const common::AccountTable& accounts,
              bool pendingShown, bool mailFoldersShown, int colorStyle, QWidget* parent = nullptr);

    const std::vector<FolderSwitchRow>& rows() const { return m_rows; }
    const common::AccountTable& accounts() const { return m_accounts; }
    QTreeWidget* table() const { return m_table; }

    // A click on a cell, as the table's click runs it.
    void OnClickList(int row, int column);

private:
    void ShowRow(int row);

    frame::UserPrompts& m_prompts;
    FolderTable& m_folders;
    common::AccountTable m_accounts;
    std::vector<FolderSwitchRow> m_rows;
    int m_receiveRowCount;
    QTreeWidget* m_table;
};

} // namespace store
