#pragma once
// The exemption page of the settings dialog: From, To and Cc addresses and up to 10 words that
// keep a mail out of the junk folder. The page works on its own copy; OnOK writes the owner's
// record, so Cancel leaves it as it was.

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "settings/widgets/RowListEditor.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace settings {

class CSetSpam2 : public QWidget, private RowListPage {
    Q_OBJECT
public:
    explicit CSetSpam2(common::CSpamExemptions& exemptions, QWidget* parent = nullptr);

    // The address picker: the chosen addresses as one text, none when cancelled. Unset, the
    // picker buttons are disabled.
    std::function<std::optional<QString>(QWidget* parent)> pickAddresses;
    // The address editor titled "From", "To" or "Cc" on a text: the edited text, none when
    // cancelled. Unset, the "..." buttons are disabled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title, const QString& text)>
        editAddresses;
    // Enables the picker and editor buttons for the hooks set after construction.
    void UpdateHookButtons();

    void OnSetActive() {}
    // The address texts and the words (in row order, slots after them emptied) into the owner.
    void OnOK();

    void OnNewWord() { m_editor->New(); }       // 1008
    void OnEditWord() { m_editor->Edit(); }     // 1010: the selected row
    void OnSaveWord() { m_editor->Save(); }     // 1562
    void OnDeleteWord() { m_editor->Delete(); } // 1017: the selected rows

    bool isEditing() const { return m_editor->editing(); }
    const std::vector<std::string>& words() const { return m_words; }
    const QString& lastMessage() const { return m_editor->lastMessage(); }

private:
    enum Field { kFrom, kTo, kCc, kFieldCount };
    void Pick(Field field);
    void Edit(Field field);

    // The words as the row list edits them.
    int RowCount() const override { return static_cast<int>(m_words.size()); }
    QStringList RowCells(int row) const override;
    void ShowInEditor(int row) override;
    std::optional<int> StoreEditor(int row) override;
    void EraseRow(int row) override;
    void EnableEditor(bool editing) override;

    common::CSpamExemptions& m_owner;
    std::vector<std::string> m_words;

    QLineEdit* m_addresses[kFieldCount];
    QPushButton* m_pickButtons[kFieldCount];
    QPushButton* m_editButtons[kFieldCount];
    QLineEdit* m_word;
    std::unique_ptr<RowListEditor> m_editor;
};

} // namespace settings
