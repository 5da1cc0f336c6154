/*
 * Builds the receive options page and wires its live behaviour. The periodic check enables the
 * interval field and its label. Play tries the sound file and, when nothing plays it, shows a note
 * on the page. Browse fills the sound field from a file picker. playSound and chooseFile, when
 * set, replace the platform player and the file picker. AfterLoad brings the interval's enabled
 * state in line with the loaded values.
 */
#include "settings/widgets/CBasic.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/PathUtil.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/FileChooser.h"
#include "platform/SoundPlayer.h"
#include "settings/widgets/PageControls.h"

namespace settings {

CBasic::CBasic(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent)
    : OptionSetupPage("CBasic", QString::fromUtf8("受信オプション"), settings, std::move(dataFolder),
                      parent) {
    auto* layout = new QVBoxLayout(this);
    m_periodic = AddCheck(QString::fromUtf8("新着メールの自動チェックを行う(&J)"), "check1058", this);
    layout->addWidget(m_periodic);
    auto* intervalRow = new QHBoxLayout;
    m_intervalLabel = new QLabel(QString::fromUtf8("分間隔でチェックする"), this);
    m_interval = AddNumber("edit1023", m_intervalLabel, this);
    intervalRow->addSpacing(20);
    intervalRow->addWidget(m_interval);
    intervalRow->addWidget(m_intervalLabel);
    intervalRow->addStretch();
    layout->addLayout(intervalRow);
    layout->addWidget(AddCheck(QString::fromUtf8("起動時に新着メールをチェックする(&S)"), "check1048", this));
    layout->addWidget(AddCheck(QString::fromUtf8("メール新着時に音を出す(&O)"), "check1049", this));

    auto* soundRow = new QHBoxLayout;
    auto* soundLabel = new QLabel(QString::fromUtf8("音声ファイル"), this);
    m_sound = AddText("edit1368", soundLabel, this);
    QPushButton* browse = MakeButton(QString::fromUtf8("参照(&R)"), "button1369", this);
    QPushButton* play = MakeButton(QString::fromUtf8("Play(&P)"), "button1370", this);
    soundRow->addWidget(soundLabel);
    soundRow->addWidget(m_sound, 1);
    soundRow->addWidget(browse);
    soundRow->addWidget(play);
    layout->addLayout(soundRow);
    // The note starts empty and hidden; OnPlay shows it only after a failed play.
    m_soundNote = AddLabel(QString(), this);
    m_soundNote->hide();
    layout->addWidget(m_soundNote);

    auto* readRow = new QHBoxLayout;
    auto* readLabel = new QLabel(QString::fromUtf8("既読時間(&T)"), this);
    QSpinBox* read = AddNumber("edit1006", readLabel, this);
    auto* readNote = AddLabel(QString::fromUtf8("秒間 メールを表示すれば既読メールにする"), this);
    readRow->addWidget(readLabel);
    readRow->addWidget(read);
    readRow->addWidget(readNote, 1);
    layout->addLayout(readRow);
    layout->addStretch();

    // toggled keeps the interval in step with later clicks, and AfterLoad covers the state that
    // loading sets.
    connect(m_periodic, &QCheckBox::toggled, this, &CBasic::UpdateIntervalEnabled);
    connect(play, &QPushButton::clicked, this, &CBasic::OnPlay);
    connect(browse, &QPushButton::clicked, this, &CBasic::OnBrowse);
}

void CBasic::AfterLoad() {
    // Run after loading so that the interval is enabled or disabled to match the loaded check.
    UpdateIntervalEnabled();
}

void CBasic::UpdateIntervalEnabled() {
    m_interval->setEnabled(m_periodic->isChecked());
    m_intervalLabel->setEnabled(m_periodic->isChecked());
}

void CBasic::OnPlay() {
    const std::string file = m_sound->text().toStdString();
    // A set playSound replaces the platform player; either one returns whether the file played.
    const bool played = playSound ? playSound(file) : platform::PlaySoundFile(file);
    // No player is said on the page, never in a box that would stop the user.
    m_soundNote->setText(played ? QString() : QString::fromUtf8(platform::kNoSoundPlayerNote));
    m_soundNote->setVisible(!played);
    // Called after the text is set, so it sees the new note.
    frame::NameAfterLabel(m_soundNote);
}

void CBasic::OnBrowse() {
    // The picker opens in the folder of the path currently in the field.
    const QString folder = QString::fromStdString(common::GetFolderOfPath(m_sound->text().toStdString()));
    const QString chosen =
        chooseFile
            ? chooseFile(folder)
            : frame::PickFileToOpen(this, QString::fromUtf8("音声ファイルを選択してください"), folder,
                                    QString::fromUtf8("ｻｳﾝﾄﾞﾌｧｲﾙ(*.wav *.oga *.ogg);;すべてのﾌｧｲﾙ(*)"));
    // An empty answer, as from a cancelled picker, keeps the current path.
    if (!chosen.isEmpty())
        m_sound->setText(chosen);
}

} // namespace settings
