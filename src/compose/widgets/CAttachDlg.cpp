/*
 * Builds a dialog around a two-column list: the visible first column holds the file name and icon,
 * and the hidden second column holds the cleaned full path. The constructor fills the list from
 * the split path list; Begin, in mode 1, runs the add chooser at once. Adding, deleting and
 * opening go through the given UserPrompts for choosers, questions and messages. The attachment
 * rules decide which paths are refused, what a deletion removes and selects, and which files need
 * a question before opening. accept reads the hidden column back, in row order, into the joined
 * path list.
 */
#include "compose/widgets/CAttachDlg.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "compose/AttachmentRules.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/AccessibleNames.h"
#include "resources/Icons.h"

namespace compose {

namespace {

// Buttons are not auto-default, so Enter presses only the OK button the constructor makes default.
QPushButton* MakeButton(const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setAccessibleName(frame::AccessibleCaption(caption));
    button->setAutoDefault(false);
    return button;
}

} // namespace

CAttachDlg::CAttachDlg(const std::string& pathList, int mode, frame::UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_pathList(pathList), m_mode(mode), m_prompts(prompts) {
    setWindowTitle(QStringLiteral("添付ﾌｧｲﾙ(ﾀﾞﾌﾞﾙｸﾘｯｸで内容を確認できます)"));
    setAccessibleName(windowTitle());
    m_list = new QTreeWidget;
    m_list->setAccessibleName(QStringLiteral("添付ファイル"));
    m_list->setColumnCount(2);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setColumnHidden(1, true); // the full path
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The lambda ignores the clicked item; OpenSelected works from the current selection.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelected(); });

    auto* ok = MakeButton(QStringLiteral("OK(&O)"));
    auto* cancel = MakeButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"));
    m_add = MakeButton(QStringLiteral("追加(&A)..."));
    m_delete = MakeButton(QStringLiteral("削除(&D)"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAttachDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CAttachDlg::reject);
    // Whether Shift is held is read at the moment of the click: held picks a whole folder,
    // otherwise files.
    connect(m_add, &QPushButton::clicked, this, [this] { OnAddFiles(m_prompts.IsShiftHeld()); });
    connect(m_delete, &QPushButton::clicked, this, &CAttachDlg::OnDelete);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_list);
    column->addLayout(buttons);
    resize(420, 260);

    // The incoming list goes through AddItem too, so a refused path in it is announced and
    // dropped, and every stored path is cleaned.
    for (const std::string& path : SplitAttachmentList(pathList))
        AddItem(QString::fromStdString(path));
    UpdateButtons();
}

// Modes other than 1 succeed without a chooser; in mode 1 a cancelled chooser returns false for
// the caller to cancel the dialog.
bool CAttachDlg::Begin() {
    if (m_mode != 1)
        return true;
    return OnAddFiles(m_prompts.IsShiftHeld());
}

void CAttachDlg::AddItem(const QString& path) {
    // A refused path is shown on its own line under the message and is not listed.
    if (IsRefusedAttachmentPath(path.toStdString())) {
        Tell(QString::fromUtf8(kRefusedAttachmentMessage) + QStringLiteral("\n") + path);
        return;
    }
    const QString stored = QString::fromStdString(CleanAttachmentPath(path.toStdString()));
    const QFileInfo info(stored);
    // A missing file gets no system icon; it, and any file whose icon comes back null, shows the
    // application's icon instead.
    QIcon icon = info.exists() ? QFileIconProvider().icon(info) : QIcon();
    if (icon.isNull())
        icon = resources::Icon("app");
    auto* item = new QTreeWidgetItem({info.fileName(), stored});
    item->setIcon(0, icon);
    m_list->addTopLevelItem(item);
}

bool CAttachDlg::OnAddFiles(bool folder) {
    if (folder) {
        const std::string chosen = m_prompts.ChooseFolder("添付ファイルがあるフォルダを指定する");
        if (chosen.empty())
            return false;
        const QDir dir(QString::fromStdString(chosen));
        // Only the folder's plain files are added, hidden ones included, in name order; subfolders
        // are not entered. An empty folder still returns true.
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
            AddItem(file.absoluteFilePath());
    } else {
        const std::vector<std::string> files =
            m_prompts.ChooseFilesToOpen("メールへの添付ファイルの選択", "all files(*.*) (*)");
        if (files.empty())
            return false;
        for (const std::string& file : files)
            AddItem(QString::fromStdString(file));
    }
    UpdateButtons();
    return true;
}

void CAttachDlg::UpdateButtons() {
    // The enabled state of both buttons depends only on the row count, as AttachButtonStates
    // decides it.
    const AttachButtons states = AttachButtonStates(m_list->topLevelItemCount());
    m_add->setEnabled(states.add);
    m_delete->setEnabled(states.remove);
}

void CAttachDlg::Tell(const QString& text) {
    m_prompts.ShowMessage(text.toStdString(), frame::MessageIcon::Question);
}

void CAttachDlg::OnDelete() {
    // The selected rows' indexes go to PlanAttachDeletion, which answers with the rows to remove,
    // or a request to select first, and the row to select afterwards.
    std::vector<int> selected;
    for (QTreeWidgetItem* item : m_list->selectedItems())
        selected.push_back(m_list->indexOfTopLevelItem(item));
    const AttachDeletion plan = PlanAttachDeletion(m_list->topLevelItemCount(), selected);
    if (plan.askToSelect) {
        Tell(QString::fromUtf8(kSelectToDeleteMessage));
        return;
    }
    // Rows are removed in the order the plan lists them, each index read against the list as it
    // stands after the earlier removals; takeTopLevelItem detaches the item and delete frees it.
    for (int row : plan.rows)
        delete m_list->takeTopLevelItem(row);
    m_list->clearSelection();
    // A negative plan.select leaves nothing selected.
    if (plan.select >= 0) {
        QTreeWidgetItem* item = m_list->topLevelItem(plan.select);
        item->setSelected(true);
        m_list->setCurrentItem(item);
    }
    UpdateButtons();
}

void CAttachDlg::OpenSelected() {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const QString path = selected.front()->text(1);
    // A file that would run opens only after an explicit OK; Cancel is the default answer.
    if (IsRunnableAttachment(path.toStdString())) {
        frame::Question question;
        question.text = QString::fromUtf8(kRunnableAttachmentQuestion).arg(path).toStdString();
        question.cancelIsDefault = true;
        if (m_prompts.Ask(question) != frame::QuestionAnswer::Ok)
            return;
    }
    // A file that no longer exists is not handed to the desktop; that case and a failed open give
    // the same message.
    const bool opened = QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!opened)
        Tell(QString::fromUtf8(kCannotOpenAttachmentMessage));
}

QStringList CAttachDlg::ListedPaths() const {
    QStringList paths;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        paths << m_list->topLevelItem(row)->text(1);
    return paths;
}

// The path list is rewritten only on OK; a rejected dialog keeps the list it was given.
void CAttachDlg::accept() {
    std::vector<std::string> paths;
    for (const QString& path : ListedPaths())
        paths.push_back(path.toStdString());
    m_pathList = JoinAttachmentList(paths);
    QDialog::accept();
}

} // namespace compose
