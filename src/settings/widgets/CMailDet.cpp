/*
 * Builds the operation-customisation options page. It has four check boxes, then three titled
 * groups of radio buttons: date-column sorting, what a double click in the mail list does, and
 * what a double click in the address list does. Each control is created through the base page's
 * AddCheck or AddRadio with an id string. The page adds no behaviour of its own beyond this
 * layout.
 */
#include "settings/widgets/CMailDet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace settings {

CMailDet::CMailDet(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent)
    : OptionSetupPage("CMailDet", QString::fromUtf8("操作カスタマイズ"), settings, std::move(dataFolder),
                      parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AddCheck(
        QString::fromUtf8("ごみ箱、迷惑メール、バックアップメール削除時に\n確認ダイアログを出さない(&N)"),
        "check1059", this));
    layout->addWidget(AddCheck(QString::fromUtf8("メール送信ダイアログのオートコンプリートを有効にする(&U)"),
                               "check1058", this));
    layout->addWidget(AddCheck(QString::fromUtf8("終了時タスクトレイにしまう(&T)"), "check1057", this));
    layout->addWidget(AddCheck(
        QString::fromUtf8("未読ボタンのフォルダ変更時に確認ダイアログを出力しない(&C)"), "check1056", this));

    // Builds one titled box whose accessible name is its title and adds a radio button for each
    // caption and id pair, in the order given. The radios are parented to the box, so Qt's
    // auto-exclusivity lets only one per box be on.
    const auto group = [this, layout](const char* title,
                                      std::initializer_list<std::pair<const char*, const char*>> radios) {
        auto* box = new QGroupBox(QString::fromUtf8(title), this);
        box->setAccessibleName(box->title());
        auto* boxLayout = new QVBoxLayout(box);
        for (const auto& [caption, id] : radios)
            boxLayout->addWidget(AddRadio(QString::fromUtf8(caption), id, box));
        layout->addWidget(box);
    };
    group("一覧リストの日付項目の並び変え",
          {{"昇順/降順", "radio488"}, {"昇順のみ", "radio1023"}, {"降順のみ", "radio1026"}});
    group("メール一覧をダブルクリックしたときの機能", {{"そのメールを全画面表示(&D)", "radio1089"},
                                                       {"そのメールに返信(&R)", "radio1060"},
                                                       {"そのメールを全員に返信(&L)", "radio1073"},
                                                       {"そのメールを削除(&X)", "radio1061"}});
    group("宛先リストをダブルクリックしたときの機能",
          {{"宛先へメール送信(&S)", "radio1293"}, {"宛先の編集(&E)", "radio490"}});
    layout->addStretch();
}

} // namespace settings
