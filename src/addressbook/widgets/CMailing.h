#pragma once
// The members dialog of a group list: add, change, delete and move members (GroupMembersEditor),
// and OK to take the pending input and write the list. A refusal or a failed write is told and
// the dialog stays open.

#include <QDialog>

#include "addressbook/GroupMembersEditor.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace frame {
class UserPrompts;
} // namespace frame

namespace addressbook {

class CMailing : public QDialog {
    Q_OBJECT
public:
    static const QString kCaption;

    CMailing(GroupMembersEditor editor, frame::UserPrompts& prompts, int colorStyle,
             QWidget* parent = nullptr);

    const GroupMembersEditor& editor() const { return m_editor; }

    void OnAddEntry();    // "追加(&H)"
    void OnChangeEntry(); // "変更(&U)"
    void OnDeleteEntry(); // "削除(&D)"
    void OnMoveUp();
    void OnMoveDown();
    void accept() override;

    QLineEdit* addressEdit() const { return m_address; }
    QLineEdit* recipientEdit() const { return m_recipient; }
    QTreeWidget* list() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* changeButton() const { return m_change; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    // The editor's state shown: rows, current row, fields and buttons.
    void Show();
    // The edits copied into the editor before a command.
    void TakeFields();
    void Tell(const std::string& message);
    void OnSelectionChanged();

    GroupMembersEditor m_editor;
    frame::UserPrompts& m_prompts;
    bool m_showing = false;
    QLineEdit* m_address;
    QLineEdit* m_recipient;
    QTreeWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_change;
    QPushButton* m_delete;
    QPushButton* m_up;
    QPushButton* m_down;
};

} // namespace addressbook
