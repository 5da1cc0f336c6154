#pragma once
// The web-mail page: what the web-mail tabs load when the program starts.

#include "settings/widgets/OptionSetupPage.h"

namespace settings {

class CSetWebMail : public OptionSetupPage {
    Q_OBJECT
public:
    CSetWebMail(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent = nullptr);
};

} // namespace settings
