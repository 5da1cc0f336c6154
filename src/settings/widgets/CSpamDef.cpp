#include "settings/widgets/CSpamDef.h"

#include <QButtonGroup>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "frame/widgets/MessageBox.h"
#include "settings/widgets/PageControls.h"
#include "store/widgets/SelectionFollow.h"

namespace settings {

namespace {

const char* const kAtStartText = "文字列の先頭からのみ比較";
const char* const kAnywhereText = "文字列の全てを比較";

QString KindText(int flags) {
    return QString::fromUtf8(flags & transport::kJunkRuleAtStart ? kAtStartText : kAnywhereText);
}

} // namespace

CSpamDef::CSpamDef(common::CConditionList& rules, QWidget* parent)
    : QWidget(parent), m_owner(rules), m_rows(transport::JunkRuleRowsOf(rules)) {
    setObjectName(QStringLiteral("CSpamDef"));
    setWindowTitle(QString::fromUtf8("迷惑メール"));
    auto* layout = new QVBoxLayout(this);

    m_allEnglish = MakeCheckBox(
        QString::fromUtf8("Subjectと本文の全てが英文のメールを迷惑メール扱いにする(&J)"), "check1055", this);
    m_gb2312 =
        MakeCheckBox(QString::fromUtf8("Subjectの文字コードがGB2312のメールを迷惑メール扱いにする (&G)"),
                     "check1056", this);
    m_iso8859 =
        MakeCheckBox(QString::fromUtf8("Subjectの文字コードがISO8859のメールを迷惑メール扱いにする (&I)"),
                     "check1057", this);
    m_emptyMail = MakeCheckBox(QString::fromUtf8("Subjectも本文も無いメールを迷惑メール扱いにする (&X)"),
                               "check1060", this);
    m_markRead = MakeCheckBox(QString::fromUtf8("受信時に既読扱いにする(&B)"), "check1233", this);
    m_deleteOnServer = MakeCheckBox(QString::fromUtf8("受信時にサーバーから削除する(&D)"), "check1234", this);
    for (QCheckBox* box : {m_allEnglish, m_gb2312, m_iso8859, m_emptyMail, m_markRead, m_deleteOnServer})
        layout->addWidget(box);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("list1003"));
    m_list->setAccessibleName(QString::fromUtf8("迷惑メールキーワード"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QString::fromUtf8("種別"), QString::fromUtf8("文字列"), QString()});
    m_list->setColumnWidth(0, 200);
    m_list->setColumnWidth(1, 200);
    m_list->setColumnHidden(2, true); // the rule's flag word
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_list, 1);

    auto* editor = new QGridLayout;
    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName(QStringLiteral("edit1020"));
    m_keyword->setAccessibleName(QString::fromUtf8("文字列"));
    m_atStart = MakeRadioButton(QString::fromUtf8("文字列の先頭からのみ比較(&T)"), "radio1059", this);
    m_anywhere = MakeRadioButton(QString::fromUtf8("文字列の全てを比較(&L)"), "radio1061", this);
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(m_atStart);
    kinds->addButton(m_anywhere);
    m_ignoreCase =
        MakeCheckBox(QString::fromUtf8("文字列比較で大文字小文字(英字)を同一視する(&S)"), "check1058", this);
    m_save = MakeButton(QString::fromUtf8("保存(&V)"), "button1562", this);
    m_new = MakeButton(QString::fromUtf8("新規(&N)"), "button1008", this);
    editor->addWidget(m_keyword, 0, 0, 1, 2);
    editor->addWidget(m_new, 0, 2);
    editor->addWidget(m_save, 0, 3);
    editor->addWidget(m_atStart, 1, 0);
    editor->addWidget(m_anywhere, 1, 1);
    editor->addWidget(m_ignoreCase, 2, 0, 1, 2);
    layout->addLayout(editor);
    m_limitNote = new QLabel(LimitNoteText(common::kConditionCount), this);
    m_limitNote->setObjectName(QStringLiteral("text1370"));
    m_limitNote->setAccessibleName(m_limitNote->text());
    layout->addWidget(m_limitNote);

    // A row a screen reader selects becomes the current one, as a clicked row does.
    new store::SelectionFollow(m_list);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && !m_editing)
            ShowRow(m_list->indexOfTopLevelItem(item));
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditRule(); });
    connect(m_list, &QTreeWidget::customContextMenuRequested, this, &CSpamDef::ShowContextMenu);
    connect(m_new, &QPushButton::clicked, this, &CSpamDef::OnNewRule);
    connect(m_save, &QPushButton::clicked, this, &CSpamDef::OnSaveRule);

    // The switches from the flag word, the rules into the list, row 0 in the editor.
    const uint32_t word = rules.flagWord;
    m_allEnglish->setChecked(word & transport::kJunkAllEnglish);
    m_gb2312->setChecked(word & transport::kJunkGb2312);
    m_iso8859->setChecked(word & transport::kJunkIso8859);
    m_ignoreCase->setChecked(word & transport::kJunkIgnoreCaseBox);
    m_emptyMail->setChecked(word & transport::kJunkEmptyMail);
    m_markRead->setChecked(word & transport::kJunkMarkRead);
    m_deleteOnServer->setChecked(word & transport::kJunkDeleteOnServer);
    m_atStart->setChecked(true);
    FillList();
    SetEditing(false, -1);
    if (!m_rows.empty())
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void CSpamDef::FillList() {
    m_list->clear();
    for (const transport::JunkRuleRow& row : m_rows)
        m_list->addTopLevelItem(new QTreeWidgetItem(
            {KindText(row.flags), QString::fromStdString(row.keyword), QString::number(row.flags)}));
}

