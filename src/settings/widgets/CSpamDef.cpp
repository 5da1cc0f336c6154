/*
 * Edits one CConditionList's junk-mail settings: seven switches that map to bits of its flagWord,
 * and a list of keyword rules. The constructor copies the rules into m_rows and hands a
 * RowListEditor this page as its RowListPage. RowCells, ShowInEditor, StoreEditor, EraseRow and
 * EnableEditor work on m_rows and the editor controls. The shown code writes to the owner only in
 * OnOK, which writes the rows back and then merges the checked switches into flagWord.
 */
#include "settings/widgets/CSpamDef.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "settings/widgets/PageControls.h"

namespace settings {

namespace {

// The kind column uses the radio captions' wording without their mnemonics.
const char* const kAtStartText = "文字列の先頭からのみ比較";
const char* const kAnywhereText = "文字列の全てを比較";

// Only the at-start bit matters here. Flags holding just the ignore-case bit, for example, show
// the "compare anywhere" text.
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

    QTreeWidget* list =
        RowListEditor::MakeList(this, QString::fromUtf8("迷惑メールキーワード"),
                                {QString::fromUtf8("種別"), QString::fromUtf8("文字列"), QString()});
    list->setColumnWidth(0, 200);
    list->setColumnWidth(1, 200);
    // The hidden third column carries the flags as a decimal number, taken from RowCells.
    list->setColumnHidden(2, true); // the rule's flag word
    layout->addWidget(list, 1);

    auto* editor = new QGridLayout;
    m_keyword = RowListEditor::MakeText(this);
    m_atStart = MakeRadioButton(QString::fromUtf8("文字列の先頭からのみ比較(&T)"), "radio1059", this);
    m_anywhere = MakeRadioButton(QString::fromUtf8("文字列の全てを比較(&L)"), "radio1061", this);
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(m_atStart);
    kinds->addButton(m_anywhere);
    m_ignoreCase =
        MakeCheckBox(QString::fromUtf8("文字列比較で大文字小文字(英字)を同一視する(&S)"), "check1058", this);
    m_save = RowListEditor::MakeSaveButton(this);
    m_new = RowListEditor::MakeNewButton(this);
    editor->addWidget(m_keyword, 0, 0, 1, 2);
    editor->addWidget(m_new, 0, 2);
    editor->addWidget(m_save, 0, 3);
    editor->addWidget(m_atStart, 1, 0);
    editor->addWidget(m_anywhere, 1, 1);
    editor->addWidget(m_ignoreCase, 2, 0, 1, 2);
    layout->addLayout(editor);
    layout->addWidget(RowListEditor::MakeLimitNote(this, common::kConditionCount));

    // The options cap the list at kConditionCount rows, name the first row as what follows a
    // delete, and let a double-click start editing.
    RowListEditor::Options options;
    options.limit = common::kConditionCount;
    options.afterDelete = RowListEditor::AfterDelete::kFirstRow;
    options.editOnDoubleClick = true;
    RowListPage& rows = *this;
    m_editor = std::make_unique<RowListEditor>(
        *this, rows, RowListEditor::Controls{list, m_keyword, m_new, m_save}, options);

    // The switches from the flag word, the rules into the list, row 0 in the editor.
    const uint32_t word = rules.flagWord;
    m_allEnglish->setChecked(word & transport::kJunkAllEnglish);
    m_gb2312->setChecked(word & transport::kJunkGb2312);
    m_iso8859->setChecked(word & transport::kJunkIso8859);
    m_ignoreCase->setChecked(word & transport::kJunkIgnoreCaseBox);
    m_emptyMail->setChecked(word & transport::kJunkEmptyMail);
    m_markRead->setChecked(word & transport::kJunkMarkRead);
    m_deleteOnServer->setChecked(word & transport::kJunkDeleteOnServer);
    // This is set before Start so an empty editor defaults to prefix matching.
    m_atStart->setChecked(true);
    m_editor->Start();
}

// The row index is not checked and must lie within m_rows.
QStringList CSpamDef::RowCells(int row) const {
    const transport::JunkRuleRow& rule = m_rows[static_cast<size_t>(row)];
    return {KindText(rule.flags), QString::fromStdString(rule.keyword), QString::number(rule.flags)};
}

// A negative row means nothing is shown: the keyword is cleared and the kind resets to at-start.
// The ignore-case box keeps its last state.
void CSpamDef::ShowInEditor(int row) {
    if (row < 0) {
        m_keyword->clear();
        m_atStart->setChecked(true);
        return;
    }
    const transport::JunkRuleRow& rule = m_rows[static_cast<size_t>(row)];
    m_keyword->setText(QString::fromStdString(rule.keyword));
    (rule.flags & transport::kJunkRuleAtStart ? m_atStart : m_anywhere)->setChecked(true);
    m_ignoreCase->setChecked(rule.flags & transport::kJunkRuleIgnoreCase);
}

// The rule is built from the editor controls. At-start with ignore-case checked, for example,
// gives kJunkRuleAtStart | kJunkRuleIgnoreCase. StoreEditedRow receives the kConditionCount limit
// along with the row.
std::optional<int> CSpamDef::StoreEditor(int row) {
    transport::JunkRuleRow rule;
    rule.keyword = m_keyword->text().toStdString();
    rule.flags = (m_atStart->isChecked() ? transport::kJunkRuleAtStart : transport::kJunkRuleAnywhere) |
                 (m_ignoreCase->isChecked() ? transport::kJunkRuleIgnoreCase : 0);
    return StoreEditedRow(m_rows, row, std::move(rule), common::kConditionCount);
}

void CSpamDef::EraseRow(int row) {
    // Row must be a valid index into m_rows.
    m_rows.erase(m_rows.begin() + row);
}

// While a rule is being edited, its fields are enabled and New is disabled; otherwise the reverse.
void CSpamDef::EnableEditor(bool editing) {
    for (QWidget* control : std::initializer_list<QWidget*>{m_keyword, m_atStart, m_anywhere, m_ignoreCase})
        control->setEnabled(editing);
    m_new->setEnabled(!editing);
}

void CSpamDef::OnOK() {
    // An enabled Save button means an edit is pending, so it is stored first and not lost on OK.
    if (m_save->isEnabled())
        OnSaveRule();
    // The rows are written before flagWord is read, so whatever WriteJunkRuleRows leaves in
    // flagWord is what gets passed on below.
    transport::WriteJunkRuleRows(m_rows, m_owner);
    uint32_t boxes = 0;
    const std::pair<QCheckBox*, uint32_t> bits[] = {{m_allEnglish, transport::kJunkAllEnglish},
                                                    {m_gb2312, transport::kJunkGb2312},
                                                    {m_iso8859, transport::kJunkIso8859},
                                                    {m_ignoreCase, transport::kJunkIgnoreCaseBox},
                                                    {m_emptyMail, transport::kJunkEmptyMail},
                                                    {m_markRead, transport::kJunkMarkRead},
                                                    {m_deleteOnServer, transport::kJunkDeleteOnServer}};
    // boxes starts at 0, so only checked switches add bits. With just the GB2312 and mark-read
    // boxes checked, boxes is kJunkGb2312 | kJunkMarkRead.
    for (const auto& [box, bit] : bits)
        if (box->isChecked())
            boxes |= bit;
    // The old word and the page bits both go to ApplyJunkPageBits, which returns the new word.
    m_owner.flagWord = transport::ApplyJunkPageBits(m_owner.flagWord, boxes);
}

} // namespace settings
