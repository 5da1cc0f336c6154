/*
 * Builds the settings dialog: a navigation icon list and the OK, Cancel and Help buttons on the
 * left, and a tab bar over a stack of empty holders on the right, one holder per page. The list
 * and the tabs follow each other: a row change sets the tab, and the tab change is where a page is
 * made by its factory on first show, put in its holder, loaded, shown and activated. Made pages
 * stay in m_pages, null until shown, and accept stores only those, in kSetupStoreOrder. Prompts
 * makes message boxes over the dialog only when no prompts were set.
 */
#include "settings/widgets/CSetupDlg.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

#include "common/DataFolder.h"
#include "frame/widgets/CIconListBox.h"
#include "frame/widgets/DialogPrompts.h"
#include "platform/ProgramPath.h"
#include "resources/Icons.h"
#include "settings/widgets/CAutoDel.h"
#include "settings/widgets/CBasic.h"
#include "settings/widgets/CBasic3.h"
#include "settings/widgets/CFormat.h"
#include "settings/widgets/CMailDet.h"
#include "settings/widgets/CSecurity.h"
#include "settings/widgets/CSetBackup.h"
#include "settings/widgets/CSetEditor.h"
#include "settings/widgets/CSetList.h"
#include "settings/widgets/CSetTree.h"
#include "settings/widgets/CSetWebMail.h"
#include "settings/widgets/JunkSetupPages.h"
#include "settings/widgets/MailServerSetupPage.h"
#include "settings/widgets/OptionSetupPage.h"
#include "settings/widgets/PageControls.h"
#include "settings/widgets/SetupPage.h"
#include "store/widgets/SelectionFollow.h"

namespace settings {
namespace {

constexpr int kIconSize = 16;
// The page area and the navigation column beside it.
constexpr int kDialogWidth = 780;
constexpr int kDialogHeight = 580;

// Every caller passes an index below kSetupPageCount; the table's text is UTF-8.
QString PageText(int index) {
    return QString::fromUtf8(SetupPages()[static_cast<size_t>(index)].text);
}

} // namespace

CSetupDlg::CSetupDlg(common::AppSettings& settings, std::filesystem::path dataFolder, int startPage,
                     QWidget* parent)
    : QDialog(parent), m_settings(settings), m_dataFolder(std::move(dataFolder)) {
    setObjectName(QStringLiteral("CSetupDlg"));
    setWindowTitle(QString::fromUtf8("設定"));
    // Set here, but OnHelp reads it only on a click, so a caller may overwrite it after
    // construction.
    helpFolder = platform::GetProgramFolder() / "help";
    // Must run before the OnTabChanged call at the end, which calls the first page's factory.
    MakeDefaultFactories();

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_list = new frame::CIconListBox(this);
    m_list->setObjectName(QStringLiteral("list1003"));
    m_list->setAccessibleName(QString::fromUtf8("設定項目"));
    m_list->setFixedWidth(140);
    // Image 0 is left empty: the list indents the rows that show image 0.
    QList<QPixmap> images{QPixmap()};
    for (const SetupPageInfo& info : SetupPages())
        images.append(resources::Pixmap(info.icon, kIconSize));
    m_list->SetImageList(images);
    // Row i shows image i + 1, the icon of page i, because image 0 is the empty one.
    for (int i = 0; i < kSetupPageCount; ++i)
        m_list->InsertItem(i, PageText(i), i + 1);
    left->addWidget(m_list, 1);
    m_ok = MakeButton(QStringLiteral("OK"), "button1", this);
    m_ok->setDefault(true);
    m_cancel = MakeButton(QString::fromUtf8("キャンセル"), "button2", this);
    m_help = MakeButton(QString::fromUtf8("ヘルプ"), "button1053", this);
    m_ok->setMinimumHeight(50);
    for (QPushButton* button : {m_ok, m_cancel, m_help}) {
        button->setFixedWidth(140);
        left->addWidget(button);
    }
    layout->addLayout(left);

    // The sheet: one row of tabs over the pages, which are made when first shown.
    auto* sheet = new QVBoxLayout;
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("sheetTabs"));
    m_tabs->setAccessibleName(QString::fromUtf8("設定ページ"));
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);
    m_stack = new QStackedWidget(this);
    // Every page gets its holder now, so row i, tab i and stack index i name the same page even
    // though the page itself is made later by EnsurePage.
    for (int i = 0; i < kSetupPageCount; ++i) {
        m_tabs->addTab(PageText(i));
        auto* holder = new QWidget(m_stack);
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        m_holders[static_cast<size_t>(i)] = holder;
        m_stack->addWidget(holder);
    }
    sheet->addWidget(m_tabs);
    sheet->addWidget(m_stack, 1);
    layout->addLayout(sheet, 1);

    // A row a screen reader selects becomes the current one, as a clicked row does.
    new store::SelectionFollow(m_list);
    // A row change sets the tab, whose change signal then makes and shows the page.
    connect(m_list, &QListWidget::currentRowChanged, this, &CSetupDlg::OnNavigationSelChange);
    connect(m_tabs, &QTabBar::currentChanged, this, &CSetupDlg::OnTabChanged);
    connect(m_ok, &QPushButton::clicked, this, &CSetupDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CSetupDlg::reject);
    connect(m_help, &QPushButton::clicked, this, &CSetupDlg::OnHelp);

    resize(kDialogWidth, kDialogHeight);
    // A start page outside the pages becomes the first one.
    const int first = ClampSetupPage(startPage);
    {
        // After the first addTab the tab bar is already at 0, so setting 0 would emit nothing;
        // signals are blocked here and OnTabChanged is called by hand, which makes the start page
        // whatever its index is.
        const QSignalBlocker blockTabs(m_tabs);
        m_tabs->setCurrentIndex(first);
    }
    OnTabChanged(first);
}

