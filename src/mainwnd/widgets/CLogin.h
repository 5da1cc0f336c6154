#pragma once
// The start-up password dialog: asked at start when the user has chosen a start-up password, and
// the run goes on only after the right one. A wrong password leaves the dialog open with a message
// and holds OK back for a while that grows with each wrong try; leaving it any other way refuses.

#include <QDialog>
#include <QTimer>

#include <string>

class QLabel;
class QLineEdit;

namespace frame {
class ThemedButton;
} // namespace frame

namespace mainwnd {

class CLogin : public QDialog {
    Q_OBJECT
public:
    // `storedPassword`: the start-up password as the settings hold it, a salted hash (or a text
    // typed into the settings file by hand); empty when none is set, and then an empty field passes.
    explicit CLogin(std::string storedPassword, QWidget* parent = nullptr);

    // OK ("認証(&R)" or Enter): ends the dialog with OK when the typed password is right, exactly
    // and with its letter case; otherwise shows the message and holds OK back. While OK is held
    // back it does nothing.
    void accept() override;
    void reject() override;

    int wrongTries() const { return m_wrongTries; }
    // How long OK stays held back after the n-th wrong try in a row (n >= 1), in milliseconds:
    // doubling from half a second, at most four seconds.
    static int RetryDelayMs(int wrongTries);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FocusPassword();

    std::string m_storedPassword;
    int m_wrongTries = 0;
    QTimer m_retryDelay;
    QLabel* m_icon;
    QLabel* m_prompt;
    QLineEdit* m_password;
    QLabel* m_result;
    frame::ThemedButton* m_ok;
};

} // namespace mainwnd
