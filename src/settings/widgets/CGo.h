#pragma once
// The take-out and bring-back dialog: which parts of the mail environment go and the folder they
// go to, or which parts of a taken-out copy come home and the copy's folder, shown as a transfer
// from the copy to the data folder. The caller sets both before it runs and reads them after OK.

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QVBoxLayout;

namespace frame {
class UserPrompts;
}

namespace settings {

class CGo : public QDialog {
    Q_OBJECT
public:
    enum class Mode { TakeOut, BringBack };
    struct Fields {
        int parts = 0;
        std::string folder;
        bool broadcastShown = false; // take-out: offers the broadcast part (its tree item is shown)
        std::string dataFolder;      // bring-back: where the copy comes home to
    };

    CGo(Mode mode, const Fields& fields, frame::UserPrompts& prompts, QWidget* parent = nullptr);

    int parts() const { return m_parts; }
    std::string folder() const;

    void accept() override;

private:
    void AddTransferRow(QVBoxLayout* layout, const std::string& folder, const std::string& dataFolder);
    void OnBrowse();
    // The folder text's fault told to the user; false when there is one.
    bool FolderAccepted();

    Mode m_mode;
    frame::UserPrompts& m_prompts;
    int m_parts;
    QLineEdit* m_folder = nullptr;
    std::vector<std::pair<QCheckBox*, int>> m_partBoxes; // each box and its part bit
};

} // namespace settings