CSetupDlg::~CSetupDlg() = default;

// Each factory captures this and reads m_settings and m_dataFolder only when called, at first
// show. The tree and list pages get a callable that asks Prompts() each time, so prompts set after
// construction still reach them.
void CSetupDlg::MakeDefaultFactories() {
    m_factories[kPageMailServer] = [this](QWidget* parent) {
        return new MailServerSetupPage(m_settings, common::MailRoot(m_dataFolder), parent);
    };
    m_factories[kPageReceive] = [this](QWidget* parent) {
        return new CBasic(m_settings, m_dataFolder, parent);
    };
    m_factories[kPageDisplay] = [this](QWidget* parent) {
        return new CBasic3(m_settings, m_dataFolder, parent);
    };
    m_factories[kPageEditor] = [this](QWidget* parent) {
        return new CSetEditor(m_settings, m_dataFolder, parent);
    };
    m_factories[kPageOperation] = [this](QWidget* parent) {
        return new CMailDet(m_settings, m_dataFolder, parent);
    };
    m_factories[kPageMaintenance] = [this](QWidget* parent) {
        return new CAutoDel(m_settings, m_dataFolder, parent);
    };
    m_factories[kPageSecurity] = [this](QWidget* parent) {
        return new CSecurity(m_settings, m_dataFolder, parent);
    };
    m_factories[kPageBackup] = [this](QWidget* parent) {
        return new CSetBackup(m_settings, m_dataFolder, parent);
    };
    m_factories[kPageWebMail] = [this](QWidget* parent) {
        return new CSetWebMail(m_settings, m_dataFolder, parent);
    };
    m_factories[kPageTreeItems] = [this](QWidget* parent) {
        return new CSetTree(
            m_settings, [this]() -> frame::UserPrompts& { return Prompts(); }, parent);
    };
    m_factories[kPageListItems] = [this](QWidget* parent) {
        return new CSetList(
            m_settings, [this]() -> frame::UserPrompts& { return Prompts(); }, parent);
    };
    m_factories[kPageSignatures] = [this](QWidget* parent) {
        return new CFormat(m_settings, common::MailRoot(m_dataFolder), parent);
    };
    m_factories[kPageJunk] = [this](QWidget* parent) {
        return new JunkRulesSetupPage(m_settings.spamRules, parent);
    };
    m_factories[kPageJunkExemptions] = [this](QWidget* parent) {
        return new JunkExemptionsSetupPage(m_settings.spamExemptions, parent);
    };
}

