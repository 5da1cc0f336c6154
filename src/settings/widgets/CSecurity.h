#pragma once
// The security page: the start-up password and its prompt, and protected storage of mail files.
// Only the password's hash is kept, so the field starts empty with a note when one is set: left
// empty it keeps the password, typed it replaces it.

#include "settings/widgets/OptionSetupPage.h"

namespace settings {

class CSecurity : public OptionSetupPage {
    Q_OBJECT
public:
    CSecurity(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent = nullptr);

    QLabel* passwordSetNote() const { return m_setNote; }

protected:
    void AfterLoad() override;

private:
    void UpdatePasswordEnabled();

    QCheckBox* m_prompt;
    QLineEdit* m_password;
    QLabel* m_passwordLabel;
    QLabel* m_setNote;
};

} // namespace settings
