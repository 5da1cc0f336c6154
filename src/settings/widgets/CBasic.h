#pragma once
// The receive options page: automatic checking and its interval, checking at start, the new-mail
// sound and the read delay.

#include "settings/widgets/OptionSetupPage.h"

class QPushButton;

namespace settings {

class CBasic : public OptionSetupPage {
    Q_OBJECT
public:
    CBasic(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent = nullptr);

    // "Play": the file named in the sound field, once, without waiting.
    void OnPlay();
    // "参照": the sound file chosen in a file dialog goes into the field.
    void OnBrowse();

    // Plays a file; the desktop's player unless a test answers. False when nothing could play.
    std::function<bool(const std::string&)> playSound;
    // Asks for a file, starting in a folder; a file dialog unless a test answers.
    std::function<QString(const QString& folder)> chooseFile;

protected:
    void AfterLoad() override;

private:
    void UpdateIntervalEnabled();

    QCheckBox* m_periodic;
    QSpinBox* m_interval;
    QLabel* m_intervalLabel;
    QLineEdit* m_sound;
    QLabel* m_soundNote;
};

} // namespace settings
