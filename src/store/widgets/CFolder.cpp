#include "store/widgets/CFolder.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <map>

#include "frame/UserPrompts.h"
#include "frame/widgets/DialogLook.h"
#include "resources/Icons.h"

namespace store {

namespace {

constexpr int kPathRole = Qt::UserRole;

const char* TargetIconName(int icon) {
    switch (icon) {
    case kTargetIconAccount:
        return "server";
    case kTargetIconOutside:
        return "tree-outside";
    case kTargetIconOutsideStartDrive:
        return "tree-outside-start";
    default:
        return "tree-folder";
    }
}

QTreeWidget* MakeList(const char* name, const QString& accessibleName, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setAccessibleName(accessibleName);
    list->setColumnCount(1);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    return list;
}

QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

CFolder::CFolder(frame::UserPrompts& prompts, const std::vector<CopySourceRow>& sources,
                 const std::vector<CopyTargetRow>& targets, const std::string& sourceName, int colorStyle,
                 QWidget* parent)
    : QDialog(parent), m_prompts(prompts),
      m_sources(MakeList("sourceList", QStringLiteral("対象ファイル"), this)),
      m_targets(MakeList("targetList", QStringLiteral("フォルダを選択してください"), this)),
      m_moveButton(new QRadioButton(QStringLiteral("移動する(&M)"), this)),
      m_copyButton(new QRadioButton(QStringLiteral("コピーする(&C)"), this)),
      m_okButton(new QPushButton(QStringLiteral(">>>>>>実行(&G)>>>>>"), this)) {
    setObjectName("copyToFolderDialog");
    setWindowTitle(QStringLiteral("フォルダへのコピー"));
    frame::ApplyDialogColors(this, colorStyle);

    m_sources->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QIcon mailIcon = resources::Icon("new-mail");
    for (const CopySourceRow& source : sources) {
        auto* item =
            new QTreeWidgetItem(m_sources, {QString::fromStdString(CopySourceRowText(source.subject))});
        item->setData(0, kPathRole, QString::fromStdString(source.path));
        item->setIcon(0, mailIcon);
    }
    m_sources->selectAll();

    // A folder shows below the nearest folder its directory lies in, as in the folder tree.
    m_targets->setSelectionMode(QAbstractItemView::SingleSelection);
    m_targets->setRootIsDecorated(true);
    std::map<std::filesystem::path, QTreeWidgetItem*> shown;
    for (const CopyTargetRow& target : targets) {
        const std::filesystem::path path(target.path);
        QTreeWidgetItem* parent = nullptr;
        for (std::filesystem::path above = path.parent_path(); !parent && above != above.parent_path();
             above = above.parent_path())
            if (auto found = shown.find(above); found != shown.end())
                parent = found->second;
        const QStringList text{QString::fromStdString(target.text)};
        auto* item = parent ? new QTreeWidgetItem(parent, text) : new QTreeWidgetItem(m_targets, text);
        item->setData(0, kPathRole, QString::fromStdString(target.path));
        item->setIcon(0, resources::Icon(TargetIconName(target.icon)));
        shown.emplace(path, item);
    }
    m_targets->expandAll();

    m_moveButton->setObjectName("moveButton");
    m_moveButton->setAccessibleName(QStringLiteral("移動する"));
    m_copyButton->setObjectName("copyButton");
    m_copyButton->setAccessibleName(QStringLiteral("コピーする"));
    m_moveButton->setChecked(true);
    m_okButton->setObjectName("okButton");
    m_okButton->setAccessibleName(QStringLiteral("実行"));
    connect(m_okButton, &QPushButton::clicked, this, &CFolder::accept);

    QLabel* count =
        MakeLabel(QStringLiteral("%1 件のｱｲﾃﾑが選択されています").arg(m_sources->topLevelItemCount()),
                  "countLabel", this);
    QLabel* from = MakeLabel(QString::fromStdString(sourceName), "sourceName", this);
    from->setAccessibleName(QStringLiteral("コピー元フォルダ"));
    QLabel* pick = MakeLabel(QStringLiteral("ﾌｫﾙﾀﾞを選択してください"), "pickLabel", this);
    QLabel* hint = MakeLabel(QStringLiteral("ﾂﾘｰﾋﾞｭｰのｱｲｺﾝに直接ﾄﾞﾗｯｸﾞ&ﾄﾞﾛｯﾌﾟもできます"), "dropHint", this);

    auto* modes = new QHBoxLayout;
    modes->addWidget(m_moveButton);
    modes->addWidget(m_copyButton);
    modes->addStretch();
    modes->addWidget(m_okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(from);
    layout->addWidget(count);
    layout->addWidget(m_sources, 1);
    layout->addWidget(pick);
    layout->addWidget(m_targets, 2);
    layout->addLayout(modes);
    layout->addWidget(hint);

    if (m_targets->topLevelItemCount() > 0)
        m_okButton->setFocus();
    else
        m_okButton->setEnabled(false);
}

void CFolder::AskForRestoreTarget() {
    setWindowTitle(QStringLiteral("ごみ箱から戻す"));
    if (auto* from = findChild<QLabel*>("sourceName"))
        from->setText(QStringLiteral("元のフォルダはありません"));
    if (auto* pick = findChild<QLabel*>("pickLabel"))
        pick->setText(QStringLiteral("戻し先のフォルダを選択してください"));
    if (auto* hint = findChild<QLabel*>("dropHint"))
        hint->hide();
    m_moveButton->setChecked(true);
    m_moveButton->hide();
    m_copyButton->hide();
    m_okButton->setText(QStringLiteral("戻す(&R)"));
    m_okButton->setAccessibleName(QStringLiteral("戻す"));
}

void CFolder::accept() {
    const QList<QTreeWidgetItem*> chosen = m_targets->selectedItems();
    const std::string target =
        chosen.isEmpty() ? std::string() : chosen.first()->data(0, kPathRole).toString().toStdString();
    const std::string firstSource =
        m_sources->topLevelItemCount() > 0
            ? m_sources->topLevelItem(0)->data(0, kPathRole).toString().toStdString()
            : std::string();
    if (std::optional<std::string> problem = CheckCopyTarget(target, firstSource)) {
        m_prompts.ShowMessage(*problem, frame::MessageIcon::Warning);
        return;
    }
    m_targetPath = target;
    m_copies = m_copyButton->isChecked();
    QDialog::accept();
}

} // namespace store
