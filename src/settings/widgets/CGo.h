#pragma once
// The take-out dialog: which parts of the mail environment go and the folder they go to. The
// caller sets both before it runs and reads them after OK.

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;

namespace frame {
class UserPrompts;
} // namespace frame

namespace settings {

class CGo : public QDialog {
    Q_OBJECT
public:
    // `broadcastShown`: the broadcast part is offered only while its folder-tree item is shown.
    CGo(int parts, const std::string& folder, bool broadcastShown, frame::UserPrompts& prompts,
        QWidget* parent = nullptr);

    int parts() const { return m_parts; }
    std::string folder() const;

    void accept() override;

private:
    void OnBrowse();

    frame::UserPrompts& m_prompts;
    int m_parts;
    QLineEdit* m_folder = nullptr;
    QCheckBox* m_mail = nullptr;
    QCheckBox* m_help = nullptr;
    QCheckBox* m_drafts = nullptr;
    QCheckBox* m_sent = nullptr;
    QCheckBox* m_addresses = nullptr;
    QCheckBox* m_broadcast = nullptr;
};

} // namespace settings
