#include "settings/widgets/CSetSpam2.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "frame/widgets/MessageBox.h"
#include "settings/widgets/PageControls.h"
#include "store/widgets/SelectionFollow.h"
#include "transport/JunkSettingsRows.h"

namespace settings {

namespace {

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
        connect(m_pickButtons[field], &QPushButton::clicked, this, [this, field] { Pick(Field(field)); });
        connect(m_editButtons[field], &QPushButton::clicked, this, [this, field] { Edit(Field(field)); });
    }
    layout->addLayout(addresses);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("list1003"));
    m_list->setAccessibleName(QString::fromUtf8("除外する文字列"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QString::fromUtf8("文字列"), QString()});
    m_list->setColumnHidden(1, true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->header()->setStretchLastSection(true);
    layout->addWidget(m_list, 1);

    auto* editor = new QHBoxLayout;
    m_word = new QLineEdit(this);
    m_word->setObjectName(QStringLiteral("edit1020"));
    m_word->setAccessibleName(QString::fromUtf8("文字列"));
    m_new = MakeButton(QString::fromUtf8("新規(&N)"), "button1008", this);
    m_save = MakeButton(QString::fromUtf8("保存(&V)"), "button1562", this);
    editor->addWidget(m_word, 1);
    editor->addWidget(m_new);
    editor->addWidget(m_save);
    layout->addLayout(editor);
    m_limitNote = new QLabel(LimitNoteText(common::kExemptionCount), this);
    m_limitNote->setObjectName(QStringLiteral("text1370"));
    m_limitNote->setAccessibleName(m_limitNote->text());
    layout->addWidget(m_limitNote);

    // A row a screen reader selects becomes the current one, as a clicked row does.
    new store::SelectionFollow(m_list);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && !m_editing)
            m_word->setText(item->text(0));
    });
    connect(m_list, &QTreeWidget::customContextMenuRequested, this, &CSetSpam2::ShowContextMenu);
    connect(m_new, &QPushButton::clicked, this, &CSetSpam2::OnNewWord);
    connect(m_save, &QPushButton::clicked, this, &CSetSpam2::OnSaveWord);

    FillList();
    SetEditing(false, -1);
    UpdateHookButtons();
    if (!m_words.empty())
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void CSetSpam2::UpdateHookButtons() {
    for (int field = 0; field < kFieldCount; ++field) {
        m_pickButtons[field]->setEnabled(static_cast<bool>(pickAddresses));
        m_editButtons[field]->setEnabled(static_cast<bool>(editAddresses));
    }
}

void CSetSpam2::FillList() {
    m_list->clear();
    for (const std::string& word : m_words)
        m_list->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(word)}));
}

void CSetSpam2::SetEditing(bool editing, int row) {
    m_editing = editing;
    m_editRow = row;
    m_save->setEnabled(editing);
    m_word->setReadOnly(!editing);
}

void CSetSpam2::OnNewWord() {
    if (static_cast<int>(m_words.size()) >= common::kExemptionCount) {
        ShowMessage(LimitReachedText(common::kExemptionCount));
        return;
    }
    m_word->clear();
    SetEditing(true, -1);
    m_word->setFocus();
}

void CSetSpam2::OnEditWord() {
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0)
        return;
    m_word->setText(m_list->currentItem()->text(0));
    SetEditing(true, row);
    m_word->setFocus();
}

void CSetSpam2::OnSaveWord() {
    if (!m_editing || m_word->text().isEmpty())
        return;
    const std::optional<int> row =
        StoreEditedRow(m_words, m_editRow, m_word->text().toStdString(), common::kExemptionCount);
    if (!row) {
        ShowMessage(LimitReachedText(common::kExemptionCount));
        return;
    }
    SetEditing(false, -1);
    FillList();
    m_list->setCurrentItem(m_list->topLevelItem(*row));
}

void CSetSpam2::OnDeleteWord() {
    const std::vector<int> selected = SelectedRowsLastFirst(m_list);
    if (selected.empty())
        return;
    for (int row : selected)
        m_words.erase(m_words.begin() + row);
    SetEditing(false, -1);
    FillList();
    // The row that took the last deleted one's place, or the one before it at the end.
    const int row = std::min(selected.back(), static_cast<int>(m_words.size()) - 1);
    if (row >= 0) {
        m_list->setCurrentItem(m_list->topLevelItem(row));
        m_word->setText(m_list->topLevelItem(row)->text(0));
    } else {
        m_word->clear();
    }
}

void CSetSpam2::OnOK() {
    m_owner.fromText = m_addresses[kFrom]->text().toStdString();
    m_owner.toText = m_addresses[kTo]->text().toStdString();
    m_owner.ccText = m_addresses[kCc]->text().toStdString();
    transport::WriteExemptWords(m_words, m_owner);
}

void CSetSpam2::Pick(Field field) {
    if (!pickAddresses)
        return;
    const std::optional<QString> chosen = pickAddresses(this);
    if (!chosen || chosen->isEmpty())
        return;
    QLineEdit* edit = m_addresses[field];
    edit->setText(edit->text().isEmpty() ? *chosen : edit->text() + QLatin1Char(',') + *chosen);
}

void CSetSpam2::Edit(Field field) {
    if (!editAddresses)
        return;
    QLineEdit* edit = m_addresses[field];
    if (const std::optional<QString> text =
            editAddresses(this, QString::fromUtf8(kFieldTitles[field]), edit->text()))
        edit->setText(*text);
}

void CSetSpam2::ShowContextMenu(const QPoint& position) {
    QMenu menu(this);
    if (m_list->currentItem()) {
        menu.addAction(QString::fromUtf8("この設定を削除する"), this, &CSetSpam2::OnDeleteWord);
        menu.addAction(QString::fromUtf8("この設定を変更する"), this, &CSetSpam2::OnEditWord);
        menu.addSeparator();
    }
    menu.addAction(QString::fromUtf8("設定を追加する"), this, &CSetSpam2::OnNewWord);
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

void CSetSpam2::ShowMessage(const QString& text) {
    m_lastMessage = text;
    frame::ShowMessageBox(this, text, frame::MessageIcon::Information);
}

} // namespace settings
