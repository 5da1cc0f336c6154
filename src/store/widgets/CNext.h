#pragma once
// The question of the next-unread command when the shown folder has no unread mail left: move on
// to the next folder that has some? With a tick against asking again in this run and one against
// asking ever again (stored in the options word).

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;

namespace store {

class CNext : public QDialog {
    Q_OBJECT
public:
    // `optionsWord` is the settings' options word that OK updates; `colorStyle` the run's.
    CNext(uint32_t& optionsWord, int colorStyle, QWidget* parent = nullptr);

    // After OK: the user asked not to be asked again in this run.
    bool dontAskAgain() const { return m_dontAskAgain; }

    QCheckBox* dontAskAgainBox() const { return m_dontAskAgainBox; }
    QCheckBox* saveToSettingsBox() const { return m_saveToSettingsBox; }

    // Takes the two ticks: the run's answer and option bit 0x80 (set or cleared).
    void accept() override;

private:
    uint32_t& m_optionsWord;
    bool m_dontAskAgain = false;
    QCheckBox* m_dontAskAgainBox;
    QCheckBox* m_saveToSettingsBox;
    QPushButton* m_changeButton;
    QPushButton* m_noButton;
};

} // namespace store
