#include "settings/widgets/CGo.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "frame/UserPrompts.h"
#include "settings/TakeOutMailEnvironment.h"

namespace settings {

namespace fs = std::filesystem;

namespace {

QCheckBox* AddPart(QVBoxLayout* layout, const char* caption, int bit, int parts, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setAccessibleName(QString::fromUtf8(caption).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))));
    box->setChecked(parts & bit);
    layout->addWidget(box);
    return box;
}

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

} // namespace

CGo::CGo(int parts, const std::string& folder, bool broadcastShown, frame::UserPrompts& prompts,
         QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_parts(parts) {
    setObjectName(QStringLiteral("CGo"));
    setWindowTitle(QString::fromUtf8("メール環境を持ち出す"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QString::fromUtf8("持ち出す（コピーする）内容"), this);
    auto* boxes = new QVBoxLayout(group);
    m_mail = AddPart(boxes, "メール(&M)", settings::kTakeOutMail, parts, group);
    m_help = AddPart(boxes, "ヘルプファイル(&H)", settings::kTakeOutHelp, parts, group);
    m_addresses = AddPart(boxes, "宛先リスト(&L)", settings::kTakeOutAddressList, parts, group);
    m_drafts = AddPart(boxes, "下書き/未送信メール(&F)", settings::kTakeOutDrafts, parts, group);
    m_sent = AddPart(boxes, "送信済みメール(&A)", settings::kTakeOutSent, parts, group);
    m_broadcast =
        AddPart(boxes, "同報メール環境(&D)", settings::kTakeOutBroadcast, broadcastShown ? parts : 0, group);
    m_broadcast->setEnabled(broadcastShown);
    auto* settingsBox = new QCheckBox(QString::fromUtf8("設定データ"), group);
    settingsBox->setAccessibleName(QString::fromUtf8("設定データ"));
    settingsBox->setChecked(true);
    settingsBox->setEnabled(false); // the settings always go
    boxes->addWidget(settingsBox);
    boxes->addWidget(new QLabel(QString::fromUtf8("パスワード以外の設定データを持ち出します。"), group));
    layout->addWidget(group);

    layout->addWidget(new QLabel(QString::fromUtf8("コピーするフォルダを指定してください。"), this));
    auto* row = new QHBoxLayout;
    m_folder = new QLineEdit(QString::fromStdString(folder), this);
    m_folder->setAccessibleName(QString::fromUtf8("持ち出し先フォルダ"));
    row->addWidget(m_folder);
    auto* browse = new QPushButton(QString::fromUtf8("参照(&R)..."), this);
    browse->setAccessibleName(QString::fromUtf8("参照"));
    connect(browse, &QPushButton::clicked, this, &CGo::OnBrowse);
    row->addWidget(browse);
    layout->addLayout(row);
    layout->addWidget(
        new QLabel(QString::fromUtf8("指定したフォルダの下にVelmarquistフォルダが作成されます。"), this));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QString::fromUtf8("実行(&O)"), QDialogButtonBox::AcceptRole);
    ok->setAccessibleName(QString::fromUtf8("実行"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QString::fromUtf8("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(QString::fromUtf8("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CGo::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGo::reject);
    layout->addWidget(buttons);
}

std::string CGo::folder() const {
    return m_folder->text().toStdString();
}

void CGo::OnBrowse() {
    const std::string chosen = m_prompts.ChooseFolder("持ち出すフォルダを指定する");
    if (!chosen.empty())
        m_folder->setText(QString::fromStdString(chosen));
}

void CGo::accept() {
    const std::string text = folder();
    if (text.empty()) {
        m_prompts.ShowMessage("持ち出し先フォルダを指定してください", frame::MessageIcon::Warning);
        return;
    }
    // A missing folder whose parent is there is made along with the product folder.
    const fs::path path(text);
    if (!IsFolder(path) && !IsFolder(path.parent_path())) {
        m_prompts.ShowMessage("持ち出し先フォルダの指定が正しくありません", frame::MessageIcon::Warning);
        return;
    }
    m_parts = (m_broadcast->isChecked() ? settings::kTakeOutBroadcast : 0) |
              (m_mail->isChecked() ? settings::kTakeOutMail : 0) |
              (m_help->isChecked() ? settings::kTakeOutHelp : 0) |
              (m_drafts->isChecked() ? settings::kTakeOutDrafts : 0) |
              (m_sent->isChecked() ? settings::kTakeOutSent : 0) |
              (m_addresses->isChecked() ? settings::kTakeOutAddressList : 0);
    QDialog::accept();
}

} // namespace settings
