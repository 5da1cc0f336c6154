#pragma once
// The backup page: the backup root folder, whether it follows the data folder's drive, and the
// backup options. A folder chosen with the browse button on a removable drive turns the drive
// option on.

#include "settings/widgets/OptionSetupPage.h"

namespace settings {

class CSetBackup : public OptionSetupPage {
    Q_OBJECT
public:
    CSetBackup(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent = nullptr);

    // "参照": a folder dialog; the folder goes into the field and the drive option follows
    // whether the folder lies on a removable drive.
    void OnBrowse();

    // Asks for a folder; a folder dialog unless a test answers.
    std::function<QString(const QString& start)> chooseFolder;
    // Whether a folder lies on a removable drive; the block device's flag unless a test says.
    std::function<bool(const std::filesystem::path&)> isRemovable;

private:
    QLineEdit* m_folder;
    QCheckBox* m_removable;
};

} // namespace settings
