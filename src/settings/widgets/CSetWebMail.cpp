/*
 * Builds the web-mail page from two check boxes made through AddCheck, stacked above a stretch
 * that keeps them at the top of the page.
 */
#include "settings/widgets/CSetWebMail.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace settings {

CSetWebMail::CSetWebMail(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent)
    : OptionSetupPage("CSetWebMail", QString::fromUtf8("Webメール"), settings, std::move(dataFolder),
                      parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AddCheck(QString::fromUtf8("起動時にホームページを読み込む(&S)"), "check1055", this));
    layout->addWidget(AddCheck(QString::fromUtf8("起動時にタブを全て読み込む(&T)"), "check1056", this));
    layout->addStretch();
}

} // namespace settings
