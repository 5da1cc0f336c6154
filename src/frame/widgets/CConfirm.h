#pragma once
// A yes/cancel question with a check box against asking it again ("以後このメッセージを表示しない").
// The caller keeps the box's state for as long as it wants the question suppressed; nothing is
// stored here.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace frame {

class CConfirm : public QDialog {
    Q_OBJECT
public:
    explicit CConfirm(QWidget* parent = nullptr);

    void SetQuestion(const QString& question);
    // The check box's state when the dialog shows (ticked by default).
    void SetInitialCheck(bool ticked);
    // The box's state taken by "はい(&O)"; before that, and after Cancel, the initial state.
    bool answer() const { return m_answer; }

    // Asks `question` with the box preset from `checkState`: true after "はい(&O)", with the box's
    // state stored into `checkState`; false after Cancel, with `checkState` left as it was.
    static bool Ask(QWidget* parent, const QString& question, int& checkState);

    void accept() override;

private:
    bool m_answer = true;
    QLabel* m_question;
    QCheckBox* m_dontAskAgain;
    QPushButton* m_yes;
    QPushButton* m_cancel;
};

} // namespace frame
