#pragma once
// The signature import dialog: the other mail program's signatures, up to three checked, each
// with the slot (署名１-３) it goes into; imported into the signature files.

#include <filesystem>
#include <vector>

#include <QDialog>

#include "settings/ForeignSignatures.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace frame {
class UserPrompts;
} // namespace frame

namespace settings {

inline constexpr int kImportSignaturesDialogId = 456;

class CInportSign : public QDialog {
    Q_OBJECT
public:
    CInportSign(std::vector<settings::ForeignSignature> rows, std::filesystem::path mailRoot,
                frame::UserPrompts& prompts, QWidget* parent = nullptr);

    const std::vector<settings::ForeignSignature>& Rows() const { return m_rows; }
    // "インポート(&I)": checks the rows, asks, and writes the signature files.
    void accept() override;

private:
    void ShowRow(int row);
    void OnRowClicked(QTreeWidgetItem* item, int column);
    void OnSlotChosen(int slot);

    std::vector<settings::ForeignSignature> m_rows;
    std::filesystem::path m_mailRoot;
    frame::UserPrompts& m_prompts;
    QComboBox* m_slot = nullptr;
    QTreeWidget* m_list = nullptr;
    QPlainTextEdit* m_text = nullptr;
};

} // namespace settings
