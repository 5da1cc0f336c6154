#pragma once
// The prompt for a password the account does not store (POP3 receive, POP before SMTP, FTP
// upload): the caller names the server, shows it modally and then reads the password typed,
// whether it is to be saved and whether the user chose to stop instead.

#include <QDialog>

#include <string>

#include "transport/ReceiveHost.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace transport {

class CPopPass : public QDialog {
    Q_OBJECT
public:
    explicit CPopPass(QWidget* parent = nullptr);

    void SetServerName(const QString& name);
    // Shows the prompt in the top-left corner of the screen (the main window is minimised or in the tray).
    void SetCornerFlag(bool on) { m_corner = on; }

    // After OK: the text of the password field and the state of "パスワードを保存する(&S)".
    QString password() const { return m_password; }
    bool saveChoice() const { return m_saveChoice; }
    // The prompt was left by "中止する(&P)", Esc or the close box.
    bool aborted() const { return m_aborted; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_password;
    bool m_saveChoice = false;
    bool m_aborted = false;
    bool m_corner = false;
    QLineEdit* m_passwordEdit;
    QLabel* m_serverName;
    QCheckBox* m_save;
    QPushButton* m_ok;
    QPushButton* m_abort;
};

// Shows the prompt for `server` modally to `parent` (in the screen's corner with `corner`) and
// answers how it was left. Without a screen nobody could answer: the answer is an abort.
transport::PasswordAnswer AskPopPassword(QWidget* parent, const std::string& server, bool corner);

} // namespace transport
