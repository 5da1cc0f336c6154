/*
 * Builds the CSV import dialog and connects its controls to a CsvAddressList, which holds the
 * parsed rows and their ticks. Choosing a file or pressing reload calls LoadCsv, which passes the
 * path, the three column spins and the heading box to the list. When that load succeeds, FillRows
 * rebuilds the tree from the list's rows, copies each row's tick, previews the first row and
 * enables the import button. A click in the tick column toggles the row in the list and then
 * redraws the tick from the list, so the list decides every tick. accept passes the rows, the mark
 * and the send account to ImportCsvRows and keeps the counts it returns.
 */
#include "addressbook/widgets/CInport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common/TextUtil.h"
#include "frame/widgets/Utf8Strings.h"
#include "store/MailState.h"

namespace addressbook {

namespace {

using frame::Q;

// The spin box holds its value within kCsvMinColumn..kCsvMaxColumn, so LoadCsv never receives a
// column outside that range.
QSpinBox* ColumnSpin(int value, const QString& name) {
    auto* spin = new QSpinBox;
    spin->setRange(kCsvMinColumn, kCsvMaxColumn);
    spin->setValue(value);
    spin->setAccessibleName(name);
    return spin;
}

} // namespace

CInport::CInport(CInportSetup setup, QWidget* parent) : QDialog(parent), m_setup(std::move(setup)) {
    setWindowTitle(QStringLiteral("名簿(CSVファイル)のインポート"));
    setObjectName(QStringLiteral("CInport"));
    auto* layout = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    auto* fileLabel = new QLabel(QStringLiteral("CSVファイル"));
    m_path = new QLineEdit;
    m_path->setObjectName(QStringLiteral("csvPath"));
    m_path->setAccessibleName(QStringLiteral("CSVファイル"));
    fileLabel->setBuddy(m_path);
    auto* browse = new QPushButton(QStringLiteral("参照(&R)..."));
    browse->setAccessibleName(QStringLiteral("参照"));
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(m_path, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);

    m_rows = new QTreeWidget;
    m_rows->setObjectName(QStringLiteral("csvRows"));
    m_rows->setAccessibleName(QStringLiteral("インポートする行"));
    m_rows->setRootIsDecorated(false);
    m_rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rows->setHeaderLabels({QString(), QStringLiteral("名前(表示名)"),
                             QStringLiteral("メールアドレス（電子メール アドレス）"),
                             QStringLiteral("宛先名（ニックネーム）")});
    // Column 0 carries only the tick, so it is kept narrow; these widths are in pixels.
    m_rows->header()->resizeSection(0, 20);
    m_rows->header()->resizeSection(1, 150);
    m_rows->header()->resizeSection(2, 200);
    layout->addWidget(m_rows, 1);

    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("csvPreview"));
    m_preview->setAccessibleName(QStringLiteral("選択行の宛先"));
    layout->addWidget(m_preview);

    m_heading = new QCheckBox(QStringLiteral("CSVファイルの先頭行を無効にする(&T)"));
    // Checked from the start, matching the heading flag that the first LoadCsv call passes to the
    // list.
    m_heading->setChecked(true);
    layout->addWidget(m_heading);

    auto* columns = new QGroupBox(QStringLiteral("CSVファイルの抽出カラム(先頭は1)"));
    auto* columnForm = new QHBoxLayout(columns);
    // A default CsvColumns gives the spins the column numbers the list would use without any
    // change.
    const CsvColumns defaults;
    m_nameColumn = ColumnSpin(defaults.name, QStringLiteral("名前"));
    m_addressColumn = ColumnSpin(defaults.address, QStringLiteral("メールアドレス"));
    m_recipientColumn = ColumnSpin(defaults.recipient, QStringLiteral("宛先名"));
    // The labels are narrow UTF-8 literals, hence QString::fromUtf8; each is made the buddy of its
    // spin.
    for (auto [label, spin] : {std::pair{"名前", m_nameColumn}, std::pair{"メールアドレス", m_addressColumn},
                               std::pair{"宛先名", m_recipientColumn}}) {
        auto* text = new QLabel(QString::fromUtf8(label));
        text->setBuddy(spin);
        columnForm->addWidget(text);
        columnForm->addWidget(spin);
    }
    auto* reload = new QPushButton(QStringLiteral("再読み込み(&A)"));
    reload->setAccessibleName(QStringLiteral("再読み込み"));
    columnForm->addWidget(reload);
    layout->addWidget(columns);

    auto* extra = new QGroupBox(QStringLiteral("宛先リストへの付加情報"));
    auto* extraRow = new QHBoxLayout(extra);
    m_markOn = new QCheckBox(QStringLiteral("マーク付加(&M)"));
    m_mark = new QComboBox;
    m_mark->setAccessibleName(QStringLiteral("マーク"));
    // The combo items are the symbols of marks 1 through 8. accept turns the chosen text back into
    // an index with MarkIndexFromSymbol, so the text must stay exactly the symbol.
    for (int mark = 1; mark <= 8; ++mark)
        m_mark->addItem(QString::fromUtf8(store::MarkSymbol(mark).symbol));
    // If ★ is not among the eight symbols, findText gives -1 and no item is current.
    m_mark->setCurrentIndex(m_mark->findText(QStringLiteral("★")));
    m_account = new QComboBox;
    m_account->setAccessibleName(QStringLiteral("送信サーバー選択"));
    for (const std::string& account : m_setup.accounts)
        m_account->addItem(Q(account));
    // findText gives -1 when the default account is not listed; std::max turns that into 0, so the
    // first account is chosen instead.
    m_account->setCurrentIndex(std::max(0, m_account->findText(Q(m_setup.defaultAccount))));
    auto* accountLabel = new QLabel(QStringLiteral("送信サーバー選択"));
    accountLabel->setBuddy(m_account);
    extraRow->addWidget(m_markOn);
    extraRow->addWidget(m_mark);
    extraRow->addWidget(accountLabel);
    extraRow->addWidget(m_account, 1);
    layout->addWidget(extra);

