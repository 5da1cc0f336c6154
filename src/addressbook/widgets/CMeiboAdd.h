#pragma once
// The entry dialog: adds an address-list entry, changes one, or changes a member of a group list.
// Its OK saves (EntryEditor) and closes only when the save succeeded or nothing changed; its add
// button saves and stays open for the next entry. A refusal or a failed write is told and the
// typed values stay.

#include <QDialog>

#include <atomic>
#include <functional>

#include "addressbook/EntryEditor.h"
#include "common/AppSettings.h"

class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace frame {
class UserPrompts;
} // namespace frame

namespace addressbook {

class AccountCombo;

class CMeiboAdd : public QDialog {
    Q_OBJECT
public:
    static const QString kCaption;

    CMeiboAdd(EntryEditor editor, const common::AccountTable& accounts, std::atomic<int>& comboDropped,
              frame::UserPrompts& prompts, int colorStyle, QWidget* parent = nullptr);

    // Called after each save that wrote something (the main window refreshes its status line).
    std::function<void()> onSaved;

    const EntryEditor& editor() const { return m_editor; }
    // The fields as typed, the display name not yet filled in from the others.
    EntryFields TypedFields() const;

    void accept() override; // OK
    void OnAdd();           // button "追加(&H)"

    QLineEdit* displayNameEdit() const { return m_displayName; }
    QLineEdit* addressEdit() const { return m_address; }
    QLineEdit* recipientEdit() const { return m_recipient; }
    QPlainTextEdit* noteEdit() const { return m_note; }
    AccountCombo* accountCombo() const { return m_account; }
    QPushButton* addButton() const { return m_add; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* preview() const { return m_preview; }

private:
    // Saves; false (with the message shown) when the dialog must stay open.
    bool Save();
    void OnChangeAddressOrName();

    EntryEditor m_editor;
    frame::UserPrompts& m_prompts;
    QLabel* m_title;
    QLineEdit* m_displayName;
    QLineEdit* m_address;
    QLineEdit* m_recipient;
    QLabel* m_preview;
    AccountCombo* m_account;
    QGroupBox* m_noteGroup;
    QPlainTextEdit* m_note;
    QPushButton* m_add;
};

// The OK and Cancel buttons of the editors, captioned in Japanese whatever Qt's translations, wired
// to the dialog's accept and reject.
QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog);

// A note as the edit shows it (LF) and as the files keep it (CR LF).
QString NoteForEdit(const std::string& note);
std::string NoteFromEdit(const QString& text);

} // namespace addressbook
