#pragma once
// A page of the settings dialog whose controls do not exist yet: it says so and stores nothing.

#include "settings/SetupPage.h"

namespace settings {

class PendingSetupPage : public SetupPage {
    Q_OBJECT
public:
    explicit PendingSetupPage(const QString& title, QWidget* parent = nullptr);

    void Load() override {}
    bool Store() override { return true; }
};

constexpr const char* kPendingPageText = "この設定ページはまだありません";

} // namespace settings
