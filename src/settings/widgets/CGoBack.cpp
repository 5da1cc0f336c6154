/*
 * Builds the bring-back dialog as a class of its own. It shows four part boxes ticked from the
 * caller's mask, the copy's folder with a browse button, and a row showing that folder flowing
 * into the data folder. accept checks that the folder text names an existing folder and then turns
 * the four boxes into m_parts; folder() reads the field. An empty or missing folder is always
 * refused here, with no case for a folder still to be made.
 */
#include "settings/widgets/CGoBack.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "frame/UserPrompts.h"
#include "settings/BringBackMailEnvironment.h"

namespace settings {

namespace fs = std::filesystem;

namespace {

// The box starts checked when the mask holds the part's bit. The accessible name drops a mnemonic
// such as "(&M)".
QCheckBox* AddPart(QVBoxLayout* layout, const char* caption, int bit, int parts, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setAccessibleName(QString::fromUtf8(caption).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))));
    box->setChecked(parts & bit);
    layout->addWidget(box);
    return box;
}

QLabel* Picture(QStyle::StandardPixmap icon, const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(QApplication::style()->standardIcon(icon).pixmap(32, 32));
    label->setAccessibleName(QString::fromUtf8(name));
    return label;
}

// The error_code overload makes a missing or unreadable path give false instead of throwing.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

} // namespace

CGoBack::CGoBack(int parts, const std::string& folder, const std::string& dataFolder,
                 frame::UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_parts(parts) {
    setObjectName(QStringLiteral("CGoBack"));
    setWindowTitle(QString::fromUtf8("メール環境を持ち帰る"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QString::fromUtf8("持ち帰る内容"), this);
    auto* boxes = new QVBoxLayout(group);
    // The four boxes are kept as members because accept reads each one by name to build the mask.
    m_mail = AddPart(boxes, "受信メール(&M)", settings::kBringBackMail, parts, group);
    m_drafts = AddPart(boxes, "下書き/未送信メール(&F)", settings::kBringBackDrafts, parts, group);
    m_sent = AddPart(boxes, "送信済みメール(&A)", settings::kBringBackSent, parts, group);
    m_addresses = AddPart(boxes, "宛先リスト(&B)", settings::kBringBackAddressList, parts, group);
    layout->addWidget(group);

    layout->addWidget(new QLabel(QString::fromUtf8("持ち帰るフォルダを指定してください。"), this));
    auto* row = new QHBoxLayout;
    m_folder = new QLineEdit(QString::fromStdString(folder), this);
    m_folder->setAccessibleName(QString::fromUtf8("持ち帰るフォルダ"));
    row->addWidget(m_folder);
    auto* browse = new QPushButton(QString::fromUtf8("参照(&R)..."), this);
    browse->setAccessibleName(QString::fromUtf8("参照"));
    connect(browse, &QPushButton::clicked, this, &CGoBack::OnBrowse);
    row->addWidget(browse);
    layout->addLayout(row);

    // The transfer: from the copy, by the arrow, into the data folder.
    auto* transfer = new QHBoxLayout;
    transfer->addWidget(Picture(QStyle::SP_DriveHDIcon, "持ち帰り元", this));
    m_sourceText = new QLabel(QString::fromStdString(folder), this);
    m_sourceText->setAccessibleName(QString::fromUtf8("持ち帰り元のフォルダ"));
    transfer->addWidget(m_sourceText, 1);
    transfer->addWidget(Picture(QStyle::SP_ArrowRight, "持ち帰る向き", this));
    transfer->addWidget(Picture(QStyle::SP_DriveHDIcon, "データフォルダ", this));
    auto* dataText = new QLabel(QString::fromStdString(dataFolder), this);
    dataText->setAccessibleName(QString::fromUtf8("データフォルダ"));
    transfer->addWidget(dataText, 1);
    layout->addLayout(transfer);
    // The source label follows every change of the folder field, typed or set by OnBrowse, so the
    // transfer row shows the folder OK will check.
    connect(m_folder, &QLineEdit::textChanged, m_sourceText, &QLabel::setText);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QString::fromUtf8("実行(&O)"), QDialogButtonBox::AcceptRole);
    ok->setAccessibleName(QString::fromUtf8("実行"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QString::fromUtf8("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(QString::fromUtf8("キャンセル"));
    // The accept role goes to the overridden accept, so the checks run before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CGoBack::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGoBack::reject);
    layout->addWidget(buttons);
}

std::string CGoBack::folder() const {
    return m_folder->text().toStdString();
}

void CGoBack::OnBrowse() {
    // An empty answer, as from a cancelled folder dialog, leaves the field as it was.
    const std::string chosen = m_prompts.ChooseFolder("同期するフォルダを指定する");
    if (!chosen.empty())
        m_folder->setText(QString::fromStdString(chosen));
}

void CGoBack::accept() {
    const std::string text = folder();
    // Emptiness is checked before existence. Each failure shows a warning and keeps the dialog
    // open with m_parts unchanged.
    if (text.empty()) {
        m_prompts.ShowMessage("持ち帰るフォルダを指定してください", frame::MessageIcon::Warning);
        return;
    }
    if (!IsFolder(text)) {
        m_prompts.ShowMessage("持ち帰るフォルダの指定が正しくありません", frame::MessageIcon::Warning);
        return;
    }
    // Example: with mail and sent ticked the mask is kBringBackMail | kBringBackSent. With nothing
    // ticked it is 0, and it stays 0 even when the prompt below keeps the dialog open.
    m_parts = (m_mail->isChecked() ? settings::kBringBackMail : 0) |
              (m_drafts->isChecked() ? settings::kBringBackDrafts : 0) |
              (m_sent->isChecked() ? settings::kBringBackSent : 0) |
              (m_addresses->isChecked() ? settings::kBringBackAddressList : 0);
    if (m_parts != 0) {
        QDialog::accept();
        return;
    }
    // Nothing chosen: OK ends the dialog as cancelled, Cancel keeps it open.
    if (m_prompts.AskOkCancel("持ち帰るアイテムが選択されていませんが、このまま終了しますか?"))
        reject();
}

} // namespace settings
