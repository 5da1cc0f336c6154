/*
 * Builds the maintenance page: a form of three captioned choices, each made by AddChoice from its
 * combo id and its label, with a stretch below that keeps the form at the top.
 */
#include "settings/widgets/CAutoDel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace settings {

CAutoDel::CAutoDel(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent)
    : OptionSetupPage("CAutoDel", QString::fromUtf8("メンテナンス"), settings, std::move(dataFolder),
                      parent) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Each label goes to AddChoice as well as to the form row.
    for (const auto& [caption, id] : {std::pair{"受信メールの自動バックアップ", "combo1003"},
                                      std::pair{"ごみ箱フォルダ内の自動削除", "combo1001"},
                                      std::pair{"迷惑メールフォルダ内の自動削除", "combo1002"}}) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        form->addRow(label, AddChoice(id, label, this));
    }
    layout->addLayout(form);
    layout->addStretch();
}

} // namespace settings
