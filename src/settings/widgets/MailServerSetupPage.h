#pragma once
// The mail-server page as a page of the settings dialog: it hosts the account page, which edits
// the accounts of the settings it is given, with the receive folders in the data folder's mail root.

#include <filesystem>

#include "common/AppSettings.h"
#include "settings/widgets/SetupPage.h"

namespace settings {

class CSetupServerPage;

class MailServerSetupPage : public SetupPage {
    Q_OBJECT
public:
    MailServerSetupPage(common::AppSettings& settings, const std::filesystem::path& mailRoot,
                        QWidget* parent = nullptr);
    void Load() override;
    bool Store() override;
    CSetupServerPage* page() const { return m_page; }

private:
    CSetupServerPage* m_page;
};

} // namespace settings
