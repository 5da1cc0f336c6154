#pragma once
// The exemption page of the settings dialog: From, To and Cc addresses and up to 10 words that
// keep a mail out of the junk folder. The page works on its own copy; OnOK writes the owner's
// record, so Cancel leaves it as it was.

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/AccountRecords.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace settings {

class CSetSpam2 : public QWidget {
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

    void OnNewWord();    // 1008
    void OnEditWord();   // 1010: the selected row
    void OnSaveWord();   // 1562
    void OnDeleteWord(); // 1017: the selected rows

    bool isEditing() const { return m_editing; }
    const std::vector<std::string>& words() const { return m_words; }
    const QString& lastMessage() const { return m_lastMessage; }

private:
    enum Field { kFrom, kTo, kCc, kFieldCount };
    void FillList();
    void SetEditing(bool editing, int row);
    void Pick(Field field);
    void Edit(Field field);
    void ShowContextMenu(const QPoint& position);
    void ShowMessage(const QString& text);

    common::CSpamExemptions& m_owner;
    std::vector<std::string> m_words;
    bool m_editing = false;
    int m_editRow = -1;
    QString m_lastMessage;

    QLineEdit* m_addresses[kFieldCount];
    QPushButton* m_pickButtons[kFieldCount];
    QPushButton* m_editButtons[kFieldCount];
    QTreeWidget* m_list;
    QLineEdit* m_word;
    QPushButton* m_save;
    QPushButton* m_new;
    QLabel* m_limitNote;
};

} // namespace settings
