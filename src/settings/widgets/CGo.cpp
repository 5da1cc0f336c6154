/*
 * Builds the single dialog used for both take-out and bring-back, with captions, part boxes and
 * folder messages drawn from a per-mode table. The constructor ticks each part box from
 * Fields::parts and, for bring-back, adds a row showing the copy's folder flowing into the data
 * folder. OK runs accept, which first checks the folder text through FolderAccepted and then
 * rebuilds m_parts from the boxes. parts() and folder() give the result.
 */
#include "settings/widgets/CGo.h"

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
#include "settings/TakeOutMailEnvironment.h"

namespace settings {

namespace fs = std::filesystem;

namespace {

// One part checkbox: its caption and the bit it sets in the parts mask.
struct Part {
    const char* caption;
    int bit;
};

// What the two ways say; the parts in the order their boxes stand.
struct ModeTexts {
    const char* objectName;
    const char* title;
    const char* partsGroup;
    std::vector<Part> parts;
    const char* folderPrompt;
    const char* folderName;
    const char* browseCaption;
    const char* folderMissing;
    const char* folderWrong;
};

// Both tables are function-local statics, built on the first call and shared by every dialog. Any
// mode other than TakeOut gets the bring-back texts.
const ModeTexts& TextsOf(CGo::Mode mode) {
    static const ModeTexts takeOut{"CGo",
                                   "メール環境を持ち出す",
                                   "持ち出す（コピーする）内容",
                                   {{"メール(&M)", kTakeOutMail},
                                    {"ヘルプファイル(&H)", kTakeOutHelp},
                                    {"宛先リスト(&L)", kTakeOutAddressList},
                                    {"下書き/未送信メール(&F)", kTakeOutDrafts},
                                    {"送信済みメール(&A)", kTakeOutSent},
                                    {"同報メール環境(&D)", kTakeOutBroadcast}},
                                   "コピーするフォルダを指定してください。",
                                   "持ち出し先フォルダ",
                                   "持ち出すフォルダを指定する",
                                   "持ち出し先フォルダを指定してください",
                                   "持ち出し先フォルダの指定が正しくありません"};
    static const ModeTexts bringBack{"CGoBack",
                                     "メール環境を持ち帰る",
                                     "持ち帰る内容",
                                     {{"受信メール(&M)", kBringBackMail},
                                      {"下書き/未送信メール(&F)", kBringBackDrafts},
                                      {"送信済みメール(&A)", kBringBackSent},
                                      {"宛先リスト(&B)", kBringBackAddressList}},
                                     "持ち帰るフォルダを指定してください。",
                                     "持ち帰るフォルダ",
                                     "同期するフォルダを指定する",
                                     "持ち帰るフォルダを指定してください",
                                     "持ち帰るフォルダの指定が正しくありません"};
    return mode == CGo::Mode::TakeOut ? takeOut : bringBack;
}

QCheckBox* AddCheckBox(QVBoxLayout* layout, const char* caption, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    // The regex strips a mnemonic such as "(&M)", so "メール(&M)" is read out as "メール"; a caption
    // without one stays whole.
    box->setAccessibleName(QString::fromUtf8(caption).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))));
    layout->addWidget(box);
    return box;
}

QLabel* Picture(QStyle::StandardPixmap icon, const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Each picture is a 32 by 32 pixmap of the current style's standard icon, with an accessible
    // name so the picture is not read out unnamed.
    label->setPixmap(QApplication::style()->standardIcon(icon).pixmap(32, 32));
    label->setAccessibleName(QString::fromUtf8(name));
    return label;
}

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    return fs::is_directory(path, ec);
}

} // namespace