void CSpamDef::ShowRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const transport::JunkRuleRow& rule = m_rows[static_cast<size_t>(row)];
    m_keyword->setText(QString::fromStdString(rule.keyword));
    (rule.flags & transport::kJunkRuleAtStart ? m_atStart : m_anywhere)->setChecked(true);
    m_ignoreCase->setChecked(rule.flags & transport::kJunkRuleIgnoreCase);
}

void CSpamDef::SetEditing(bool editing, int row) {
    m_editing = editing;
    m_editRow = row;
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_save, m_keyword, m_atStart, m_anywhere, m_ignoreCase})
        control->setEnabled(editing);
    m_new->setEnabled(!editing);
}

void CSpamDef::OnSetActive() {
    if (!m_editing)
        ShowRow(m_list->indexOfTopLevelItem(m_list->currentItem()));
}

void CSpamDef::OnNewRule() {
    if (static_cast<int>(m_rows.size()) >= common::kConditionCount) {
        ShowMessage(LimitReachedText(common::kConditionCount));
        return;
    }
    m_keyword->clear();
    m_atStart->setChecked(true);
    SetEditing(true, -1);
    m_keyword->setFocus();
}

void CSpamDef::OnEditRule() {
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0)
        return;
    ShowRow(row);
    SetEditing(true, row);
    m_keyword->setFocus();
}

void CSpamDef::OnSaveRule() {
    if (!m_editing || m_keyword->text().isEmpty())
        return;
    transport::JunkRuleRow rule;
    rule.keyword = m_keyword->text().toStdString();
    rule.flags = (m_atStart->isChecked() ? transport::kJunkRuleAtStart : transport::kJunkRuleAnywhere) |
                 (m_ignoreCase->isChecked() ? transport::kJunkRuleIgnoreCase : 0);
    // A slot for every rule: one past the last is refused, not dropped when the rules are written.
    const std::optional<int> row = StoreEditedRow(m_rows, m_editRow, rule, common::kConditionCount);
    if (!row) {
        ShowMessage(LimitReachedText(common::kConditionCount));
        return;
    }
    SetEditing(false, -1);
    FillList();
    m_list->setCurrentItem(m_list->topLevelItem(*row));
}

void CSpamDef::OnDeleteRule() {
    const std::vector<int> selected = SelectedRowsLastFirst(m_list);
    if (selected.empty())
        return;
    for (int row : selected)
        m_rows.erase(m_rows.begin() + row);
    SetEditing(false, -1);
    FillList();
    if (!m_rows.empty()) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
        ShowRow(0);
    }
}

void CSpamDef::OnOK() {
    if (m_save->isEnabled())
        OnSaveRule();
    transport::WriteJunkRuleRows(m_rows, m_owner);
    uint32_t boxes = 0;
    const std::pair<QCheckBox*, uint32_t> bits[] = {{m_allEnglish, transport::kJunkAllEnglish},
                                                    {m_gb2312, transport::kJunkGb2312},
                                                    {m_iso8859, transport::kJunkIso8859},
                                                    {m_ignoreCase, transport::kJunkIgnoreCaseBox},
                                                    {m_emptyMail, transport::kJunkEmptyMail},
                                                    {m_markRead, transport::kJunkMarkRead},
                                                    {m_deleteOnServer, transport::kJunkDeleteOnServer}};
    for (const auto& [box, bit] : bits)
        if (box->isChecked())
            boxes |= bit;
    m_owner.flagWord = transport::ApplyJunkPageBits(m_owner.flagWord, boxes);
}

void CSpamDef::ShowContextMenu(const QPoint& position) {
    QMenu menu(this);
    if (m_list->currentItem()) {
        menu.addAction(QString::fromUtf8("この設定を削除する"), this, &CSpamDef::OnDeleteRule);
        menu.addAction(QString::fromUtf8("この設定を変更する"), this, &CSpamDef::OnEditRule);
        menu.addSeparator();
    }
    menu.addAction(QString::fromUtf8("設定を追加する"), this, &CSpamDef::OnNewRule);
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

void CSpamDef::ShowMessage(const QString& text) {
    m_lastMessage = text;
    frame::ShowMessageBox(this, text, frame::MessageIcon::Information);
}

} // namespace settings
