#pragma once
// The signatures page of the settings dialog: the names and texts of the three signatures kept in
// "sign0.txt" to "sign2.txt", the default signature, and whether a reply's quoted text goes into
// the signature. Store writes all three files, changed or not.

#include <array>
#include <filesystem>
#include <functional>

#include "common/AppSettings.h"
#include "settings/widgets/SetupPage.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace settings {

class CFormat : public SetupPage {
    Q_OBJECT
public:
    CFormat(common::AppSettings& settings, std::filesystem::path mailRoot, QWidget* parent = nullptr);

    void Load() override;
    bool Store() override;

    // The copy buttons: the whole text of signature 0-2 goes to the clipboard.
    void OnCopySignature(int signature);

    QLineEdit* nameField(int signature) const { return m_names[static_cast<size_t>(signature)]; }
    QPlainTextEdit* textField(int signature) const { return m_texts[static_cast<size_t>(signature)]; }
    QPushButton* copyButton(int signature) const { return m_copy[static_cast<size_t>(signature)]; }
    QCheckBox* quoteBox() const { return m_quotes; }

    // Shows a failed save; a message box unless a test answers.
    std::function<void(const QString&)> showMessage;

private:
    common::AppSettings& m_settings;
    std::filesystem::path m_mailRoot;
    std::array<QLineEdit*, 3> m_names{};
    std::array<QPlainTextEdit*, 3> m_texts{};
    std::array<QPushButton*, 3> m_copy{};
    std::array<QRadioButton*, 3> m_default{};
    QCheckBox* m_quotes;
};

// A signature's stored text (every line ended by CR-LF) as an edit field shows it, and back.
QString SignatureTextForField(const std::string& stored);
std::string SignatureTextFromField(const QString& field);

} // namespace settings
