#pragma once
// A settings page whose controls map straight onto settings: it fills and reads its controls by
// their names through the one mapping of controls to settings keys, so a page class only lays
// its controls out and adds what a control does besides holding a value.

#include <QString>

#include <filesystem>
#include <functional>

#include "common/AppSettings.h"
#include "common/SetupPageFields.h"
#include "settings/widgets/SetupPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace settings {

class OptionSetupPage : public SetupPage {
    Q_OBJECT
public:
    // `page` names the page's rows in the mapping ("CBasic").
    OptionSetupPage(const char* page, const QString& title, common::AppSettings& settings,
                    std::filesystem::path dataFolder, QWidget* parent = nullptr);

    void Load() override;
    // Refused input is told through `showMessage` and nothing of the page is stored.
    bool Store() override;

    // The values the controls hold now, as the mapping reads them.
    common::PageValues Values() const;

    // Tells refused input; a message box unless a test answers.
    std::function<void(const QString&)> showMessage;

protected:
    // Runs after the controls were filled, for what depends on their values.
    virtual void AfterLoad() {}

    // Controls named for the mapping; each takes its caption (or its label) as accessible name.
    QCheckBox* AddCheck(const QString& caption, const char* id, QWidget* parent);
    QRadioButton* AddRadio(const QString& caption, const char* id, QWidget* parent);
    // A number field whose spin keeps to its row's limits; `label` names it.
    QSpinBox* AddNumber(const char* id, QLabel* label, QWidget* parent);
    QLineEdit* AddText(const char* id, QLabel* label, QWidget* parent);
    QComboBox* AddChoice(const char* id, QLabel* label, QWidget* parent);
    QLabel* AddLabel(const QString& text, QWidget* parent);
    void Tell(const QString& text);

    const common::SetupField* Field(const char* id) const;

    const char* m_page;
    common::AppSettings& m_settings;
    std::filesystem::path m_dataFolder;
};

} // namespace settings
