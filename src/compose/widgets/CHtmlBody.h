#pragma once
// The dialog "HTMLメールの初期値": the page defaults of an HTML mail this program made (font,
// size, weight, background image, background and text colour), written into the page's body tag,
// with a live preview of a sample page.
//
// The caller builds it with the mail font size, the data folder (where the preview page goes) and
// the body-tag builder of the HTML mail side, gives it the compose window's font list and the
// mail's HTML, runs it modally and, on OK, takes BodyTag().

#include <QAbstractSpinBox>
#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "compose/BodyTagParser.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace frame {
class UserPrompts;
}

namespace compose {

class CHtmlEditCtrl2;

// The size field with its arrows: the up arrow adds one point up to 100, the down arrow takes one
// away down to 1; typed text is kept as typed (non-digits read as 0).
class PointSizeBox : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit PointSizeBox(QWidget* parent = nullptr);
    void stepBy(int steps) override;
    QLineEdit* edit() const { return lineEdit(); }

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

class CHtmlBody : public QDialog {
    Q_OBJECT
public:
    using BodyTagBuilder =
        std::function<std::string(int points, const std::string& font, uint32_t background, uint32_t text,
                                  const std::string& image, const std::string& weight)>;

    // The weights of the weight box, in its order, and their captions.
    static constexpr const char* kWeights[] = {"normal", "bold", "bolder", "lighter", "light"};
    static constexpr const char* kWeightCaptions[] = {"普通", "太い", "やや太い", "やや細い", "細い"};
    static constexpr const char* kPreviewFileName = "HtmlMailDlg.htm";

    CHtmlBody(int mailFontSize, std::filesystem::path dataFolder, BodyTagBuilder buildBodyTag,
              QWidget* parent = nullptr);

    // The compose window's font entries, copied in order up to the first empty one.
    void SetFontList(const QStringList& fonts);
    // The mail's HTML: its body tag's values become the dialog's, the controls show them and the
    // preview is rebuilt.
    void SetPage(const std::string& html);

    // Reads the body tag of `html` into the dialog's values (the controls are not touched).
    void ParseBody(const std::string& html) { ParseBodyTag(html, m_values); }
    // Text black, background white, the mail font size, no image, weight "normal"; the font name
    // stays.
    void ResetDefaults();

    const BodyDefaults& Values() const { return m_values; }
    // The body tag built from the values when the preview was last rebuilt (OK rebuilds it).
    const std::string& BodyTag() const { return m_bodyTag; }
    CHtmlEditCtrl2* preview() const { return m_preview; }

    void accept() override;

private:
    void FillControls();
    void UpdatePreview();
    void ChooseColor(QLineEdit* field, uint32_t& color);
    void ChooseImage();
    void RestoreDefaults();

    int m_mailFontSize;
    std::filesystem::path m_dataFolder;
    BodyTagBuilder m_buildBodyTag;
    BodyDefaults m_values;
    std::string m_bodyTag;
    bool m_updating = false;

    QComboBox* m_font;
    PointSizeBox* m_size;
    QComboBox* m_weight;
    QLineEdit* m_image;
    QLineEdit* m_background;
    QLineEdit* m_text;
    CHtmlEditCtrl2* m_preview;
};

// Runs the dialog through `prompts` for `html` with the compose window's font entries and answers
// the new body tag on OK, nullopt on Cancel. The dialog takes its parent's font and palette.
std::optional<std::string> RunHtmlBodyDialog(frame::UserPrompts& prompts, QWidget* parent,
                                             const std::string& html, const QStringList& fonts,
                                             int mailFontSize, const std::filesystem::path& dataFolder,
                                             CHtmlBody::BodyTagBuilder buildBodyTag);

} // namespace compose
