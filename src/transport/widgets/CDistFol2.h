#pragma once
// A folder's automatic sorting conditions: no sorting, by the receiving account, or by sender and
// recipient addresses and Subject keywords; whether sorted mail is marked read and deleted on the
// server. Edits a copy of the folder's conditions; the caller takes them back after OK.

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "frame/widgets/AddressDialogs.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace transport {

class CDistFol2 : public QDialog {
    Q_OBJECT
public:
    // `accountNames`: the names of the accounts in use, in account order.
    CDistFol2(const common::CConditionList& conditions, const std::vector<std::string>& accountNames,
              QWidget* parent = nullptr);

    // The edited conditions (after OK).
    const common::CConditionList& conditions() const { return m_conditions; }

    // How a message is shown (a message box unless a test answers).
    std::function<void(const QString& text)> showMessage;
    // How the "..." buttons edit an address list (caption "From" or "To", the edit's text): the
    // address book's confirmation made by `newConfirm` unless a test answers; the new text, or
    // none when cancelled. Neither set: the buttons change nothing.
    std::function<std::optional<QString>(const QString& caption, const QString& text)> editAddresses;
    frame::RecipientsConfirmMaker newConfirm;

    // A new condition: refused with a message while the list holds the most conditions a folder keeps.
    void StartNewCondition();
    // Editing the selected row's condition.
    void StartEditCondition();
    // Saves the condition in the editor (a new one at the end) when its text is not empty.
    void SaveCondition();
    // Deletes the selected rows.
    void DeleteConditions();
    bool editing() const { return m_editing; }

    // Takes the dialog's state into the conditions; a pending edit is saved first.
    void accept() override;

    static const QString kTooManyConditionsText;

private:
    int Kind() const;
    void UpdateEnabling();
    void ShowRow(QTreeWidgetItem* row);
    void SetRow(QTreeWidgetItem* row, int flag, const QString& text);
    // The slots again from the rows in order; slots past the last row emptied.
    void RewriteSlots();
    void EditAddresses(QLineEdit* edit, const QString& caption);
    void ShowListMenu(const QPoint& pos);
    void Message(const QString& text);

    common::CConditionList m_conditions;
    bool m_editing = false;
    QTreeWidgetItem* m_editRow = nullptr; // null while a new condition is edited

    QRadioButton* m_kindNone;
    QRadioButton* m_kindAccount;
    QRadioButton* m_kindConditions;
    QButtonGroup* m_kindGroup;
    QComboBox* m_accountCombo;
    QLineEdit* m_fromEdit;
    QLineEdit* m_toEdit;
    QPushButton* m_fromButton;
    QPushButton* m_toButton;
    QTreeWidget* m_list;
    QPushButton* m_newButton;
    QPushButton* m_saveButton;
    QLineEdit* m_textEdit;
    QRadioButton* m_atStart;
    QRadioButton* m_anywhere;
    QCheckBox* m_ignoreCase;
    QGroupBox* m_optionsGroup;
    QCheckBox* m_markRead;
    QCheckBox* m_deleteOnServer;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QAction* m_deleteAction;
    QAction* m_changeAction;
    QAction* m_addAction;
};

} // namespace transport