// Set prompts win on every call; otherwise one DialogPrompts parented on the dialog is made at
// first need and then reused.
frame::UserPrompts& CSetupDlg::Prompts() {
    if (prompts)
        return *prompts;
    if (!m_ownPrompts)
        m_ownPrompts = std::make_unique<frame::DialogPrompts>(this);
    return *m_ownPrompts;
}

// Ignored for an index out of range or a page already made, since that page would stay as it is; a
// factory set in time is the one EnsurePage calls.
void CSetupDlg::SetPageFactory(int index, PageFactory factory) {
    if (index < 0 || index >= kSetupPageCount || m_pages[static_cast<size_t>(index)])
        return;
    m_factories[static_cast<size_t>(index)] = std::move(factory);
}

// The tab index and the list row agree, because each change of one sets the other.
int CSetupDlg::currentPage() const {
    return m_tabs->currentIndex();
}

SetupPage* CSetupDlg::page(int index) const {
    if (index < 0 || index >= kSetupPageCount)
        return nullptr;
    return m_pages[static_cast<size_t>(index)];
}

void CSetupDlg::ShowPage(int index) {
    m_list->setCurrentRow(index);
}

// The index must be within the pages; OnTabChanged checks that before calling. Load runs only when
// the page is made, so going back to a page keeps its unsaved edits.
SetupPage* CSetupDlg::EnsurePage(int index) {
    const auto n = static_cast<size_t>(index);
    if (!m_pages[n]) {
        m_pages[n] = m_factories[n](m_holders[n]);
        // An option page's refusal is told through the prompts, as the other pages' messages are.
        if (auto* option = qobject_cast<OptionSetupPage*>(m_pages[n])) {
            option->showMessage = [this](const QString& text) {
                Prompts().ShowMessage(text.toStdString(), frame::MessageIcon::Warning);
            };
        }
        // The page joins its holder's layout before Load, so it already has its place when it
        // loads.
        m_holders[n]->layout()->addWidget(m_pages[n]);
        m_pages[n]->Load();
    }
    return m_pages[n];
}

// The list reports -1 when no row is current; that and any other row outside the pages are
// ignored.
void CSetupDlg::OnNavigationSelChange(int row) {
    if (row < 0 || row >= kSetupPageCount)
        return;
    m_tabs->setCurrentIndex(row);
}

// The page is made and put in its holder before the stack shows it; the list is brought in step
// for a click on a tab, and OnSetActive runs last, on the page now visible.
void CSetupDlg::OnTabChanged(int index) {
    if (index < 0 || index >= kSetupPageCount)
        return;
    SetupPage* shown = EnsurePage(index);
    m_stack->setCurrentIndex(index);
    SyncNavigationList(index);
    shown->OnSetActive();
}

// The early return and the blocker keep the row change from going back through
// OnNavigationSelChange into the tabs.
void CSetupDlg::SyncNavigationList(int index) {
    if (m_list->currentRow() == index)
        return;
    const QSignalBlocker block(m_list);
    m_list->setCurrentRow(index);
}

// Store's result is ignored, so a refusing page does not hold the dialog open; pages never shown
// are skipped and leave their settings untouched.
void CSetupDlg::accept() {
    for (int index : kSetupStoreOrder) {
        if (SetupPage* shown = m_pages[static_cast<size_t>(index)])
            shown->Store();
    }
    QDialog::accept();
}

// The help page follows the list's current row, and an empty page name opens nothing. The frame
// page is written as helpf.htm in the data folder's work path and opened as a local file URL; a
// failed write opens nothing either.
void CSetupDlg::OnHelp() {
    const std::string page = SetupHelpPage(m_list->currentRow());
    if (page.empty())
        return;
    const std::filesystem::path file = common::GetWorkTempPath(m_dataFolder, "helpf.htm");
    if (!WriteSetupHelpFrame(file, helpFolder, page))
        return;
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
    if (openHelp)
        openHelp(url);
    else
        QDesktopServices::openUrl(url);
}

} // namespace settings