    auto* buttons = new QDialogButtonBox;
    m_import = buttons->addButton(QStringLiteral("インポート(&I)"), QDialogButtonBox::AcceptRole);
    m_import->setAccessibleName(QStringLiteral("インポート"));
    // Stays disabled until FillRows has put at least one row in the tree.
    m_import->setEnabled(false);
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);

    connect(browse, &QPushButton::clicked, this, [this] { ChooseFile(); });
    connect(reload, &QPushButton::clicked, this, [this] { LoadCsv(); });
    // The list's heading rule changes without the file being read again. Only row 0's tick is
    // redrawn from the list, and row 0 becomes current and is scrolled into view; an empty tree
    // has nothing to redraw.
    connect(m_heading, &QCheckBox::toggled, this, [this](bool on) {
        m_list.SetFirstRowIsHeading(on);
        if (m_rows->topLevelItemCount() == 0)
            return;
        ShowRowTick(0);
        m_rows->setCurrentItem(m_rows->topLevelItem(0));
        m_rows->scrollToItem(m_rows->topLevelItem(0));
    });
    connect(m_rows, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int column) { OnRowClicked(item, column); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CInport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CInport::reject);
}

void CInport::ChooseFile() {
    // An unset chooser makes the browse button do nothing, and an empty result leaves the path and
    // the rows unchanged.
    if (!m_setup.chooseFile)
        return;
    const std::string file = m_setup.chooseFile();
    if (file.empty())
        return;
    m_path->setText(Q(file));
    LoadCsv();
}

void CInport::LoadCsv() {
    // The spins are read at each load, so a changed column takes effect only on reload or on
    // choosing a file.
    const CsvColumns columns{m_nameColumn->value(), m_addressColumn->value(), m_recipientColumn->value()};
    // When the list refuses the file, the tree keeps its previous rows; nothing is reported here.
    if (!m_list.LoadCsv(m_path->text().toStdString(), columns, m_heading->isChecked()))
        return;
    FillRows();
}

void CInport::FillRows() {
    // clear deletes the old items, so the tree always matches the latest load, row for row.
    m_rows->clear();
    QList<QTreeWidgetItem*> items;
    for (const CsvAddressRow& row : m_list.rows()) {
        auto* item = new QTreeWidgetItem({QString(), Q(row.name), Q(row.address), Q(row.recipient)});
        // The tick changes by a click in its column only, through the list's own rule.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        items.append(item);
    }
    m_rows->addTopLevelItems(items);
    // Ticks are set once the items are in the tree. Tree index and list index are the same because
    // items are appended in list order.
    for (int row = 0; row < m_rows->topLevelItemCount(); ++row)
        ShowRowTick(row);
    // With no rows, nothing is made current and the preview keeps its earlier text.
    if (items.isEmpty())
        return;
    m_rows->setCurrentItem(items.front());
    m_rows->scrollToItem(items.front());
    ShowPreview(0);
    m_import->setEnabled(true);
}

void CInport::ShowRowTick(int row) {
    QTreeWidgetItem* item = m_rows->topLevelItem(row);
    // Guards an index past the end of either the tree or the list. Setting the check state from
    // code still shows the tick even though the item is not user-checkable.
    if (item && static_cast<size_t>(row) < m_list.rows().size())
        item->setCheckState(0, m_list.rows()[static_cast<size_t>(row)].ticked ? Qt::Checked : Qt::Unchecked);
}

// The preview is "From: " followed by the recipient name and address as FormatDisplayAddress joins
// them; an out-of-range row leaves the old text.
void CInport::ShowPreview(int row) {
    if (row < 0 || static_cast<size_t>(row) >= m_list.rows().size())
        return;
    const CsvAddressRow& shown = m_list.rows()[static_cast<size_t>(row)];
    m_preview->setText(Q("From: " + common::FormatDisplayAddress(shown.recipient, shown.address)));
}

void CInport::OnRowClicked(QTreeWidgetItem* item, int column) {
    // indexOfTopLevelItem gives -1 for an item that is not a top-level row.
    const int row = m_rows->indexOfTopLevelItem(item);
    if (row < 0)
        return;
    // Only a click in the tick column toggles the row, but a click in any column updates the
    // preview.
    if (column == 0) {
        m_list.ToggleRow(static_cast<size_t>(row));
        ShowRowTick(row);
    }
    ShowPreview(row);
}

void CInport::accept() {
    // An empty list closes as rejected, so m_counts is not updated.
    if (m_list.rows().empty()) {
        reject();
        return;
    }
    CsvImportChoice choice;
    // With no accounts, the send account is an empty string.
    choice.sendAccount = m_account->count() > 0 ? m_account->currentText().toStdString() : std::string();
    // Unchecked, choice.mark keeps the default that CsvImportChoice gives it.
    if (m_markOn->isChecked())
        choice.mark = store::MarkIndexFromSymbol(m_mark->currentText().toStdString());
    // The counts are kept so the caller can read them through Counts() after the dialog closes.
    m_counts = ImportCsvRows(m_list.rows(), m_setup.bookFolder, m_setup.defaults, choice, m_setup.onWritten);
    QDialog::accept();
}

} // namespace addressbook
