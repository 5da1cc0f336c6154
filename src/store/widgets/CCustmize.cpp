/*
 * A dialog that customizes a folder: its name, reply server, colours, row stripes and grid lines.
 * It works on a copy in m_fields that is filled in from the controls only when OK passes. Colour
 * state lives in m_colors. The colour line edits feed their text into it through OnEdited, and it
 * writes text back into the edits through the callback given at construction. Swatches, the colour
 * chooser and the reset button set colours on it, and each change ends in UpdateSample, which
 * repaints the three-line preview. accept applies a rename through ApplyCustomizeName with the
 * given rename function; when told to stay it shows a warning and keeps the dialog open.
 */
#include "store/widgets/CCustmize.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common/TextUtil.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogLook.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"

namespace store {

namespace {

// Ten background swatches and five text swatches; the loops that build the swatch buttons count 10
// and 5, so these sizes must match them.
constexpr FolderColor kBackSwatches[] = {
    {245, 231, 252}, {204, 241, 223}, {215, 235, 254}, {254, 219, 127}, {249, 225, 198},
    {199, 229, 136}, {203, 203, 255}, {235, 235, 235}, {255, 255, 240}, {255, 255, 255},
};
constexpr FolderColor kTextSwatches[] = {
    {0, 0, 0}, {72, 69, 139}, {128, 0, 0}, {0, 128, 0}, {128, 128, 128},
};

struct EditInfo {
    const char* objectName;
    const char* accessibleName;
    int maxLength;
};
// One entry per ColorEdit, in the enum's order, because each edit's number indexes this table.
// Per-channel edits take up to 3 digits and the hex edits take 6.
constexpr EditInfo kEditInfo[kColorEditCount] = {
    {"backRed", "背景色 赤", 3},   {"backGreen", "背景色 緑", 3}, {"backBlue", "背景色 青", 3},
    {"textRed", "文字色 赤", 3},   {"textGreen", "文字色 緑", 3}, {"textBlue", "文字色 青", 3},
    {"backHex", "背景色 16進", 6}, {"textHex", "文字色 16進", 6},
};

QColor ToQColor(const FolderColor& color) {
    // Each channel is cut to its low byte: a red of 300 is shown as 44.
    return QColor(color.red & 0xFF, color.green & 0xFF, color.blue & 0xFF);
}

FolderColor FromQColor(const QColor& color) {
    return {color.red(), color.green(), color.blue()};
}

FolderColor FromColorRef(uint32_t ref) {
    // Reads the same layout as a colour reference: the low byte is red, then green, then blue.
    return {static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
            static_cast<int>((ref >> 16) & 0xFF)};
}

QPushButton* MakeSwatch(const FolderColor& color, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    QPixmap fill(16, 16);
    fill.fill(ToQColor(color));
    button->setIcon(QIcon(fill));
    // The name reads out the numbers, for example "色 245,231,252".
    button->setAccessibleName(QStringLiteral("色 %1,%2,%3").arg(color.red).arg(color.green).arg(color.blue));
    button->setFixedSize(24, 24);
    return button;
}

QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

CCustmize::CCustmize(frame::UserPrompts& prompts, CustomizeFields fields,
                     const std::vector<std::string>& accountNames, RenameDirectoryFn rename, int colorStyle,
                     QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_fields(std::move(fields)), m_rename(std::move(rename)),
      m_chooseColor([](const QColor& start, QWidget* owner) -> std::optional<QColor> {
          const QColor chosen = QColorDialog::getColor(start, owner);
          return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
      }),
      m_colors([this](ColorEdit edit, const std::string& text) {
          // An edit that does not exist yet is skipped.
          if (m_edits[edit])
              m_edits[edit]->setText(QString::fromStdString(text));
      }),
      m_nameEdit(new QLineEdit(this)), m_replyServer(new QComboBox(this)),
      m_striped(new QCheckBox(QStringLiteral("ボーダー(&B)"), this)),
      m_grid(new QCheckBox(QStringLiteral("グリッド線(&G)"), this)), m_sample(new QTreeWidget(this)) {
    setObjectName("customizeFolderDialog");
    setWindowTitle(QStringLiteral("フォルダのカスタマイズ"));
    frame::ApplyDialogColors(this, colorStyle);

    // Name.
    m_nameEdit->setObjectName("nameEdit");
    m_nameEdit->setAccessibleName(QStringLiteral("フォルダ名"));
    m_nameEdit->setText(QString::fromStdString(m_fields.name));
    // Ordinal -1 makes the name read-only, fixes the reply server to the name and skips the rename
    // step in accept.
    m_nameEdit->setReadOnly(m_fields.folderOrdinal == -1);
    QLabel* nameLabel = MakeLabel(QStringLiteral("フォルダ名"), "nameLabel", this);
    nameLabel->setBuddy(m_nameEdit);

    // Reply server: folders only; fixed for a top-level receive folder, whose name is its account's.
    QLabel* serverLabel = MakeLabel(QStringLiteral("返信で使用するメールサーバー"), "replyServerLabel", this);
    m_replyServer->setObjectName("replyServer");
    m_replyServer->setAccessibleName(QStringLiteral("返信で使用するメールサーバー"));
    serverLabel->setBuddy(m_replyServer);
    if (IsFolderListId(m_fields.listId)) {
        if (m_fields.folderOrdinal == -1)
            m_fields.replyServer = m_fields.name;
        int selected = 0;
        for (const std::string& account : accountNames) {
            if (account.empty())
                continue;
            // Matching ignores case, and only the first match counts, since selected stays nonzero
            // after it.
            if (selected == 0 && common::EqualsNoCase(account, m_fields.replyServer))
                selected = m_replyServer->count() + 1; // one past, so entry 0 is told from none
            m_replyServer->addItem(QString::fromStdString(account));
        }
        // With accounts "a", "" and "b" and reply server "B", the empty one is skipped and "b"
        // becomes entry 1, so selected is 2 and index 1 is chosen. With no match, index 0 is
        // chosen; with no accounts, -1.
        m_replyServer->setCurrentIndex(m_replyServer->count() == 0 ? -1 : std::max(selected - 1, 0));
        m_replyServer->setEnabled(m_fields.folderOrdinal != -1);
    } else {
        m_replyServer->hide();
        serverLabel->hide();
    }

    // Colours.
    auto* colorGrid = new QGridLayout;
    const char* channelNames[] = {"赤", "緑", "青"};
    for (int edit = 0; edit < kColorEditCount; ++edit) {
        auto* line = new QLineEdit(this);
        line->setObjectName(kEditInfo[edit].objectName);
        line->setAccessibleName(QString::fromUtf8(kEditInfo[edit].accessibleName));
        line->setMaxLength(kEditInfo[edit].maxLength);
        m_edits[static_cast<size_t>(edit)] = line;
        connect(line, &QLineEdit::textChanged, this, [this, edit](const QString& text) {
            // Only when OnEdited returns true is the edit's selection dropped and the sample
            // redrawn.
            if (m_colors.OnEdited(static_cast<ColorEdit>(edit), text.toStdString())) {
                m_edits[static_cast<size_t>(edit)]->deselect();
                UpdateSample();
            }
        });
    }
    colorGrid->addWidget(MakeLabel(QStringLiteral("背景色"), "backLabel", this), 0, 0);
    colorGrid->addWidget(MakeLabel(QStringLiteral("文字色"), "textLabel", this), 1, 0);
    // Column 0 holds the row labels; each channel then takes a label and edit pair at columns 1–2,
    // 3–4 and 5–6; the hex edit sits at column 7. Background is row 0 and text row 1.
    for (int channel = 0; channel < 3; ++channel) {
        colorGrid->addWidget(MakeLabel(QString::fromUtf8(channelNames[channel]), "channelLabel", this), 0,
                             1 + 2 * channel);
        // Adding the channel to kBackRedEdit or kTextRedEdit needs the red, green and blue edits
        // to be consecutive in ColorEdit.
        colorGrid->addWidget(m_edits[static_cast<size_t>(kBackRedEdit + channel)], 0, 2 + 2 * channel);
        colorGrid->addWidget(m_edits[static_cast<size_t>(kTextRedEdit + channel)], 1, 2 + 2 * channel);
    }
    colorGrid->addWidget(m_edits[kBackHexEdit], 0, 7);
    colorGrid->addWidget(m_edits[kTextHexEdit], 1, 7);

    auto* swatches = new QGridLayout;
    for (int i = 0; i < 10; ++i) {
        QPushButton* swatch = MakeSwatch(kBackSwatches[i], QStringLiteral("backSwatch%1").arg(i), this);
        m_backSwatches[static_cast<size_t>(i)] = swatch;
        connect(swatch, &QPushButton::clicked, this, [this, i] {
            m_colors.ChooseBackground(kBackSwatches[i]);
            UpdateSample();
        });
        swatches->addWidget(swatch, 0, i);
    }
    for (int i = 0; i < 5; ++i) {
        QPushButton* swatch = MakeSwatch(kTextSwatches[i], QStringLiteral("textSwatch%1").arg(i), this);
        m_textSwatches[static_cast<size_t>(i)] = swatch;
        connect(swatch, &QPushButton::clicked, this, [this, i] {
            m_colors.ChooseText(kTextSwatches[i]);
            UpdateSample();
        });
        swatches->addWidget(swatch, 1, i);
    }
    auto* chooseBack = new QPushButton(QStringLiteral("背景色選択..."), this);
    chooseBack->setObjectName("chooseBackButton");
    chooseBack->setAccessibleName(QStringLiteral("背景色選択"));
    connect(chooseBack, &QPushButton::clicked, this, &CCustmize::ChooseBackgroundColor);
    auto* chooseText = new QPushButton(QStringLiteral("文字色選択..."), this);
    chooseText->setObjectName("chooseTextButton");
    chooseText->setAccessibleName(QStringLiteral("文字色選択"));
    connect(chooseText, &QPushButton::clicked, this, &CCustmize::ChooseTextColor);
    auto* reset = new QPushButton(QStringLiteral("初期値に戻す(&I)"), this);
    reset->setObjectName("resetButton");
    reset->setAccessibleName(QStringLiteral("初期値に戻す"));
    connect(reset, &QPushButton::clicked, this, &CCustmize::ResetToDefaults);

    // Sample and switches.
    m_sample->setObjectName("sampleList");
    m_sample->setAccessibleName(QStringLiteral("見本"));
    m_sample->setHeaderHidden(true);
    m_sample->setRootIsDecorated(false);
    // Three fixed rows, enough to show the stripes and the grid in the sample.
    for (const char* line : {"Line1", "Line2", "Line3"})
        new QTreeWidgetItem(m_sample, {QString::fromLatin1(line)});
    m_striped->setObjectName("stripedRows");
    m_striped->setAccessibleName(QStringLiteral("ボーダー"));
    m_striped->setChecked(m_fields.stripedRows);
    m_grid->setObjectName("gridLines");
    m_grid->setAccessibleName(QStringLiteral("グリッド線"));
    m_grid->setChecked(m_fields.gridLines);
    connect(m_striped, &QCheckBox::toggled, this, [this] { UpdateSample(); });
    connect(m_grid, &QCheckBox::toggled, this, [this] { UpdateSample(); });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("okButton");
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CCustmize::accept);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName("cancelButton");
    cancel->setAccessibleName(QStringLiteral("キャンセル"));
    connect(cancel, &QPushButton::clicked, this, &CCustmize::reject);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_nameEdit, 1);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(serverLabel);
    serverRow->addWidget(m_replyServer, 1);
    auto* chooseRow = new QHBoxLayout;
    chooseRow->addWidget(chooseBack);
    chooseRow->addWidget(chooseText);
    chooseRow->addWidget(reset);
    auto* checks = new QHBoxLayout;
    checks->addWidget(m_striped);
    checks->addWidget(m_grid);
    checks->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(serverRow);
    layout->addLayout(swatches);
    layout->addLayout(colorGrid);
    layout->addLayout(chooseRow);
    layout->addWidget(m_sample);
    layout->addLayout(checks);
    layout->addLayout(buttons);

