#pragma once
// The target of an import from the other mail program: one of the user's mail folders, or a new
// folder under "Recv" whose name the user types. OK with a name makes the folder (refused at the
// folder limit, for a name taken or one that cannot be made) and stays open while it cannot.

#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace frame {
class UserPrompts;
} // namespace frame

namespace settings {

class CWinMail : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 486;

    struct FolderChoice {
        std::string name;
        std::string path;
    };
    // `sourceName` is the other program's folder being imported; `folders` the user folders the
    // combo offers, the first chosen; `foldersInUse` counts every folder for the limit.
    CWinMail(frame::UserPrompts& prompts, const std::string& sourceName, std::vector<FolderChoice> folders,
             std::filesystem::path mailRoot, int foldersInUse, int colorStyle, QWidget* parent = nullptr);

    // After OK: the target folder's path, and whether it was made here.
    const std::string& target() const { return m_target; }
    bool newFolder() const { return m_newFolder; }

    QComboBox* folderCombo() const { return m_combo; }
    QLineEdit* newNameEdit() const { return m_edit; }

    void accept() override;

private:
    frame::UserPrompts& m_prompts;
    std::vector<FolderChoice> m_folders;
    std::filesystem::path m_mailRoot;
    int m_foldersInUse;
    std::string m_target;
    bool m_newFolder = false;
    QComboBox* m_combo;
    QLineEdit* m_edit;
};

} // namespace settings
