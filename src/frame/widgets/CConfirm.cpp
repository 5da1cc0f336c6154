/*
 * Builds a modal yes/cancel dialog with a question label and a check box, and runs it through Ask.
 * The box's state is copied into m_answer only when the yes button accepts, so cancelling or
 * closing leaves the preset value. Ask converts between that bool and the caller's int flag, and
 * writes it back only on acceptance.
 */
#include "frame/widgets/CConfirm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/widgets/ThemedButtonLook.h"

namespace frame {

CConfirm::CConfirm(QWidget* parent)
    : QDialog(parent), m_question(new QLabel(this)),
      m_dontAskAgain(new QCheckBox(QStringLiteral("以後このメッセージを表示しない(&D)"), this)),
      m_yes(new QPushButton(QStringLiteral("はい(&O)"), this)),
      m_cancel(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this)) {
    setObjectName("confirmDialog");
    setWindowTitle(QStringLiteral("確認"));
    ApplyDialogColors(this, CurrentColorStyle());
    m_question->setObjectName("question");
    m_question->setTextFormat(Qt::PlainText);
    m_question->setWordWrap(true);
    m_dontAskAgain->setObjectName("dontAskAgain");
    // m_answer starts true, so the box is ticked until SetInitialCheck changes both.
    m_dontAskAgain->setChecked(m_answer);
    m_yes->setObjectName("yesButton");
    m_yes->setDefault(true);
    m_cancel->setObjectName("cancelButton");
    connect(m_yes, &QPushButton::clicked, this, &CConfirm::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CConfirm::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_question);
    layout->addWidget(m_dontAskAgain);
    layout->addLayout(buttons);
}

void CConfirm::SetQuestion(const QString& question) {
    m_question->setText(question);
}

void CConfirm::SetInitialCheck(bool ticked) {
    // Both are set so answer() reports the preset state even when the dialog is cancelled.
    m_answer = ticked;
    m_dontAskAgain->setChecked(ticked);
}

void CConfirm::accept() {
    // Read before QDialog::accept so the box's state is captured only on the yes path; reject
    // keeps the earlier value.
    m_answer = m_dontAskAgain->isChecked();
    QDialog::accept();
}

bool CConfirm::Ask(QWidget* parent, const QString& question, int& checkState) {
    CConfirm dialog(parent);
    dialog.SetQuestion(question);
    // Any nonzero checkState ticks the box; on acceptance it comes back as 0 or 1, so a 5 passed
    // in returns as 1 if the box stays ticked.
    dialog.SetInitialCheck(checkState != 0);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    checkState = dialog.answer() ? 1 : 0;
    return true;
}

} // namespace frame
