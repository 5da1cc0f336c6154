#pragma once
// The copy-to-folder dialog: the selected mails above, the folders they can go to below
// (CopyTargetRows), and copy or move. Its OK checks the target (CheckCopyTarget).

#include <QDialog>

#include <string>
#include <vector>

#include "store/CopyTargetRows.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace frame {
class UserPrompts;
} // namespace frame

namespace store {

class CFolder : public QDialog {
    Q_OBJECT
public:
    CFolder(frame::UserPrompts& prompts, const std::vector<CopySourceRow>& sources,
            const std::vector<CopyTargetRow>& targets, const std::string& sourceName, int colorStyle,
            QWidget* parent = nullptr);

    // After OK: the chosen folder, and whether the mails are copied (else moved).
    const std::string& targetPath() const { return m_targetPath; }
    bool copies() const { return m_copies; }

    QTreeWidget* sourceList() const { return m_sources; }
    QTreeWidget* targetList() const { return m_targets; }
    QRadioButton* copyButton() const { return m_copyButton; }
    QPushButton* okButton() const { return m_okButton; }

    // The dialog asks where mails of the trash whose own folder is gone go back to: no copy or
    // move choice, texts of its own.
    void AskForRestoreTarget();

    void accept() override;

private:
    frame::UserPrompts& m_prompts;
    QTreeWidget* m_sources;
    QTreeWidget* m_targets;
    QRadioButton* m_moveButton;
    QRadioButton* m_copyButton;
    QPushButton* m_okButton;
    std::string m_targetPath;
    bool m_copies = false;
};

} // namespace store
