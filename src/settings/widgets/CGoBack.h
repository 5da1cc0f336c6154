#pragma once
// The bring-back dialog: which parts of a taken-out copy come home and the copy's folder, shown
// as a transfer from the copy to the data folder. The caller sets both before it runs and reads
// them after OK.

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace frame {
class UserPrompts;
} // namespace frame

namespace settings {

class CGoBack : public QDialog {
    Q_OBJECT
public:
    CGoBack(int parts, const std::string& folder, const std::string& dataFolder, frame::UserPrompts& prompts,
            QWidget* parent = nullptr);

    int parts() const { return m_parts; }
    std::string folder() const;

    void accept() override;

private:
    void OnBrowse();

    frame::UserPrompts& m_prompts;
    int m_parts;
    QLineEdit* m_folder = nullptr;
    QLabel* m_sourceText = nullptr;
    QCheckBox* m_mail = nullptr;
    QCheckBox* m_drafts = nullptr;
    QCheckBox* m_sent = nullptr;
    QCheckBox* m_addresses = nullptr;
};

} // namespace settings
