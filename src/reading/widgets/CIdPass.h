#pragma once
// The login dialog of a web-mail site: one field for the ID (kind 1) or the password (kind 0) of
// a URL. The tab flag passes through unchanged; an ID holding a TAB or a line break is refused in
// place (its typed forms are "\t" and "\r").

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace reading {

class CIdPass : public QDialog {
    Q_OBJECT
public:
    CIdPass(int kind, const QString& url, int tabFlag, const QString& initialText, QWidget* parent = nullptr);

    int kind() const { return m_kind; }
    int tabFlag() const { return m_tabFlag; }
    // After OK: the text of the field.
    QString resultText() const { return m_result; }

    void accept() override;

private:
    int m_kind;
    int m_tabFlag;
    QString m_result;
    QLineEdit* m_field;
    QLabel* m_problem;
    QPushButton* m_ok;
};

} // namespace reading
