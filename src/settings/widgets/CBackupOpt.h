#pragma once
// The question before one list's backup (dialog 416 "バックアップオプション"): where the backup goes,
// and whether the backed-up mails are removed from the list.

#include <QDialog>

#include <string>

class QCheckBox;
class QPushButton;

namespace settings {

class CBackupOpt : public QDialog {
    Q_OBJECT
public:
    explicit CBackupOpt(const std::string& backupFolder, QWidget* parent = nullptr);

    // The remove-after-backup choice, read by OK (unchecked until then).
    bool removeAfterBackup() const { return m_removeAfter; }

    void accept() override;

private:
    bool m_removeAfter = false;
    QCheckBox* m_removeCheck;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace settings
