#pragma once
// The display page: the list, mail-body and whole-screen fonts, the colour style (taking effect
// at the next start), and the display options. A font chosen here goes into the settings at
// once; Cancel of the dialog puts the settings back.

#include <array>

#include "settings/widgets/OptionSetupPage.h"

class QFont;
class QPushButton;

namespace settings {

class CBasic3 : public OptionSetupPage {
    Q_OBJECT
public:
    CBasic3(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent = nullptr);

    enum FontSlot { kListFont = 0, kMailFont = 1, kWindowFont = 2 };
    // A font button: the font dialog, from the stored font.
    void OnChooseFont(int slot);
    // Every font takes the Japanese face the system offers.
    void OnAllFonts();

    QLabel* fontLabel(int slot) const { return m_labels[static_cast<size_t>(slot)]; }
    QPushButton* allFontsButton() const { return m_allFonts; }

    // Asks for a font starting from one; the font dialog unless a test answers. False: cancelled.
    std::function<bool(QFont& font)> chooseFont;
    // The face the all-fonts button offers; fontconfig's Japanese sans-serif unless a test says.
    QString offeredFace;

protected:
    void AfterLoad() override;

private:
    common::FontSetting& FontOf(int slot);
    void ShowFont(int slot);

    std::array<QLabel*, 3> m_labels{};
    QPushButton* m_allFonts;
};

// The stored font numbers as a Qt font, and back: the height becomes the pixel size, weight and
// italic carry over; the character set, which a Qt font has not, stays as stored.
QFont FontOfSetting(const common::FontSetting& setting);
common::FontSetting SettingOfFont(const QFont& font, const common::FontSetting& before);

// The face fontconfig gives for Japanese sans-serif text (Noto Sans CJK JP, IPAexGothic ...);
// empty when fontconfig answers nothing.
QString JapaneseSansFace();

} // namespace settings
