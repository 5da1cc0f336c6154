#pragma once
// The junk-mail pages in a dialog of their own, until the settings dialog hosts them: OK writes
// both pages into the settings, Cancel leaves the settings as they were.

#include <QDialog>

#include "common/AccountRecords.h"

class QTabWidget;

namespace settings {

class CSetSpam2;
class CSpamDef;

class JunkSettingsDialog : public QDialog {
    Q_OBJECT
public:
    JunkSettingsDialog(common::CConditionList& rules, common::CSpamExemptions& exemptions,
                       QWidget* parent = nullptr);

    void accept() override;

    CSpamDef* rulesPage() const { return m_rules; }
    CSetSpam2* exemptionsPage() const { return m_exemptions; }

private:
    QTabWidget* m_tabs;
    CSpamDef* m_rules;
    CSetSpam2* m_exemptions;
};

} // namespace settings
