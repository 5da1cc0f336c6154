/*
 * Edits the starting look of a new HTML mail's body: font, point size, weight, background image
 * and the two colours, with a live preview. m_values holds the current values; FillControls copies
 * them into the controls with m_updating set, so the controls' change signals do not rebuild, and
 * UpdatePreview copies the controls back, asks the caller's builder for the body tag, writes a
 * sample page with that tag into the data folder and loads it into the preview. RunHtmlBodyDialog
 * runs the whole cycle and returns the body tag on OK.
 */
#include "compose/widgets/CHtmlBody.h"
#include "frame/widgets/DialogRunner.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cctype>
#include <fstream>

#include "compose/widgets/CHtmlEditCtrl2.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/FileChooser.h"
#include "store/SendItemInlineImages.h"

namespace compose {

namespace {

// The leading decimal digits of a text; 0 when there are none.
int LeadingNumber(const QString& text) {
    // " 12pt" is trimmed to "12pt" and read as 1, then 12, stopping at 'p'.
    int value = 0;
    for (QChar c : text.trimmed()) {
        // Digits outside ASCII, such as full-width ones, end the number. The loop also stops once
        // the value passes 1000000, so the next step stays below about 10 million and cannot
        // overflow an int.
        if (!c.isDigit() || c.unicode() > 0x7F || value > 1000000)
            break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Setting the buddy lets the label's mnemonic move the focus to the control, and the control is
// named for accessibility after the label's caption.
QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(frame::AccessibleCaption(text));
    return label;
}

QPushButton* Button(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setAccessibleName(frame::AccessibleCaption(caption));
    // Not auto-default, so Enter in a field presses the default OK button and not one of these.
    button->setAutoDefault(false);
    return button;
}

// The page of a new HTML mail, in UTF-8 so that any font name or text survives.
std::string SamplePage(const std::string& bodyTag) {
    return std::string("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML><HEAD>\r\n"
                       "<META http-equiv=Content-Type content=\"text/html; charset=UTF-8\">\r\n") +
           store::kAuthorMetaLine + "</HEAD>\r\n" + bodyTag +
           "\r\n<div>背景色、文字色<BR>フォント<BR>背景画像のサンプル<BR>Sample</div>\r\n</BODY>\r\n</HTML>";
}

} // namespace

PointSizeBox::PointSizeBox(QWidget* parent) : QAbstractSpinBox(parent) {
    setAccessibleName(QStringLiteral("pt"));
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Room for three digits beside the arrows.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 40);
}

// The size of the step is ignored: any positive step adds 1 up to 100, anything else takes 1 off
// down to 1. "12pt" steps up to "13"; an empty field reads as 0 and steps up to 1. The number is
// written back bare, and that text change rebuilds the preview.
void PointSizeBox::stepBy(int steps) {
    int value = LeadingNumber(lineEdit()->text());
    value = steps > 0 ? std::min(value + 1, 100) : std::max(value - 1, 1);
    lineEdit()->setText(QString::number(value));
}

CHtmlBody::CHtmlBody(int mailFontSize, std::filesystem::path dataFolder, BodyTagBuilder buildBodyTag,
                     QWidget* parent)
    : QDialog(parent), m_mailFontSize(mailFontSize), m_dataFolder(std::move(dataFolder)),
      m_buildBodyTag(std::move(buildBodyTag)) {
    setWindowTitle(QStringLiteral("HTMLメールの初期値"));
    setAttribute(Qt::WA_WindowPropagation); // the compose window's font and colours
    setAccessibleName(windowTitle());

    m_font = new QComboBox(this);
    m_size = new PointSizeBox(this);
    m_weight = new QComboBox(this);
    m_image = new QLineEdit(this);
    m_background = new QLineEdit(this);
    m_text = new QLineEdit(this);
    // Six hex digits, RRGGBB, after the "#" label.
    m_background->setMaxLength(6);
    m_text->setMaxLength(6);
    for (const char* caption : kWeightCaptions)
        m_weight->addItem(QString::fromUtf8(caption));
    m_weight->setAccessibleName(QStringLiteral("太さ"));
    m_preview = new CHtmlEditCtrl2(this);
    m_preview->setAccessibleName(QStringLiteral("プレビュー"));
    m_preview->setMinimumSize(320, 140);

    auto* imageButton = Button(QStringLiteral("参照(&R)"), this);
    auto* backgroundButton = Button(QStringLiteral("背景色選択...(&B)"), this);
    auto* textButton = Button(QStringLiteral("文字色選択...(&L)"), this);
    auto* defaultsButton = Button(QStringLiteral("初期値に戻す(&I)"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(Label(QStringLiteral("フォント"), m_font, this), 0, 0);
    grid->addWidget(m_font, 0, 1);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_size);
    sizeRow->addWidget(Label(QStringLiteral("pt"), m_size, this));
    sizeRow->addWidget(m_weight);
    grid->addLayout(sizeRow, 0, 2);
    grid->addWidget(Label(QStringLiteral("背景画像"), m_image, this), 1, 0);
    grid->addWidget(m_image, 1, 1);
    grid->addWidget(imageButton, 1, 2);
    grid->addWidget(Label(QStringLiteral("背景色"), m_background, this), 2, 0);
    auto* backgroundRow = new QHBoxLayout;
    backgroundRow->addWidget(new QLabel(QStringLiteral("#"), this));
    backgroundRow->addWidget(m_background);
    grid->addLayout(backgroundRow, 2, 1);
    grid->addWidget(backgroundButton, 2, 2);
    grid->addWidget(Label(QStringLiteral("文字色"), m_text, this), 3, 0);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(new QLabel(QStringLiteral("#"), this));
    textRow->addWidget(m_text);
    grid->addLayout(textRow, 3, 1);
    grid->addWidget(textButton, 3, 2);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK(&O)"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), QDialogButtonBox::RejectRole);
    ok->setAccessibleName(QStringLiteral("OK"));
    cancel->setAccessibleName(QStringLiteral("ｷｬﾝｾﾙ"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CHtmlBody::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CHtmlBody::reject);

    auto* layout = new QVBoxLayout(this);
    auto* intro =
        new QLabel(QStringLiteral("HTMLの初期値を設定します。設定値は<BODY>に反映されます。"), this);
    intro->setTextFormat(Qt::PlainText);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addWidget(m_preview, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(defaultsButton);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // Every edit of a control rebuilds the tag and preview at once, unless m_updating is set.
    const auto rebuild = [this] { UpdatePreview(); };
    connect(m_size->edit(), &QLineEdit::textChanged, this, rebuild);
    connect(m_image, &QLineEdit::textChanged, this, rebuild);
    connect(m_background, &QLineEdit::textChanged, this, rebuild);
    connect(m_text, &QLineEdit::textChanged, this, rebuild);
    connect(m_font, &QComboBox::currentIndexChanged, this, rebuild);
    connect(m_weight, &QComboBox::currentIndexChanged, this, rebuild);
    connect(imageButton, &QPushButton::clicked, this, &CHtmlBody::ChooseImage);
    connect(backgroundButton, &QPushButton::clicked, this,
            [this] { ChooseColor(m_background, m_values.backgroundColor); });
    connect(textButton, &QPushButton::clicked, this, [this] { ChooseColor(m_text, m_values.textColor); });
    connect(defaultsButton, &QPushButton::clicked, this, &CHtmlBody::RestoreDefaults);

    // The font list is still empty here, so no font is selected until SetFontList fills it.
    ResetDefaults();
    m_updating = true;
    m_weight->setCurrentIndex(0);
    m_font->setCurrentIndex(-1);
    m_updating = false;
    FillControls();
}

// Stops at the first empty name; names after it are not offered. m_updating keeps the clearing and
// filling from rebuilding; FillControls then selects the current font in the new list.
void CHtmlBody::SetFontList(const QStringList& fonts) {
    m_updating = true;
    m_font->clear();
    for (const QString& font : fonts) {
        if (font.isEmpty())
            break;
        m_font->addItem(font);
    }
    m_updating = false;
    FillControls();
    UpdatePreview();
}

// Takes the values from the page's body tag, shows them and rebuilds the preview from the
// controls.
void CHtmlBody::SetPage(const std::string& html) {
    ParseBody(html);
    FillControls();
    UpdatePreview();
}

// Black text on white, the mail's font size, no image and normal weight; the font name is kept.
void CHtmlBody::ResetDefaults() {
    m_values.textColor = 0x000000;
    m_values.backgroundColor = 0xFFFFFF;
    m_values.points = m_mailFontSize;
    m_values.backgroundImage.clear();
    m_values.weight = "normal";
}

void CHtmlBody::FillControls() {
    m_updating = true;
    m_size->edit()->setText(QString::number(m_values.points));
    m_image->setText(QString::fromStdString(m_values.backgroundImage));
    // A font name missing from the list finds -1 and leaves no font selected; UpdatePreview then
    // keeps the stored name.
    m_font->setCurrentIndex(m_font->findText(QString::fromStdString(m_values.fontName), Qt::MatchExactly));
    if (m_values.weight.empty() || m_values.weight == "normal") {
        m_weight->setCurrentIndex(0);
    } else {
        // A weight that matches no entry leaves the weight box as it was.
        for (int i = 0; i < static_cast<int>(std::size(kWeights)); ++i) {
            // "light" is no CSS weight: a body tag may carry it as its number.
            if (m_values.weight == kWeights[i] ||
                (m_values.weight == "300" && kWeights[i] == std::string("light")))
                m_weight->setCurrentIndex(i);
        }
    }
    m_background->setText(QString::fromStdString(ColorToHex(m_values.backgroundColor)));
    m_text->setText(QString::fromStdString(ColorToHex(m_values.textColor)));
    m_updating = false;
}

// Each control is read back into m_values, so a value typed into a field wins over the stored one.
void CHtmlBody::UpdatePreview() {
    if (m_updating)
        return;
    m_values.backgroundImage = m_image->text().toStdString();
    m_values.points = LeadingNumber(m_size->edit()->text());
    HexToColor(m_background->text().toStdString(), m_values.backgroundColor);
    HexToColor(m_text->text().toStdString(), m_values.textColor);
    // With no font selected the previous name is kept, so a font that is not in the list still
    // reaches the body tag.
    if (m_font->currentIndex() >= 0)
        m_values.fontName = m_font->currentText().toStdString();
    if (m_weight->currentIndex() >= 0)
        m_values.weight = kWeights[m_weight->currentIndex()];

    // Without a builder the tag is empty.
    m_bodyTag = m_buildBodyTag ? m_buildBodyTag(m_values.points, m_values.fontName, m_values.backgroundColor,
                                                m_values.textColor, m_values.backgroundImage, m_values.weight)
                               : std::string();

    // The sample page is written, in binary so its CRLF line ends stay as written, to a file in
    // the data folder and loaded from there.
    m_preview->NewDocument();
    const std::filesystem::path page = m_dataFolder / kPreviewFileName;
    std::ofstream out(page, std::ios::binary | std::ios::trunc);
    out << SamplePage(m_bodyTag);
    out.close();
    if (!out)
        return; // the preview stays empty; the body tag is still good
    m_preview->SetEditMode(false);
    m_preview->LoadPage(page);
}

void CHtmlBody::ChooseColor(QLineEdit* field, uint32_t& color) {
    // Colours are kept with red in the low byte: 0x3366FF opens the picker on red FF, green 66,
    // blue 33.
    const QColor start(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, this);
    // A cancelled picker gives an invalid colour and nothing changes.
    if (!chosen.isValid())
        return;
    color = static_cast<uint32_t>(chosen.red()) | (static_cast<uint32_t>(chosen.green()) << 8) |
            (static_cast<uint32_t>(chosen.blue()) << 16);
    // Setting the field fires its text change, which rebuilds the preview from the new hex.
    field->setText(QString::fromStdString(ColorToHex(color)));
}

void CHtmlBody::ChooseImage() {
    const QString file = frame::PickFileToOpen(
        this, QStringLiteral("背景画像ファイルを選択してください"), QStringLiteral("*.gif"),
        QStringLiteral("ｲﾒｰｼﾞﾌｧｲﾙ (*.gif *.png *.jpg *.jpeg *.bmp);;すべてのﾌｧｲﾙ (*)"));
    // A cancelled choice returns an empty name and keeps the current image.
    if (!file.isEmpty())
        m_image->setText(file);
}

// FillControls shows the defaults without rebuilding, so the preview is rebuilt explicitly
// afterwards.
void CHtmlBody::RestoreDefaults() {
    m_updating = true;
    ResetDefaults();
    m_updating = false;
    FillControls();
    UpdatePreview();
}

// Rebuilds once more so BodyTag matches the controls as they are at OK.
void CHtmlBody::accept() {
    UpdatePreview();
    QDialog::accept();
}

// The font list must be set before the page, so that the page's font name can be found in the list
// when the controls are filled. Returns nothing when the dialog is cancelled.
std::optional<std::string> RunHtmlBodyDialog(frame::UserPrompts& prompts, QWidget* parent,
                                             const std::string& html, const QStringList& fonts,
                                             int mailFontSize, const std::filesystem::path& dataFolder,
                                             CHtmlBody::BodyTagBuilder buildBodyTag) {
    CHtmlBody dialog(mailFontSize, dataFolder, std::move(buildBodyTag), parent);
    dialog.SetFontList(fonts);
    dialog.SetPage(html);
    if (frame::RunDialog(prompts, dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.BodyTag();
}

} // namespace compose
