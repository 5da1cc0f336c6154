/*
 * Edits spam exemptions: From, To and Cc address fields, plus a list of exempt words edited
 * through RowListEditor. The editor calls back into this page as its RowListPage, through
 * RowCells, ShowInEditor, StoreEditor, EraseRow and EnableEditor. The word edits live in the
 * m_words copy, and OnOK is the only place the fields and words are written to m_owner. The
 * address-list and edit buttons work only when the pickAddresses and editAddresses hooks are set.
 */
#include "settings/widgets/CSetSpam2.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "settings/widgets/PageControls.h"
#include "transport/JunkSettingsRows.h"

namespace settings {

namespace {

// These arrays run in parallel and are indexed by field in the order From, To, Cc. That order must
// match the texts array in the constructor and the kFrom, kTo and kCc values.
const char* const kFieldTitles[] = {"From", "To", "Cc"};
const char* const kPickCaptions[] = {"宛先ﾘｽﾄ(&F)...", "宛先ﾘｽﾄ(&T)...", "宛先ﾘｽﾄ(&C)..."};
const char* const kEditNames[] = {"edit1178", "edit1024", "edit1026"};
const char* const kPickIds[] = {"button1310", "button1532", "button1060"};
const char* const kAddressEditorIds[] = {"button1311", "button1294", "button1295"};

} // namespace

CSetSpam2::CSetSpam2(common::CSpamExemptions& exemptions, QWidget* parent)
    : QWidget(parent), m_owner(exemptions), m_words(transport::ExemptWordsOf(exemptions)) {
    setObjectName(QStringLiteral("CSetSpam2"));
    setWindowTitle(QString::fromUtf8("迷惑メール（必着条件）"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(
        QString::fromUtf8("To,From,Ccに以下のメールアドレスが含まれる場合は迷惑メールから除外します。"
                          "メールアドレスはカンマで区切って複数指定可能です"),
        this);
    note->setWordWrap(true);
    note->setAccessibleName(note->text());
    layout->addWidget(note);

    auto* addresses = new QGridLayout;
    // Same order as kFieldTitles, so index 0 fills the From field.
    const std::string texts[] = {exemptions.fromText, exemptions.toText, exemptions.ccText};
    for (int field = 0; field < kFieldCount; ++field) {
        const QString title = QString::fromUtf8(kFieldTitles[field]);
        auto* label = new QLabel(title, this);
        m_addresses[field] = new QLineEdit(QString::fromStdString(texts[field]), this);
        m_addresses[field]->setObjectName(QString::fromUtf8(kEditNames[field]));
        m_addresses[field]->setAccessibleName(title);
        label->setBuddy(m_addresses[field]);
        m_pickButtons[field] = MakeButton(QString::fromUtf8(kPickCaptions[field]), kPickIds[field], this);
        m_pickButtons[field]->setAccessibleName(title + QString::fromUtf8(" 宛先ﾘｽﾄ"));
        m_editButtons[field] = new QPushButton(QStringLiteral("..."), this);
        m_editButtons[field]->setObjectName(QString::fromLatin1(kAddressEditorIds[field]));
        m_editButtons[field]->setToolTip(title);
        m_editButtons[field]->setAccessibleName(title + QStringLiteral(" ..."));
        addresses->addWidget(label, field, 0);
        addresses->addWidget(m_addresses[field], field, 1);
        addresses->addWidget(m_editButtons[field], field, 2);
        addresses->addWidget(m_pickButtons[field], field, 3);
        // field is captured by value, so each button acts on its own row.
        connect(m_pickButtons[field], &QPushButton::clicked, this, [this, field] { Pick(Field(field)); });
        connect(m_editButtons[field], &QPushButton::clicked, this, [this, field] { Edit(Field(field)); });
    }
    layout->addLayout(addresses);

    QTreeWidget* list = RowListEditor::MakeList(this, QString::fromUtf8("除外する文字列"),
                                                {QString::fromUtf8("文字列"), QString()});
    list->setColumnHidden(1, true);
    list->header()->setStretchLastSection(true);
    layout->addWidget(list, 1);

    auto* editor = new QHBoxLayout;
    m_word = RowListEditor::MakeText(this);
    QPushButton* newButton = RowListEditor::MakeNewButton(this);
    QPushButton* saveButton = RowListEditor::MakeSaveButton(this);
    editor->addWidget(m_word, 1);
    editor->addWidget(newButton);
    editor->addWidget(saveButton);
    layout->addLayout(editor);
    layout->addWidget(RowListEditor::MakeLimitNote(this, common::kExemptionCount));

    RowListEditor::Options options;
    options.limit = common::kExemptionCount;
    // The page serves both as the editor's parent widget and as its row source.
    RowListPage& rows = *this;
    m_editor = std::make_unique<RowListEditor>(
        *this, rows, RowListEditor::Controls{list, m_word, newButton, saveButton}, options);
    // Button states follow the hooks as they are at this point. Hooks set later take effect only
    // when UpdateHookButtons runs again.
    UpdateHookButtons();
    m_editor->Start();
}

void CSetSpam2::UpdateHookButtons() {
    for (int field = 0; field < kFieldCount; ++field) {
        // A button is enabled exactly when its hook is set.
        m_pickButtons[field]->setEnabled(static_cast<bool>(pickAddresses));
        m_editButtons[field]->setEnabled(static_cast<bool>(editAddresses));
    }
}

void CSetSpam2::OnOK() {
    m_owner.fromText = m_addresses[kFrom]->text().toStdString();
    m_owner.toText = m_addresses[kTo]->text().toStdString();
    m_owner.ccText = m_addresses[kCc]->text().toStdString();
    // The edited word list is written into m_owner together with the three address texts.
    transport::WriteExemptWords(m_words, m_owner);
}

void CSetSpam2::Pick(Field field) {
    if (!pickAddresses)
        return;
    const std::optional<QString> chosen = pickAddresses(this);
    // No answer or an empty answer leaves the field unchanged.
    if (!chosen || chosen->isEmpty())
        return;
    QLineEdit* edit = m_addresses[field];
    // A pick is appended after a comma. For example, "a@x" plus a pick of "b@y" gives "a@x,b@y".
    // An empty field takes the pick as it is.
    edit->setText(edit->text().isEmpty() ? *chosen : edit->text() + QLatin1Char(',') + *chosen);
}

void CSetSpam2::Edit(Field field) {
    if (!editAddresses)
        return;
    QLineEdit* edit = m_addresses[field];
    // No answer leaves the field as it was. A returned empty string clears it.
    if (const std::optional<QString> text =
            editAddresses(this, QString::fromUtf8(kFieldTitles[field]), edit->text()))
        edit->setText(*text);
}

QStringList CSetSpam2::RowCells(int row) const {
    return {QString::fromStdString(m_words[static_cast<size_t>(row)])};
}

void CSetSpam2::ShowInEditor(int row) {
    // A negative row means no row is selected, so the text box is cleared.
    if (row < 0)
        m_word->clear();
    else
        m_word->setText(QString::fromStdString(m_words[static_cast<size_t>(row)]));
}

std::optional<int> CSetSpam2::StoreEditor(int row) {
    // StoreEditedRow applies the text to row within the kExemptionCount limit, and its result goes
    // back to the editor unchanged.
    return StoreEditedRow(m_words, row, m_word->text().toStdString(), common::kExemptionCount);
}

void CSetSpam2::EraseRow(int row) {
    // row must be a valid index into m_words.
    m_words.erase(m_words.begin() + row);
}

void CSetSpam2::EnableEditor(bool editing) {
    // Outside editing, the word box can be read but not typed into.
    m_word->setReadOnly(!editing);
}

} // namespace settings
