/*
 * Builds the attachments dialog from a Setup and forwards its actions to the reading logic. Each
 * list row stores its file's full path under Qt::UserRole. A drag turns the chosen rows into file
 * URLs, and the buttons pass the chosen row numbers, in row order, together with Setup.files to
 * OpenAttachment, SaveAttachments or ImportVcardAttachments. Every action that needs Setup.prompts
 * does nothing while it is null. Saving or importing closes the dialog as accepted only when the
 * logic reports success.
 */
#include "reading/widgets/CSaveAttf.h"

#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/Utf8Strings.h"
#include "reading/AttachmentSaving.h"

namespace reading {

namespace {

using frame::Q;

// The object name gives a fixed name to find the button by, whatever the caption; the accessible
// name is derived from the caption by frame::AccessibleCaption.
QPushButton* MakeButton(const QString& caption, const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAccessibleName(frame::AccessibleCaption(caption));
    return button;
}

// A static hint whose accessible naming is left to frame::NameAfterLabel.
QLabel* MakeHint(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    frame::NameAfterLabel(label);
    return label;
}

} // namespace

QStringList AttachmentList::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

// Each URL comes from the full path in Qt::UserRole, not from the shown file name, so the
// receiving program gets the real file; the returned QMimeData is handed to the QDrag in
// startDrag.
QMimeData* AttachmentList::mimeData(const QList<QListWidgetItem*>& items) const {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QListWidgetItem* item : items)
        urls.append(QUrl::fromLocalFile(item->data(Qt::UserRole).toString()));
    data->setUrls(urls);
    return data;
}

// With no selection no drag starts, and every drag offers and defaults to copying only, whatever
// actions the view passes in; exec blocks until the drop ends.
void AttachmentList::startDrag(Qt::DropActions) {
    const QList<QListWidgetItem*> items = selectedItems();
    if (items.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData(items));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

CSaveAttf::CSaveAttf(Setup setup, QWidget* parent) : QDialog(parent), m_setup(std::move(setup)) {
    setWindowTitle(QStringLiteral("添付ファイルの保存"));
    setObjectName(QStringLiteral("CSaveAttf"));
    m_list = new AttachmentList(this);
    m_list->setObjectName(QStringLiteral("attachments"));
    m_list->setAccessibleName(QStringLiteral("添付ファイル"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setDefaultDropAction(Qt::CopyAction);
    // One provider serves all rows; each icon follows the file's type as the platform reports it.
    QFileIconProvider icons;
    // Row i is built from Setup.files[i], which is what lets SelectedRows' row numbers index
    // Setup.files directly.
    for (const std::string& file : m_setup.files) {
        const QFileInfo info(Q(file));
        auto* item = new QListWidgetItem(icons.icon(info), info.fileName(), m_list);
        item->setData(Qt::UserRole, Q(file));
        item->setToolTip(Q(file));
    }
    // A single attachment is pre-selected, so Open or Save act on it without a click first.
    if (m_setup.files.size() == 1)
        m_list->item(0)->setSelected(true);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CSaveAttf::OnOpenAttachment);

    auto* open = MakeButton(QStringLiteral("開く(&O)"), "open", this);
    auto* save = MakeButton(QStringLiteral("保存(&S)"), "save", this);
    auto* all = MakeButton(QStringLiteral("全て選択(&A)"), "selectAll", this);
    auto* browse = MakeButton(QStringLiteral("参照(&R)..."), "browse", this);
    m_import = MakeButton(QStringLiteral("vCardを宛先リストにインポートする(&V)"), "importVcards", this);
    save->setDefault(true);
    connect(open, &QPushButton::clicked, this, &CSaveAttf::OnOpenAttachment);
    connect(save, &QPushButton::clicked, this, &CSaveAttf::OnOK);
    connect(all, &QPushButton::clicked, this, &CSaveAttf::OnSelectAll);
    connect(browse, &QPushButton::clicked, this, &CSaveAttf::OnBrowseFolder);
    connect(m_import, &QPushButton::clicked, this, &CSaveAttf::OnImportVcards);
    // The vCard import button is shown only when HasVcardAttachment finds a vCard among the files.
    m_import->setVisible(reading::HasVcardAttachment(m_setup.files));

    m_target = new QLineEdit(Q(m_setup.targetFolder), this);
    m_target->setObjectName(QStringLiteral("targetFolder"));
    auto* targetLabel = new QLabel(QStringLiteral("保存場所"), this);
    targetLabel->setBuddy(m_target);
    frame::NameAfterLabel(targetLabel);

    auto* layout = new QGridLayout(this);
    layout->addWidget(MakeHint(QStringLiteral("ダブルクリックでも開けます"), this), 0, 0);
    // The list spans grid rows 1 to 4 of column 0, beside the open, save and select-all buttons
    // and the drag hint in column 1.
    layout->addWidget(m_list, 1, 0, 4, 1);
    layout->addWidget(open, 1, 1);
    layout->addWidget(save, 2, 1);
    layout->addWidget(all, 3, 1);
    layout->addWidget(MakeHint(QStringLiteral("リスト内から\nドラッグ＆ドロップできます"), this), 4, 1);
    layout->addWidget(targetLabel, 5, 0, 1, 2);
    layout->addWidget(m_target, 6, 0);
    layout->addWidget(browse, 6, 1);
    layout->addWidget(m_import, 7, 0, 1, 2);
    // Focus starts on Open, while Save remains the dialog's default button.
    open->setFocus();
}

// Collects the selected row numbers in ascending order; the result is empty when nothing is
// chosen.
std::vector<int> CSaveAttf::SelectedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected())
            rows.push_back(row);
    }
    return rows;
}

// Only the first selected file is opened, even when several are chosen; a double-click also lands
// here and acts on the selection at that moment.
void CSaveAttf::OnOpenAttachment() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || !m_setup.prompts)
        return;
    reading::OpenAttachment(m_setup.files[rows.front()], *m_setup.prompts, m_setup.openFile);
}

// When SaveAttachments returns false the dialog stays open, with the selection and the folder text
// unchanged.
void CSaveAttf::OnOK() {
    if (m_setup.prompts && reading::SaveAttachments(m_setup.files, SelectedRows(),
                                                    m_target->text().toStdString(), *m_setup.prompts))
        accept();
}

void CSaveAttf::OnSelectAll() {
    m_list->selectAll();
}

// An empty answer from ChooseFolder leaves the target folder text as it was.
void CSaveAttf::OnBrowseFolder() {
    if (!m_setup.prompts)
        return;
    const std::string folder = m_setup.prompts->ChooseFolder("添付ファイルを存するフォルダを指定する");
    if (!folder.empty())
        m_target->setText(Q(folder));
}

// Imports the chosen rows' vCards into bookFolder under sendAccount, and closes the dialog only
// when the import reports success.
void CSaveAttf::OnImportVcards() {
    if (m_setup.prompts && reading::ImportVcardAttachments(m_setup.files, SelectedRows(), m_setup.bookFolder,
                                                           m_setup.sendAccount, *m_setup.prompts))
        accept();
}

} // namespace reading
