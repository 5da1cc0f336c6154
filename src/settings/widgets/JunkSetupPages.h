#pragma once
// The two junk-mail pages as pages of the settings dialog: each hosts the page widget, which
// works on its own copy of the rules until Store.

#include "common/AccountRecords.h"
#include "settings/widgets/SetupPage.h"

namespace settings {

class CSetSpam2;
class CSpamDef;

class JunkRulesSetupPage : public SetupPage {
    Q_OBJECT
public:
    explicit JunkRulesSetupPage(common::CConditionList& rules, QWidget* parent = nullptr);
    void Load() override {} // the hosted page reads the rules when it is made
    bool Store() override;
    void OnSetActive() override;
    CSpamDef* page() const { return m_page; }

private:
    CSpamDef* m_page;
};

class JunkExemptionsSetupPage : public SetupPage {
    Q_OBJECT
public:
    explicit JunkExemptionsSetupPage(common::CSpamExemptions& exemptions, QWidget* parent = nullptr);
    void Load() override {}
    bool Store() override;
    void OnSetActive() override;
    CSetSpam2* page() const { return m_page; }

private:
    CSetSpam2* m_page;
};

} // namespace settings
