#pragma once
// The junk page of the settings dialog: the four fixed junk tests, marking junk read and deleting
// it on the server, and up to 100 Subject keyword rules edited one at a time. The page works on
// its own copy of the rules; OnOK writes them into the owner's record, so Cancel leaves it as it was.

#include <QWidget>

#include <vector>

#include "common/AccountRecords.h"
#include "transport/JunkSettingsRows.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace settings {

class CSpamDef : public QWidget {
    Q_OBJECT
public:
    explicit CSpamDef(common::CConditionList& rules, QWidget* parent = nullptr);

    // The page comes into view: the selected rule is shown in the editor again.
    void OnSetActive();
    // Saves a pending edit, then writes the rules into every slot of the owner's record and the
    // seven switches into its flag word.
    void OnOK();

    // The list's commands (its buttons and context menu).
    void OnNewRule();    // 1008
    void OnEditRule();   // 1010: the selected row
    void OnSaveRule();   // 1562
    void OnDeleteRule(); // 1017: the selected rows

    bool isEditing() const { return m_editing; }
    const std::vector<transport::JunkRuleRow>& rows() const { return m_rows; }
    // The last information box the page showed.
    const QString& lastMessage() const { return m_lastMessage; }

private:
    void FillList();
    void ShowRow(int row);
    void SetEditing(bool editing, int row);
    void ShowContextMenu(const QPoint& position);
    void ShowMessage(const QString& text);

    common::CConditionList& m_owner;
    std::vector<transport::JunkRuleRow> m_rows;
    bool m_editing = false;
    int m_editRow = -1; // -1: a new rule
    QString m_lastMessage;

    QTreeWidget* m_list;
    QLineEdit* m_keyword;
    QRadioButton* m_atStart;
    QRadioButton* m_anywhere;
    QCheckBox* m_ignoreCase;
    QPushButton* m_save;
    QPushButton* m_new;
    QLabel* m_limitNote;
    QCheckBox* m_allEnglish;
    QCheckBox* m_gb2312;
    QCheckBox* m_iso8859;
    QCheckBox* m_emptyMail;
    QCheckBox* m_markRead;
    QCheckBox* m_deleteOnServer;
};

} // namespace settings
