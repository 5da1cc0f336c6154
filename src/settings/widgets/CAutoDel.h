#pragma once
// The maintenance page: the automatic backup of received mail and the automatic emptying of the
// trash and junk folders, each a choice of days.

#include "settings/widgets/OptionSetupPage.h"

namespace settings {

class CAutoDel : public OptionSetupPage {
    Q_OBJECT
public:
    CAutoDel(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent = nullptr);
};

} // namespace settings
