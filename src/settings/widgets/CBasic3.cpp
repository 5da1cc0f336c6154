/*
 * Builds the display page and converts between the stored font numbers and Qt fonts. The
 * constructor lays out three font buttons with a label each, the all-fonts button, the
 * colour-style radios and the display checks. AfterLoad runs after the settings are read: it gets
 * the face from fontconfig, names and enables the all-fonts button, and paints each label in its
 * font. OnChooseFont and OnAllFonts write straight into the shared AppSettings through FontOf and
 * repaint through ShowFont, so each label always shows what is stored.
 */
#include "settings/widgets/CBasic3.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "frame/widgets/AccessibleNames.h"
#include "settings/widgets/PageControls.h"

namespace settings {
namespace {

// The size the all-fonts button gives: 12 pixels high, as the stored form has it.
constexpr int kAllFontsHeight = -12;
// Longest wait for fc-match, in milliseconds; past it the face counts as empty.
constexpr int kFontWaitMs = 3000;

} // namespace

// A height of 0 leaves Qt's default size. Otherwise the sign is dropped, so -12 and 12 both give
// 12 pixels. The weight is clamped into Qt's 1 to 1000 range, so a stored 0 becomes 1.
QFont FontOfSetting(const common::FontSetting& setting) {
    QFont font(QString::fromStdString(setting.face));
    if (setting.height != 0)
        font.setPixelSize(std::abs(setting.height));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(setting.weight, 1, 1000)));
    font.setItalic(setting.italic != 0);
    return font;
}

// Starts from the old setting, so fields a QFont does not carry keep their stored values.
common::FontSetting SettingOfFont(const QFont& font, const common::FontSetting& before) {
    common::FontSetting setting = before;
    setting.face = font.family().toStdString();
    // A negative height is the character height, as the system's font dialog gives it.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 96.0 / 72.0);
    // A font sized in points is converted at 96 pixels per inch: 9 pt gives qRound(12.0) = 12,
    // stored as -12.
    setting.height = -pixels;
    setting.weight = font.weight();
    setting.italic = font.italic() ? 1 : 0;
    return setting;
}

QString JapaneseSansFace() {
    // Asked once a run: the installed fonts do not change while the program runs.
    static const QString face = [] {
        // The -f %{family[0]} format makes fc-match print only the first family name of its best
        // match for sans-serif with Japanese as the language.
        QProcess match;
        match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family[0]}"),
                                                 QStringLiteral("sans-serif:lang=ja")});
        // waitForFinished also returns false when fc-match cannot be started. A missing tool, a
        // timeout and a nonzero exit all give an empty face.
        if (!match.waitForFinished(kFontWaitMs) || match.exitCode() != 0)
            return QString();
        return QString::fromUtf8(match.readAllStandardOutput()).trimmed();
    }();
    // Because face is a function-local static, an empty result is kept for the rest of the run
    // too, and the query is not repeated.
    return face;
}

