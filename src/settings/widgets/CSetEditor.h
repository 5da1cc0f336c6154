#pragma once
// The external editor page: the editor program and the parameter that names its file, whether it
// follows the data folder's drive, and whether it starts with every compose window. The compose
// window starts it; this page only stores it.

#include "settings/widgets/OptionSetupPage.h"

namespace settings {

class CSetEditor : public OptionSetupPage {
    Q_OBJECT
public:
    CSetEditor(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent = nullptr);

    // "参照": the program chosen in a file dialog goes into the field.
    void OnBrowse();

    // Asks for a program, starting in a folder; a file dialog unless a test answers.
    std::function<QString(const QString& folder)> chooseFile;

private:
    QLineEdit* m_editor;
};

} // namespace settings
