/*
 * Builds and runs the forwarding settings dialog on a private copy of the settings. The
 * constructor creates the controls through three small helpers, lays them out, loads the option
 * bits, texts and limits from the copy, and connects the three check boxes that gate other
 * controls to UpdateEnabling. The address picker, the address confirmation and the FTP editor are
 * hooks the caller sets; while a hook is empty, clicking its button does nothing. accept checks
 * the address, then writes the controls back into the copy, which settings() hands to the caller.
 */
#include "compose/widgets/CForwardDlg.h"
#include "frame/widgets/DialogRunner.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "compose/ForwardMail.h"
#include "frame/UserPrompts.h"
#include "platform/ProgramPath.h"

namespace compose {

namespace {

// The accessible name drops the '&' mnemonic marker so it is not read aloud: "行数(&G)" becomes
// "行数(G)".
QCheckBox* Box(const QString& caption, const QString& tip, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setAccessibleName(QString(caption).remove(u'&'));
    box->setToolTip(tip);
    return box;
}

QLineEdit* Edit(const QString& name, const QString& tip, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(name);
    edit->setToolTip(tip);
    return edit;
}

// Same naming as Box: "FTP設定(&P)" is read as "FTP設定(P)".
QPushButton* Button(const QString& caption, const QString& tip, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setAccessibleName(QString(caption).remove(u'&'));
    button->setToolTip(tip);
    return button;
}

// A negative stored limit shows the fallback instead, so -1 gives kDefaultForwardLines in the line
// field; 0 and any positive value are shown as they are.
int LimitShown(int value, int fallback) {
    return value < 0 ? fallback : value;
}

} // namespace

CForwardDlg::CForwardDlg(const common::CAutoForwardSettings& settings, const QString& accountAddress,
                         frame::UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_prompts(prompts) {
    setWindowTitle(QStringLiteral("自動回送"));
    setAccessibleName(windowTitle());
    m_on = Box(QStringLiteral("自動回送を行う(&A)"), QStringLiteral("自動回送機能の有効/無効を選択します"),
               this);
    m_to = Edit(QStringLiteral("回送先"),
                QStringLiteral("回送先のメールアドレスを入力します(複数のアドレスが指定可能)"), this);
    m_pick = Button(QStringLiteral("宛先ﾘｽﾄ(&T)..."),
                    QStringLiteral("回送先のメールアドレスを宛先リスト入力ダイアログから入力します(複数のア"
                                   "ドレスが指定可能)"),
                    this);
    m_confirm =
        Button(QStringLiteral("..."), QStringLiteral("回送先のメールアドレスを一覧リストで確認します"), this);
    // "..." says nothing when read aloud; the tip says what the button does.
    m_confirm->setAccessibleName(m_confirm->toolTip());
    // Fixed to the width of "..." plus 16 pixels, so the layout gives the spare width to the
    // address field.
    m_confirm->setFixedWidth(m_confirm->fontMetrics().horizontalAdvance(m_confirm->text()) + 16);
    m_subjectText = Edit(QStringLiteral("Subject"),
                         QStringLiteral("回送メールのSubjectの先頭に挿入する文字列を設定します"), this);
    m_fromAccount = Box(QStringLiteral("From(送信者)をメール送信サーバーの設定に置き換える(&F)"),
                        QStringLiteral("回送メールの送信元メールアドレス(From:)を置き換えます"), this);
    m_accountAddress = Edit(QStringLiteral("送信元メールアドレス"),
                            QStringLiteral("回送メールの置き換える送信元メールアドレスです"), this);
    // Only shown: accept never reads this field, so the account address is not stored with the
    // settings.
    m_accountAddress->setReadOnly(true);
    m_htmlToText = Box(QStringLiteral("HTML->ﾃｷｽﾄ変換(&V)"),
                       QStringLiteral("HTMLメールからテキストメールへ変換してから回送します"), this);
    m_removeBlankLines =
        Box(QStringLiteral("改行削除送信(&K)"), QStringLiteral("改行コードを削除してから回送します"), this);
    m_dropAttachments = Box(QStringLiteral("添付ﾌｧｲﾙを削除(&I)"),
                            QStringLiteral("添付ファイルを取り除いてから回送します"), this);
    m_lineLimit = Box(QStringLiteral("行数(&G)"), QStringLiteral("行数による容量制限を行います"), this);
    m_sizeLimit =
        Box(QStringLiteral("文字数(半角文字数)(&J)"), QStringLiteral("文字数による容量制限を行います"), this);
    m_lines = Edit(QStringLiteral("行数"), QStringLiteral("制限する行数を指定します"), this);
    m_size = Edit(QStringLiteral("文字数"), QStringLiteral("制限する文字数(半角文字数)を指定します"), this);
    // Both number fields take only 0 to 999999; an empty field is still allowed while typing, and
    // accept then stores it as 0.
    m_lines->setValidator(new QIntValidator(0, 999999, m_lines));
    m_size->setValidator(new QIntValidator(0, 999999, m_size));
    m_webCopy = Box(QStringLiteral("ｶｯﾄされた全文を受信ﾒｰﾙからWEB参照する(&Z)"),
                    QStringLiteral("容量制限でカットされた受信メールをHTTPで参照する"), this);
    m_ftp = Button(QStringLiteral("FTP設定(&P)"), QStringLiteral("HTTP参照を行うためのFTP設定"), this);
    m_help = Button(QStringLiteral("ﾍﾙﾌﾟ(&H)"),
                    QStringLiteral("このダイアログに関するヘルプファイルを表示します"), this);

    // OK keeps Qt's own caption while Cancel is renamed; the help button joins the box with
    // HelpRole, which sends neither accepted nor rejected, so it only runs OnHelp.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    ok->setAccessibleName(QStringLiteral("OK"));
    cancel->setAccessibleName(QStringLiteral("ｷｬﾝｾﾙ"));
    ok->setToolTip(QStringLiteral("変更をセーブして終了します"));
    cancel->setToolTip(QStringLiteral("変更を無効にして終了します"));
    buttons->addButton(m_help, QDialogButtonBox::HelpRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_on);
    auto* toRow = new QHBoxLayout;
    toRow->addWidget(new QLabel(QStringLiteral("回送先:"), this));
    toRow->addWidget(m_to, 1);
    toRow->addWidget(m_pick);
    toRow->addWidget(m_confirm);
    layout->addLayout(toRow);
    auto* subjectRow = new QHBoxLayout;
    subjectRow->addWidget(new QLabel(QStringLiteral("Subject:"), this));
    subjectRow->addWidget(m_subjectText, 1);
    layout->addLayout(subjectRow);
    layout->addWidget(m_fromAccount);
    layout->addWidget(m_accountAddress);
    auto* options = new QGridLayout;
    options->addWidget(m_htmlToText, 0, 0);
    options->addWidget(m_removeBlankLines, 1, 0);
    options->addWidget(m_dropAttachments, 2, 0);
    options->addWidget(m_lineLimit, 0, 1);
    options->addWidget(m_lines, 0, 2);
    options->addWidget(m_sizeLimit, 1, 1);
    options->addWidget(m_size, 1, 2);
    layout->addLayout(options);
    auto* webRow = new QHBoxLayout;
    webRow->addWidget(m_webCopy, 1);
    webRow->addWidget(m_ftp);
    layout->addLayout(webRow);
    layout->addWidget(buttons);
    // Each limit box is followed by its own number field.
    setTabOrder(m_lineLimit, m_lines);
    setTabOrder(m_lines, m_sizeLimit);
    setTabOrder(m_sizeLimit, m_size);
    // Wide enough that the forwarding addresses can be read in their field.
    resize(520, sizeHint().height());

    // Each check box shows one bit of the stored options; bits with no box here are carried over
    // untouched by accept.
    const uint32_t bits = settings.options;
    m_on->setChecked(bits & kForwardOn);
    m_to->setText(QString::fromStdString(settings.forwardTo));
    m_subjectText->setText(QString::fromStdString(settings.forwardText));
    m_fromAccount->setChecked(bits & kForwardFromAccount);
    m_accountAddress->setText(accountAddress);
    m_htmlToText->setChecked(bits & kForwardHtmlToText);
    m_removeBlankLines->setChecked(bits & kForwardRemoveBlankLines);
    m_dropAttachments->setChecked(bits & kForwardDropAttachments);
    m_lineLimit->setChecked(bits & kForwardLineLimit);
    m_sizeLimit->setChecked(bits & kForwardSizeLimit);
    m_lines->setText(QString::number(LimitShown(settings.countLimit, kDefaultForwardLines)));
    m_size->setText(QString::number(LimitShown(settings.sizeLimit, kDefaultForwardSize)));
    m_webCopy->setChecked(bits & kForwardWebCopy);

    // Only these three boxes decide which controls are usable; the others change nothing else.
    for (QCheckBox* box : {m_on, m_lineLimit, m_sizeLimit})
        connect(box, &QCheckBox::toggled, this, &CForwardDlg::UpdateEnabling);
    connect(m_pick, &QPushButton::clicked, this, &CForwardDlg::OnPickAddresses);
    connect(m_confirm, &QPushButton::clicked, this, &CForwardDlg::OnConfirmAddresses);
    connect(m_help, &QPushButton::clicked, this, &CForwardDlg::OnHelp);
    // The FTP editor works directly on m_settings.ftp and its answer is not used; accept leaves
    // ftp alone, so any edit it made stays in settings().
    connect(m_ftp, &QPushButton::clicked, this, [this] {
        if (editFtp)
            editFtp(m_settings.ftp);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &CForwardDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CForwardDlg::reject);
    // The boxes were checked before these connections existed, so the enabling has to be worked
    // out once here.
    UpdateEnabling();
}

// With forwarding off, everything but the on box is disabled, help included. A number field needs
// forwarding on and its own limit box; web copy and FTP need forwarding on and at least one limit.
// Example: on, line limit checked, size limit not: lines usable, size disabled, web copy and FTP
// usable.
void CForwardDlg::UpdateEnabling() {
    const bool on = m_on->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_to, m_pick, m_confirm, m_subjectText, m_fromAccount, m_accountAddress, m_htmlToText,
             m_removeBlankLines, m_dropAttachments, m_lineLimit, m_sizeLimit, m_help})
        control->setEnabled(on);
    m_lines->setEnabled(on && m_lineLimit->isChecked());
    m_size->setEnabled(on && m_sizeLimit->isChecked());
    const bool limited = on && (m_lineLimit->isChecked() || m_sizeLimit->isChecked());
    m_webCopy->setEnabled(limited);
    m_ftp->setEnabled(limited);
}

// Appends the chosen addresses after a comma: "a@x" plus "b@y" gives "a@x,b@y"; a text that
// already ends in a comma, or an empty field, takes them without one. Choosing nothing leaves the
// field as it was.
void CForwardDlg::OnPickAddresses() {
    if (!pickAddresses)
        return;
    const QString chosen = pickAddresses();
    if (chosen.isEmpty())
        return;
    QString text = m_to->text();
    if (!text.isEmpty() && !text.endsWith(u','))
        text += u',';
    m_to->setText(text + chosen);
}

// A fresh confirmation dialog is made on each click and destroyed on return; the field changes
// only when that dialog is accepted and reports a change.
void CForwardDlg::OnConfirmAddresses() {
    if (!newConfirm)
        return;
    std::unique_ptr<frame::RecipientsConfirm> confirm = newConfirm(this);
    confirm->setWindowTitle(QStringLiteral("回送先"));
    confirm->SetAddressText(m_to->text());
    if (frame::RunDialog(m_prompts, *confirm) == QDialog::Accepted && confirm->changed())
        m_to->setText(confirm->addressText());
}

void CForwardDlg::OnHelp() {
    // The help page is looked for in the program folder; a missing file or a failed open both end
    // in the same warning, which names the path.
    const QString file = QString::fromStdString((platform::GetProgramFolder() / "fnc_atrans.htm").string());
    if (!QFile::exists(file) || !QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        m_prompts.ShowMessage(
            QStringLiteral("ヘルプファイル(%1)が見つかりませんでした").arg(file).toStdString(),
            frame::MessageIcon::Warning);
}

// Forwarding on with an address made of blanks only counts as no address; returning without
// QDialog::accept keeps the dialog open for a correction.
void CForwardDlg::accept() {
    if (m_on->isChecked() && m_to->text().trimmed().isEmpty()) {
        m_prompts.ShowMessage("自動回送に転送先アドレスは必須です", frame::MessageIcon::Warning);
        return;
    }
    // Only the eight bits this dialog shows are cleared and then set again from their boxes, so
    // any other bit of options survives.
    uint32_t bits = m_settings.options &
                    ~(kForwardOn | kForwardFromAccount | kForwardRemoveBlankLines | kForwardHtmlToText |
                      kForwardDropAttachments | kForwardLineLimit | kForwardSizeLimit | kForwardWebCopy);
    const std::pair<QCheckBox*, uint32_t> boxes[] = {
        {m_on, kForwardOn},
        {m_fromAccount, kForwardFromAccount},
        {m_removeBlankLines, kForwardRemoveBlankLines},
        {m_htmlToText, kForwardHtmlToText},
        {m_dropAttachments, kForwardDropAttachments},
        {m_lineLimit, kForwardLineLimit},
        {m_sizeLimit, kForwardSizeLimit},
        {m_webCopy, kForwardWebCopy},
    };
    for (const auto& [box, bit] : boxes)
        if (box->isChecked())
            bits |= bit;
    m_settings.options = bits;
    // Both limits are stored even when their boxes are off or disabled; an empty field becomes 0.
    m_settings.countLimit = m_lines->text().toInt();
    m_settings.sizeLimit = m_size->text().toInt();
    m_settings.forwardTo = m_to->text().toStdString();
    // There is no Cc field here, so saving always empties the stored Cc addresses.
    m_settings.forwardCc.clear();
    m_settings.forwardText = m_subjectText->text().toStdString();
    QDialog::accept();
}

} // namespace compose
