#pragma once
// The operation page: questions left out, closing to the tray, address completion, how dates
// sort, and what a double click does in the mail list and in the address list.

#include "settings/widgets/OptionSetupPage.h"

namespace settings {

class CMailDet : public OptionSetupPage {
    Q_OBJECT
public:
    CMailDet(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent = nullptr);
};

} // namespace settings
