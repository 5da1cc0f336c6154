/*
 * Shows another program's signatures so the user can pick which to import and which slot (署名１ to
 * ３) each one fills. m_rows is the model: each tree row mirrors the checked flag of the entry at
 * the same index. Selecting a row shows its full text and moves the slot combo to that row's slot.
 * Choosing a slot writes it back to the current row. accept validates the rows with
 * CheckSignatureImport, asks for confirmation, then loads the signature set from m_mailRoot,
 * applies the import and saves it back.
 */
#include "settings/widgets/CInportSign.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/Signatures.h"
#include "frame/UserPrompts.h"

namespace settings {

namespace {

// The outline column shows the text on one line.
QString Outline(const std::string& text) {
    // "\r\n" is replaced before "\n" so a CRLF becomes one space. For example, "a\r\nb" becomes "a
    // b" and not "a\r b".
    QString line = QString::fromStdString(text);
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

} // namespace

CInportSign::CInportSign(std::vector<settings::ForeignSignature> rows, std::filesystem::path mailRoot,
                         frame::UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_rows(std::move(rows)), m_mailRoot(std::move(mailRoot)), m_prompts(prompts) {
    setWindowTitle(QStringLiteral("署名のインポート"));
    setObjectName(QStringLiteral("CInportSign"));
    auto* layout = new QVBoxLayout(this);
    auto* slotLabel = new QLabel(QStringLiteral("挿入場所"));
    m_slot = new QComboBox;
    m_slot->setAccessibleName(QStringLiteral("挿入場所"));
    m_slot->addItems({QStringLiteral("署名１"), QStringLiteral("署名２"), QStringLiteral("署名３")});
    slotLabel->setBuddy(m_slot);
    layout->addWidget(slotLabel);
    layout->addWidget(m_slot);

    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("signatureRows"));
    m_list->setAccessibleName(QStringLiteral("インポートする署名"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(
        {QStringLiteral("選択"), QStringLiteral("既定"), QStringLiteral("名前"), QStringLiteral("署名概略")});
    m_list->header()->resizeSection(0, 50);
    m_list->header()->resizeSection(1, 50);
    m_list->header()->resizeSection(2, 150);
    for (const settings::ForeignSignature& row : m_rows) {
        auto* item = new QTreeWidgetItem({QString(), row.isDefault ? QStringLiteral("○") : QString(),
                                          QString::fromStdString(row.name), Outline(row.text)});
        // Removing the user-checkable flag leaves toggling to OnRowClicked, which keeps the box
        // and the row's checked flag in step.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
        m_list->addTopLevelItem(item);
    }
    layout->addWidget(m_list, 1);

    auto* textLabel = new QLabel(QStringLiteral("署名内容"));
    m_text = new QPlainTextEdit;
    m_text->setReadOnly(true);
    m_text->setAccessibleName(QStringLiteral("署名内容"));
    textLabel->setBuddy(m_text);
    layout->addWidget(textLabel);
    layout->addWidget(m_text);

    auto* buttons = new QDialogButtonBox;
    // The import button starts disabled when no signatures came in. accept still handles an empty
    // list by just closing.
    QPushButton* import = buttons->addButton(QStringLiteral("インポート(&I)"), QDialogButtonBox::AcceptRole);
    import->setAccessibleName(QStringLiteral("インポート"));
    import->setEnabled(!m_rows.empty());
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);

    connect(m_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int column) { OnRowClicked(item, column); });
    connect(m_slot, &QComboBox::activated, this, [this](int slot) { OnSlotChosen(slot); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CInportSign::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CInportSign::reject);
    // Selecting and showing the first row means the text pane and the slot combo always match a
    // row, and OnSlotChosen has a current row to write to.
    if (!m_rows.empty()) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
        ShowRow(0);
    }
}

void CInportSign::ShowRow(int row) {
    // The index must be in range. Callers pass 0 only when rows exist, or an index already checked
    // by indexOfTopLevelItem.
    const settings::ForeignSignature& shown = m_rows[static_cast<size_t>(row)];
    m_text->setPlainText(QString::fromStdString(shown.text));
    // setCurrentIndex does not emit activated, so showing a row never writes its slot back through
    // OnSlotChosen.
    m_slot->setCurrentIndex(shown.slot);
}

void CInportSign::OnRowClicked(QTreeWidgetItem* item, int column) {
    const int row = m_list->indexOfTopLevelItem(item);
    // A negative index means the item is not a top-level row of this list, so the click is
    // ignored.
    if (row < 0)
        return;
    if (column == 0) {
        settings::ForeignSignature& clicked = m_rows[static_cast<size_t>(row)];
        // Unchecking is done directly. Checking goes through CheckSignatureRow, and the box is
        // then set from the row's flag, whatever that call decided.
        if (clicked.checked)
            clicked.checked = false;
        else
            settings::CheckSignatureRow(m_rows, static_cast<size_t>(row));
        item->setCheckState(0, clicked.checked ? Qt::Checked : Qt::Unchecked);
    }
    // A click in any column shows the row's text and slot, not only a click on the check box.
    ShowRow(row);
}

void CInportSign::OnSlotChosen(int slot) {
    // The slot belongs to the tree's current row. With no current row the choice is dropped.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row >= 0)
        m_rows[static_cast<size_t>(row)].slot = slot;
}

void CInportSign::accept() {
    // With nothing to import, OK just closes the dialog and writes no files.
    if (m_rows.empty()) {
        QDialog::accept();
        return;
    }
    const settings::SignatureImportCheck check = settings::CheckSignatureImport(m_rows);
    // These two results stop before the question. Only the third check result, SlotsOverlap, is
    // tested after the user answers OK.
    if (check == settings::SignatureImportCheck::NothingChecked ||
        check == settings::SignatureImportCheck::TooMany) {
        m_prompts.ShowMessage(settings::SignatureImportMessage(check), frame::MessageIcon::Information);
        return;
    }
    // Counts the checked rows for the confirmation message, for example "3
    // 個のチェックされているアイテムをインポートします。".
    int checked = 0;
    for (const settings::ForeignSignature& row : m_rows)
        checked += row.checked ? 1 : 0;
    if (!m_prompts.AskOkCancel(std::to_string(checked) +
                               " 個のチェックされているアイテムをインポートします。"))
        return;
    if (check == settings::SignatureImportCheck::SlotsOverlap) {
        m_prompts.ShowMessage(settings::SignatureImportMessage(check), frame::MessageIcon::Information);
        return;
    }
    common::CSignatureSet set;
    // The current set is read from m_mailRoot, changed in memory by ApplySignatureImport, and
    // saved back. Only a failed save is reported, with a warning, and the dialog then stays open.
    common::LoadSaveSignatures(common::SignatureMode::Load, set, m_mailRoot);
    settings::ApplySignatureImport(m_rows, set);
    if (!common::LoadSaveSignatures(common::SignatureMode::Save, set, m_mailRoot)) {
        m_prompts.ShowMessage(common::kSignatureSaveFailedMessage, frame::MessageIcon::Warning);
        return;
    }
    QDialog::accept();
}

} // namespace settings