    // The colours are set last, after every edit exists, so the callback can fill them all.
    m_colors.SetColors(m_fields.backColor, m_fields.textColor);
    UpdateSample();
}

void CCustmize::UpdateSample() {
    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::Base, ToQColor(m_colors.background()));
    // Striped rows use the background darkened by a factor of 1.08.
    palette.setColor(QPalette::AlternateBase, ToQColor(m_colors.background()).darker(108));
    palette.setColor(QPalette::Text, ToQColor(m_colors.text()));
    m_sample->setPalette(palette);
    m_sample->setAlternatingRowColors(m_striped->isChecked());
    m_sample->setStyleSheet(
        m_grid->isChecked() ? QStringLiteral("QTreeView::item { border: 1px solid #c0c0c0; }") : QString());
    m_sample->viewport()->update();
}

void CCustmize::ChooseBackgroundColor() {
    if (std::optional<QColor> chosen = m_chooseColor(ToQColor(m_colors.background()), this)) {
        m_colors.ChooseBackground(FromQColor(*chosen));
        UpdateSample();
    }
}

void CCustmize::ChooseTextColor() {
    if (std::optional<QColor> chosen = m_chooseColor(ToQColor(m_colors.text()), this)) {
        m_colors.ChooseText(FromQColor(*chosen));
        UpdateSample();
    }
}