CBasic3::CBasic3(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent)
    : OptionSetupPage("CBasic3", QString::fromUtf8("表示カスタマイズ"), settings, std::move(dataFolder),
                      parent) {
    auto* layout = new QVBoxLayout(this);
    auto* fonts = new QGroupBox(QString::fromUtf8("フォント"), this);
    fonts->setAccessibleName(fonts->title());
    auto* grid = new QGridLayout(fonts);
    // The three arrays run in slot order (list, mail, window), matching FontSlot, so one slot
    // number indexes FontOf and m_labels alike.
    const char* captions[3] = {"一覧リスト(&F)...", "メール本文(&O)...", "画面全体(&G)..."};
    const char* buttonIds[3] = {"button1054", "button1053", "button1055"};
    const char* labelIds[3] = {"label1184", "label1185", "label1186"};
    for (int slot = 0; slot < 3; ++slot) {
        QPushButton* button = MakeButton(QString::fromUtf8(captions[slot]), buttonIds[slot], fonts);
        auto* label = new QLabel(fonts);
        label->setObjectName(QString::fromLatin1(labelIds[slot]));
        m_labels[static_cast<size_t>(slot)] = label;
        grid->addWidget(button, slot, 0);
        grid->addWidget(label, slot, 1);
        // slot is captured by value, so each button opens the dialog for its own row.
        connect(button, &QPushButton::clicked, this, [this, slot] { OnChooseFont(slot); });
    }
    // The text stays empty here; AfterLoad fills it once the offered face is known. The button
    // spans both columns under the three font rows.
    m_allFonts = MakeButton(QString(), "button1328", fonts);
    grid->addWidget(m_allFonts, 3, 0, 1, 2);
    connect(m_allFonts, &QPushButton::clicked, this, &CBasic3::OnAllFonts);
    layout->addWidget(fonts);

    auto* style = new QGroupBox(QString::fromUtf8("色調"), this);
    style->setAccessibleName(style->title());
    auto* styleLayout = new QHBoxLayout(style);
    styleLayout->addWidget(AddRadio(QString::fromUtf8("通常(&N)"), "radio1162", style));
    styleLayout->addWidget(AddRadio(QString::fromUtf8("薄い青(&L)"), "radio1163", style));
    styleLayout->addWidget(AddRadio(QString::fromUtf8("青(&B)"), "radio1164", style));
    styleLayout->addWidget(AddLabel(QString::fromUtf8("設定変更時は再起動が必要です"), style));
    layout->addWidget(style);

    layout->addWidget(AddCheck(QString::fromUtf8("HTMLメールを開封時にHTML表示する(&H)"), "check1060", this));
    layout->addWidget(
        AddCheck(QString::fromUtf8("リストビューのソート行の色分けをする(&S)"), "check1058", this));
    layout->addWidget(
        AddCheck(QString::fromUtf8("ツールビュー（画面の左下）を起動時に表示しない(&V)"), "check1061", this));
    layout->addWidget(
        AddCheck(QString::fromUtf8("検索ビュー（画面の左上）を起動時に表示しない(&D)"), "check1064", this));
    layout->addWidget(
        AddCheck(QString::fromUtf8("メインボタン（画面上部）を起動時に表示しない(&M)"), "check1394", this));
    layout->addWidget(
        AddCheck(QString::fromUtf8("テキストメールのmailtoのリンクを有効にする(&K)"), "check1057", this));
    layout->addWidget(AddLabel(QString::fromUtf8("ﾌｫﾙﾀﾞｵﾌﾟｼｮﾝのURL:MailTo Protocolの設定を変更します。\n"
                                                 "この設定変更によってﾒｰﾙｱﾄﾞﾚｽをｸﾘｯｸすることによってその"
                                                 "ﾒｰﾙｱﾄﾞﾚｽに対してﾒｰﾙ送信ができます。"),
                               this));
    layout->addStretch();
}

void CBasic3::AfterLoad() {
    // A face set beforehand, as a test may do, is kept; only an empty one starts the fontconfig
    // query.
    if (offeredFace.isEmpty())
        offeredFace = JapaneseSansFace();
    m_allFonts->setText(QString::fromUtf8("全て") + offeredFace);
    m_allFonts->setAccessibleName(m_allFonts->text());
    // With no face the button shows only the prefix and stays disabled; OnAllFonts checks for the
    // same case again.
    m_allFonts->setEnabled(!offeredFace.isEmpty());
    for (int slot = 0; slot < 3; ++slot)
        ShowFont(slot);
}

// Any slot other than kListFont or kMailFont maps to the window font, including numbers outside 0
// to 2.
common::FontSetting& CBasic3::FontOf(int slot) {
    switch (slot) {
    case kListFont:
        return m_settings.listFont;
    case kMailFont:
        return m_settings.mailFont;
    default:
        return m_settings.windowFont;
    }
}

void CBasic3::ShowFont(int slot) {
    QLabel* label = m_labels[static_cast<size_t>(slot)];
    const common::FontSetting& setting = FontOf(slot);
    // The label is drawn in the stored font itself, so it previews the choice, while its text and
    // accessible name give the face.
    label->setFont(FontOfSetting(setting));
    label->setText(QString::fromStdString(setting.face));
    label->setAccessibleName(label->text());
}

void CBasic3::OnChooseFont(int slot) {
    QFont font = FontOfSetting(FontOf(slot));
    bool chosen = false;
    if (chooseFont) {
        chosen = chooseFont(font);
    } else {
        // getFont sets chosen to false when the user cancels, which leaves the stored setting
        // untouched below.
        font = QFontDialog::getFont(&chosen, font, this);
    }
    if (!chosen)
        return;
    // The new font goes into the shared settings at once. Passing the old setting as before keeps
    // its character set.
    FontOf(slot) = SettingOfFont(font, FontOf(slot));
    ShowFont(slot);
}

void CBasic3::OnAllFonts() {
    if (offeredFace.isEmpty())
        return;
    for (int slot = 0; slot < 3; ++slot) {
        // Only the face and height change; weight and italic stay as they were, so a bold list
        // font stays bold. The height -12 shows as 12 pixels in each label.
        FontOf(slot).face = offeredFace.toStdString();
        FontOf(slot).height = kAllFontsHeight;
        ShowFont(slot);
    }
}

} // namespace settings
