/*
 * Edits the start keyword, the stop keyword and the toggle mode that switch a folder's automatic
 * forwarding by mail. The constructor copies the caller's Values, fills the fields from them and
 * lays the controls out in one column, with captions above the edits. accept checks the keywords
 * and only then writes them back into the copy, so values() still holds the caller's input after a
 * cancel.
 */
#include "transport/widgets/CRemoteControl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/MessageBox.h"
#include "frame/widgets/ThemedButtonLook.h"

namespace transport {

namespace {

// A caption above a control, which the caption's mnemonic focuses and which names the control.
QLabel* CaptionFor(QWidget* control, const QString& caption, QWidget* parent) {
    // The label and the control get the same spoken caption, so a screen reader names the field
    // even when focus reaches it directly rather than through the mnemonic.
    auto* label = new QLabel(caption, parent);
    label->setBuddy(control);
    label->setAccessibleName(frame::AccessibleCaption(caption));
    control->setAccessibleName(frame::AccessibleCaption(caption));
    return label;
}

} // namespace

CRemoteControl::CRemoteControl(const Values& values, const QString& accountAddress, QWidget* parent)
    : QDialog(parent), m_values(values), m_start(new QLineEdit(values.startKeyword, this)),
      m_toggle(new QCheckBox(QStringLiteral("開始終了を上記キーワードでトグルで切り替える(&T)"), this)),
      m_stop(new QLineEdit(values.stopKeyword, this)), m_hint(new QLabel(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this)) {
    setObjectName("remoteControlDialog");
    setWindowTitle(QStringLiteral("自動回送のリモートコントロール"));
    frame::ApplyDialogColors(this, frame::CurrentColorStyle());

    auto* intro = new QLabel(QStringLiteral("メールの件名(Subject)に記述するキーワードを指定する。"), this);
    intro->setObjectName("introLabel");
    intro->setAccessibleName(intro->text());
    m_start->setObjectName("startKeyword");
    QLabel* startCaption =
        CaptionFor(m_start, QStringLiteral("自動回送を開始するためのキーワード(&S)"), this);
    m_toggle->setObjectName("toggleSwitch");
    m_toggle->setAccessibleName(frame::AccessibleCaption(m_toggle->text()));
    m_toggle->setChecked(values.toggle);
    m_stop->setObjectName("stopKeyword");
    QLabel* stopCaption = CaptionFor(m_stop, QStringLiteral("自動回送を終了するためのキーワード(&P)"), this);
    m_hint->setObjectName("hint");
    m_hint->setTextFormat(Qt::PlainText);
    // The account address fills %1 of a three-line hint, and the label shows the hint as plain
    // text.
    m_hint->setText(QStringLiteral("%1 宛てに\n上記のキーワードをメールの件名にして送信します。\n"
                                   "本文の記述が無いことがキーワードが有効になる条件です。")
                        .arg(accountAddress));
    // The accessible name is made from the hint through frame::OneLine rather than from its
    // multi-line text.
    m_hint->setAccessibleName(frame::OneLine(m_hint->text()));
    m_ok->setObjectName("okButton");
    m_ok->setAccessibleName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_cancel->setObjectName("cancelButton");
    m_cancel->setAccessibleName(frame::AccessibleCaption(m_cancel->text()));
    connect(m_ok, &QPushButton::clicked, this, &CRemoteControl::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CRemoteControl::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(startCaption);
    layout->addWidget(m_start);
    layout->addWidget(m_toggle);
    layout->addWidget(stopCaption);
    layout->addWidget(m_stop);
    layout->addWidget(m_hint);
    layout->addLayout(buttons);
}

void CRemoteControl::accept() {
    const QString start = m_start->text();
    const QString stop = m_stop->text();
    // Only equal keywords that are not empty are refused. For example, start "ON" with stop "ON"
    // shows the warning and returns with the dialog still open, while two empty keywords are
    // accepted.
    if (!start.isEmpty() && start == stop) {
        frame::ShowMessageBox(this, QStringLiteral("開始と停止のキーワードが同じです"),
                              frame::MessageIcon::Warning);
        return;
    }
    // Reached only after the check, so a refused or cancelled dialog leaves m_values as the caller
    // filled it.
    m_values.startKeyword = start;
    m_values.stopKeyword = stop;
    m_values.toggle = m_toggle->isChecked();
    QDialog::accept();
}

} // namespace transport