CGo::CGo(Mode mode, const Fields& fields, frame::UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_prompts(prompts), m_parts(fields.parts) {
    const ModeTexts& texts = TextsOf(mode);
    setObjectName(QString::fromUtf8(texts.objectName));
    setWindowTitle(QString::fromUtf8(texts.title));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QString::fromUtf8(texts.partsGroup), this);
    auto* boxes = new QVBoxLayout(group);
    for (const Part& part : texts.parts) {
        QCheckBox* box = AddCheckBox(boxes, part.caption, group);
        // The broadcast part goes only while the broadcast mail is in the tree.
        const bool offered = part.bit != kTakeOutBroadcast || mode != Mode::TakeOut || fields.broadcastShown;
        box->setChecked(offered && (fields.parts & part.bit));
        box->setEnabled(offered);
        // Pairs are kept in box order; accept reads the mask back from them.
        m_partBoxes.emplace_back(box, part.bit);
    }
    if (mode == Mode::TakeOut) {
        // The settings box is not in m_partBoxes, so it adds no bit to parts.
        QCheckBox* settingsBox = AddCheckBox(boxes, "設定データ", group);
        settingsBox->setChecked(true);
        settingsBox->setEnabled(false); // the settings always go
        boxes->addWidget(new QLabel(QString::fromUtf8("パスワード以外の設定データを持ち出します。"), group));
    }
    layout->addWidget(group);

    layout->addWidget(new QLabel(QString::fromUtf8(texts.folderPrompt), this));
    auto* row = new QHBoxLayout;
    m_folder = new QLineEdit(QString::fromStdString(fields.folder), this);
    m_folder->setAccessibleName(QString::fromUtf8(texts.folderName));
    row->addWidget(m_folder);
    auto* browse = new QPushButton(QString::fromUtf8("参照(&R)..."), this);
    browse->setAccessibleName(QString::fromUtf8("参照"));
    connect(browse, &QPushButton::clicked, this, &CGo::OnBrowse);
    row->addWidget(browse);
    layout->addLayout(row);
    if (mode == Mode::TakeOut)
        layout->addWidget(
            new QLabel(QString::fromUtf8("指定したフォルダの下にVelmarquistフォルダが作成されます。"), this));
    else
        AddTransferRow(layout, fields.folder, fields.dataFolder);

    auto* buttons = new QDialogButtonBox(this);
    // The accept role is routed below to the overridden accept, so the checks run before the
    // dialog closes.
    QPushButton* ok = buttons->addButton(QString::fromUtf8("実行(&O)"), QDialogButtonBox::AcceptRole);
    ok->setAccessibleName(QString::fromUtf8("実行"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QString::fromUtf8("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(QString::fromUtf8("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CGo::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGo::reject);
    layout->addWidget(buttons);
}

// The transfer: from the copy, by the arrow, into the data folder.
void CGo::AddTransferRow(QVBoxLayout* layout, const std::string& folder, const std::string& dataFolder) {
    auto* transfer = new QHBoxLayout;
    transfer->addWidget(Picture(QStyle::SP_DriveHDIcon, "持ち帰り元", this));
    auto* sourceText = new QLabel(QString::fromStdString(folder), this);
    sourceText->setAccessibleName(QString::fromUtf8("持ち帰り元のフォルダ"));
    transfer->addWidget(sourceText, 1);
    transfer->addWidget(Picture(QStyle::SP_ArrowRight, "持ち帰る向き", this));
    transfer->addWidget(Picture(QStyle::SP_DriveHDIcon, "データフォルダ", this));
    auto* dataText = new QLabel(QString::fromStdString(dataFolder), this);
    dataText->setAccessibleName(QString::fromUtf8("データフォルダ"));
    transfer->addWidget(dataText, 1);
    layout->addLayout(transfer);
    // The source label follows every change of the folder field, typed or set by OnBrowse, so the
    // row shows the folder OK will check.
    connect(m_folder, &QLineEdit::textChanged, sourceText, &QLabel::setText);
}

std::string CGo::folder() const {
    return m_folder->text().toStdString();
}

void CGo::OnBrowse() {
    // An empty answer, as from a cancelled folder dialog, leaves the field as it was.
    const std::string chosen = m_prompts.ChooseFolder(TextsOf(m_mode).browseCaption);
    if (!chosen.empty())
        m_folder->setText(QString::fromStdString(chosen));
}

bool CGo::FolderAccepted() {
    const ModeTexts& texts = TextsOf(m_mode);
    const std::string text = folder();
    if (text.empty()) {
        m_prompts.ShowMessage(texts.folderMissing, frame::MessageIcon::Warning);
        return false;
    }
    // A missing folder whose parent is there is made along with the product folder; a copy to
    // bring back must be there.
    const fs::path path(text);
    // Take-out example: "/media/usb/copy" that does not exist yet passes when "/media/usb" exists.
    // A relative name such as "copy" has an empty parent, which is no folder, so it fails unless
    // "copy" already exists. Bring-back needs the path itself to be a folder.
    if (!IsFolder(path) && (m_mode == Mode::BringBack || !IsFolder(path.parent_path()))) {
        m_prompts.ShowMessage(texts.folderWrong, frame::MessageIcon::Warning);
        return false;
    }
    return true;
}

void CGo::accept() {
    if (!FolderAccepted())
        return;
    // The mask is rebuilt only after the folder passes, so a refused folder leaves the earlier
    // mask. If the bring-back prompt below keeps the dialog open, m_parts stays at the new mask,
    // 0.
    m_parts = 0;
    for (const auto& [box, bit] : m_partBoxes)
        m_parts |= box->isChecked() ? bit : 0;
    // Take-out closes even with no part ticked, since the settings data always goes.
    if (m_mode == Mode::TakeOut || m_parts != 0) {
        QDialog::accept();
        return;
    }
    // Nothing chosen to bring back: OK ends the dialog as cancelled, Cancel keeps it open.
    if (m_prompts.AskOkCancel("持ち帰るアイテムが選択されていませんが、このまま終了しますか?"))
        reject();
}

} // namespace settings