void CCustmize::ResetToDefaults() {
    // Reset takes the list's default colours and turns the stripes and grid off; the name and
    // reply server are left as they are.
    const ListColors defaults = GetDefaultColors(m_fields.listId);
    m_striped->setChecked(false);
    m_grid->setChecked(false);
    m_colors.SetColors(FromColorRef(defaults.background), FromColorRef(defaults.text));
    UpdateSample();
}

void CCustmize::accept() {
    if (m_fields.folderOrdinal != -1) {
        const CustomizeNameAnswer answer = ApplyCustomizeName(m_nameEdit->text().toStdString(), m_fields.name,
                                                              m_fields.folderPath, m_rename);
        // A refused rename shows a warning and keeps the dialog open with nothing stored.
        if (answer.stay) {
            m_prompts.ShowMessage(answer.message, frame::MessageIcon::Warning);
            return;
        }
        if (answer.renamed) {
            // Both newPath and folderPath take the renamed path.
            m_fields.nameChanged = true;
            m_fields.name = answer.newName;
            m_fields.newPath = answer.newPath;
            m_fields.folderPath = answer.newPath;
        }
        // The reply server is stored only when an entry is selected.
        if (m_replyServer->currentIndex() >= 0)
            m_fields.replyServer = m_replyServer->currentText().toStdString();
    }
    // Stripes, grid and colours are stored for every folder, the read-only ones included.
    m_fields.stripedRows = m_striped->isChecked();
    m_fields.gridLines = m_grid->isChecked();
    m_fields.backColor = m_colors.background();
    m_fields.textColor = m_colors.text();
    QDialog::accept();
}

} // namespace store
