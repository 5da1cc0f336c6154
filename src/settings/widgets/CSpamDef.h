#pragma once
// The junk page of the settings dialog: the four fixed junk tests, marking junk read and deleting
// it on the server, and up to 100 Subject keyword rules edited one at a time. The page works on
// its own copy of the rules; OnOK writes them into the owner's record, so Cancel leaves it as it was.

#include <QWidget>

#include <memory>
#include <vector>

#include "common/AccountRecords.h"
#include "settings/widgets/RowListEditor.h"
#include "transport/JunkSettingsRows.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace settings {

class CSpamDef : public QWidget, private RowListPage {
    Q_OBJECT
public:
    explicit CSpamDef(common::CConditionList& rules, QWidget* parent = nullptr);

    // The page comes into view: the selected rule is shown in the editor again.
    void OnSetActive() { m_editor->ShowCurrentRow(); }
    // Saves a pending edit, then writes the rules into every slot of the owner's record and the
    // seven switches into its flag word.
    void OnOK();

    // The list's commands (its buttons and context menu).
    void OnNewRule() { m_editor->New(); }       // 1008
    void OnEditRule() { m_editor->Edit(); }     // 1010: the selected row
    void OnSaveRule() { m_editor->Save(); }     // 1562
    void OnDeleteRule() { m_editor->Delete(); } // 1017: the selected rows

    bool isEditing() const { return m_editor->editing(); }
    const std::vector<transport::JunkRuleRow>& rows() const { return m_rows; }
    // The last information box the page showed.
    const QString& lastMessage() const { return m_editor->lastMessage(); }

private:
    // The rules as the row list edits them.
    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    QStringList RowCells(int row) const override;
    void ShowInEditor(int row) override;
    std::optional<int> StoreEditor(int row) override;
    void EraseRow(int row) override;
    void EnableEditor(bool editing) override;

    common::CConditionList& m_owner;
    std::vector<transport::JunkRuleRow> m_rows;

    QLineEdit* m_keyword;
    QRadioButton* m_atStart;
    QRadioButton* m_anywhere;
    QCheckBox* m_ignoreCase;
    QPushButton* m_save;
    QPushButton* m_new;
    QCheckBox* m_allEnglish;
    QCheckBox* m_gb2312;
    QCheckBox* m_iso8859;
    QCheckBox* m_emptyMail;
    QCheckBox* m_markRead;
    QCheckBox* m_deleteOnServer;
    std::unique_ptr<RowListEditor> m_editor;
};

} // namespace settings
