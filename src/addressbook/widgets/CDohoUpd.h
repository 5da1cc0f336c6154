#pragma once
// The dialog of one member of a mail-folder roster: its address and name to change, or a member
// to add with a subject and a text of its own. The mail's subject and text are shown read-only
// when a member is changed.

#include <QDialog>

#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace frame {
class UserPrompts;
} // namespace frame

namespace addressbook {

struct RosterMemberFields {
    std::string address, name, subject;
    std::string content; // the text of the member's mail; an added member's text after OK
};

class CDohoUpd : public QDialog {
    Q_OBJECT
public:
    // `addMode` false: change the member `fields` show; true: a new member (subject and text
    // editable, with texts of their own to start with).
    CDohoUpd(RosterMemberFields& fields, bool addMode, frame::UserPrompts& prompts,
             QWidget* parent = nullptr);

    // OK: nothing changed when changing closes as cancelled; an empty address is refused and the
    // dialog stays; else the fields edited go into the member.
    void accept() override;

    QLineEdit* addressEdit() const { return m_address; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* subjectEdit() const { return m_subject; }
    QPlainTextEdit* contentEdit() const { return m_content; }
    QPushButton* okButton() const { return m_ok; }

private:
    RosterMemberFields& m_fields;
    bool m_addMode;
    frame::UserPrompts& m_prompts;
    QLineEdit* m_address;
    QLineEdit* m_name;
    QLineEdit* m_subject;
    QPlainTextEdit* m_content;
    QPushButton* m_ok;
};

} // namespace addressbook
