/*
 * Builds the list-item page: one tab per list kind, each backed by an ItemRowsList on a stack at
 * the same index, plus a line saying which lists the tab applies to. Load refills every list from
 * settings.displayItems and opens the remembered tab. Store writes every list back. The reset
 * buttons ask first, rewrite the tables in the settings at once and reload the affected lists. The
 * tab in use is saved to lastCondition when the page is destroyed.
 */
#include "settings/widgets/CSetList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

#include "frame/UserPrompts.h"
#include "frame/widgets/AccessibleNames.h"
#include "resources/Icons.h"
#include "settings/widgets/PageControls.h"

namespace settings {
namespace {

// One tab's caption, icon name, and the text shown under the tab naming the lists it applies to.
struct TabInfo {
    const char* caption;
    const char* icon;
    const char* appliesTo;
};

// In the order of the catalogue's column tables.
constexpr TabInfo kTabs[CSetList::kTabCount] = {
    {"受信ﾘｽﾄ", "tree-folder", "受信リスト、メールフォルダ、バックアップに適用されます"},
    {"ごみ箱", "tree-trash", "ごみ箱、迷惑メールに適用されます"},
    {"宛先ﾘｽﾄ", "tree-addresses", "宛先リストに適用されます"},
    {"下書き", "tree-drafts", "下書き、送信済み、未送信リストに適用されます"},
};

// Questions shown before the reset buttons change anything. Cancel leaves the tables untouched.
constexpr const char* kResetTabQuestion = "このタブの設定を初期状態に戻しますがいいですか？";
constexpr const char* kResetAllQuestion = "すべての設定を初期状態に戻しますがいいですか？";

} // namespace

CSetList::CSetList(common::AppSettings& settings, PromptsSource prompts, QWidget* parent)
    : ItemRowsPage(settings, std::move(prompts), parent) {
    setObjectName(QStringLiteral("CSetList"));
    setWindowTitle(QString::fromUtf8("リスト表示項目"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tab1002"));
    m_tabs->setAccessibleName(QString::fromUtf8("リストの種類"));
    m_stack = new QStackedWidget(this);
    // Tab index, stack index and table index all match. Each list is named list1003 plus the tab,
    // so tab 2 is list1005.
    for (int tab = 0; tab < kTabCount; ++tab) {
        const TabInfo& info = kTabs[tab];
        m_tabs->addTab(resources::Icon(info.icon), QString::fromUtf8(info.caption));
        auto* list =
            new ItemRowsList(settings.displayItems, tab,
                             QString::fromUtf8(info.caption) + QString::fromUtf8("の表示項目"), this);
        list->setObjectName(QStringLiteral("list%1").arg(1003 + tab));
        m_lists[static_cast<size_t>(tab)] = list;
        m_stack->addWidget(list);
        ConnectList(list);
    }
    m_appliesTo = new QLabel(this);
    m_appliesTo->setObjectName(QStringLiteral("text1236"));
    layout->addWidget(m_tabs);
    layout->addWidget(m_appliesTo);
    layout->addWidget(m_stack, 1);
    AddRowControls(layout, true);
    m_note->setText(QString::fromUtf8("表示項目を変更するとメールリストの再構築が行なわれます"));
    frame::NameAfterLabel(m_note);

    auto* resets = new QHBoxLayout;
    QPushButton* reset = MakeButton(QString::fromUtf8("初期値に戻す(&I)"), "button1027", this);
    QPushButton* resetAll = MakeButton(QString::fromUtf8("全てを初期値(&A)"), "button1029", this);
    resets->addWidget(reset);
    resets->addWidget(resetAll);
    resets->addStretch();
    layout->addLayout(resets);
    connect(reset, &QPushButton::clicked, this, &CSetList::OnReset);
    connect(resetAll, &QPushButton::clicked, this, &CSetList::OnResetAll);
    connect(m_tabs, &QTabBar::currentChanged, this, &CSetList::ShowTab);
}

CSetList::~CSetList() {
    // Runs however the dialog closed, so the tab shown is remembered even on Cancel.
    m_settings.lastCondition[kRememberedTabSlot] = m_tabs->currentIndex();
}

void CSetList::Load() {
    // Every tab reloads its rows from the settings' tables and refills its view.
    for (ItemRowsList* list : m_lists) {
        list->rows().Load(m_settings.displayItems);
        list->Refill({});
    }
    int tab = m_settings.lastCondition[kRememberedTabSlot];
    // A stored tab outside 0 to 3, such as -1 or 9, opens the first tab.
    if (tab < 0 || tab >= kTabCount)
        tab = 0;
    // Setting the index that is already current emits no currentChanged, so ShowTab is called
    // directly. Otherwise the signal calls it.
    if (m_tabs->currentIndex() == tab)
        ShowTab(tab);
    else
        m_tabs->setCurrentIndex(tab);
}

bool CSetList::Store() {
    for (ItemRowsList* list : m_lists)
        list->rows().Store(m_settings.displayItems);
    return true;
}

ItemRowsList* CSetList::currentList() const {
    // currentIndex is -1 when no tab is current, and is clamped to 0 so at() stays in range.
    return m_lists.at(static_cast<size_t>(std::max(m_tabs->currentIndex(), 0)));
}

void CSetList::ShowTab(int tab) {
    if (tab < 0 || tab >= kTabCount)
        return;
    m_stack->setCurrentIndex(tab);
    m_appliesTo->setText(QString::fromUtf8(kTabs[tab].appliesTo));
    frame::NameAfterLabel(m_appliesTo);
    ClearRowDetails();
    // The width setting is hidden on the drafts tab and shown on the others.
    SetWidthShown(tab != common::kDraftsTable);
}

void CSetList::OnReset() {
    if (!m_prompts().AskOkCancel(kResetTabQuestion))
        return;
    const int tab = m_tabs->currentIndex();
    // Only the shown tab's table is reset and reloaded. The other tabs keep their unsaved edits.
    common::ResetDisplayTable(m_settings.displayItems, tab);
    ItemRowsList* list = m_lists.at(static_cast<size_t>(tab));
    list->rows().Load(m_settings.displayItems);
    list->Refill({});
}

void CSetList::OnResetAll() {
    if (!m_prompts().AskOkCancel(kResetAllQuestion))
        return;
    // Every table is reset and every list reloaded, so all edits since the last load are dropped.
    for (int tab = 0; tab < kTabCount; ++tab) {
        common::ResetDisplayTable(m_settings.displayItems, tab);
        ItemRowsList* list = m_lists.at(static_cast<size_t>(tab));
        list->rows().Load(m_settings.displayItems);
        list->Refill({});
    }
}

} // namespace settings
