#pragma once
// The keywords that switch a folder's automatic forwarding from afar: a start keyword (or, in
// toggle mode, the keyword that switches it over each time), a stop keyword, and a hint naming
// the account address to send them to.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace transport {

class CRemoteControl : public QDialog {
    Q_OBJECT
public:
    // The dialog's values: filled by the caller before it runs, read back after OK.
    struct Values {
        QString startKeyword;
        QString stopKeyword;
        bool toggle = false;
    };

    // `accountAddress` is named in the hint (empty for a folder of no account).
    CRemoteControl(const Values& values, const QString& accountAddress, QWidget* parent = nullptr);

    const Values& values() const { return m_values; }

    // Refuses equal keywords with a warning and stays open; otherwise takes the values over.
    void accept() override;

private:
    Values m_values;
    QLineEdit* m_start;
    QCheckBox* m_toggle;
    QLineEdit* m_stop;
    QLabel* m_hint;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace transport
