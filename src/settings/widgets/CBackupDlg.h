#pragma once
// The dialog of "back up all" (dialog 391 "メールのバックアップ"): which folders take part, ticked in
// a check column, and whether the mails are deleted after their backup. OK saves the switches the
// user changed into the folders' settings files.

#include <QDialog>

#include <string>
#include <vector>

#include "common/SecretBox.h"
#include "settings/BackupLists.h"
#include "store/ListSet.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace settings {

class CBackupDlg : public QDialog {
    Q_OBJECT
public:
    // `initialFolder`: the folder shown when the command was given (its row is selected), or
    // empty; `deleteAfter`: the initial state of the delete check.
    CBackupDlg(store::ListSet& lists, const common::SecretBox& box, const std::string& initialFolder,
               bool deleteAfter, QWidget* parent = nullptr);

    // The delete choice, read by OK.
    bool deleteAfterBackup() const { return m_deleteAfter; }
    // Whether any switch was clicked or set by the all-on/all-off buttons.
    bool changed() const { return m_changed; }

    void accept() override;

private:
    void SetAll(bool on);

    store::ListSet& m_lists;
    const common::SecretBox& m_box;
    std::vector<settings::BackupChoice> m_choices;
    bool m_changed = false;
    bool m_deleteAfter = false;
    QTreeWidget* m_list;
    QCheckBox* m_deleteCheck;
    QPushButton* m_allOn;
    QPushButton* m_allOff;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace settings
