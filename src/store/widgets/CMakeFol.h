#pragma once
// The folder-name dialog: the name of a new folder, or a new name for a folder. Its OK checks the
// name (FolderNameRules) and stays open with a warning while the name cannot be taken.

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace frame {
class UserPrompts;
} // namespace frame

namespace store {

class CMakeFol : public QDialog {
    Q_OBJECT
public:
    // `parentFolder` is the directory the folder goes into or lies in; `currentName` the folder's
    // name when renaming (empty when creating).
    CMakeFol(frame::UserPrompts& prompts, const std::string& parentFolder, const std::string& currentName,
             bool renameMode, int colorStyle, QWidget* parent = nullptr);

    // After OK: creating, the new folder's full path; renaming, the new name.
    const std::string& name() const { return m_name; }
    // After OK in rename mode: the folder's new full path.
    const std::string& newPath() const { return m_newPath; }

    QLineEdit* nameEdit() const { return m_edit; }

    void accept() override;

private:
    frame::UserPrompts& m_prompts;
    std::string m_parent;
    std::string m_currentName;
    bool m_renameMode;
    std::string m_name;
    std::string m_newPath;
    QLineEdit* m_edit;
    QPushButton* m_okButton;
};

} // namespace store
