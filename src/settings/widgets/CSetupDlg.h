#pragma once
// The settings dialog: the navigation list of the fourteen pages on the left, the sheet with the
// page on the right. A page is made the first time it is shown; OK stores the pages that were
// shown, in a fixed order, Cancel stores nothing. The pages write straight into the settings
// objects they are given; the main window snapshots and restores around the dialog.

#include <QDialog>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "common/AppSettings.h"
#include "settings/SetupPageTable.h"

class QPushButton;
class QStackedWidget;
class QTabBar;
class QUrl;

namespace frame {
class CIconListBox;
class DialogPrompts;
} // namespace frame
namespace frame {
class UserPrompts;
} // namespace frame

namespace settings {

class SetupPage;

class CSetupDlg : public QDialog {
    Q_OBJECT
public:
    // Opens at `startPage`; an index outside the pages opens the first.
    CSetupDlg(common::AppSettings& settings, std::filesystem::path dataFolder, int startPage,
              QWidget* parent = nullptr);
    ~CSetupDlg() override;

    using PageFactory = std::function<SetupPage*(QWidget* parent)>;
    // Replaces how a page is made; only before that page was shown.
    void SetPageFactory(int index, PageFactory factory);

    // The page shown now (what the main window remembers when the dialog closes).
    int currentPage() const;
    // Shows a page as a click on its navigation row does.
    void ShowPage(int index);
    // The page object of an index; null while it was never shown.
    SetupPage* page(int index) const;
    frame::CIconListBox* navigationList() const { return m_list; }
    QTabBar* tabBar() const { return m_tabs; }

    // OK: every shown page stores, in the fixed order; the dialog ends with OK even when a page
    // refused its input.
    void accept() override;
    // The help of the current page: the frame page "helpf.htm" in the data folder's work folder,
    // opened in the user's browser.
    void OnHelp();

    // Where the help pages lie; beside the program unless a test says otherwise.
    std::filesystem::path helpFolder;
    // Opens the help page; the desktop's browser unless a test answers.
    std::function<void(const QUrl&)> openHelp;
    // Where the pages' messages and questions go: the run's prompts once the run sets them,
    // message boxes over the dialog until then.
    frame::UserPrompts* prompts = nullptr;
    frame::UserPrompts& Prompts();

private:
    void OnNavigationSelChange(int row);
    void OnTabChanged(int index);
    void SyncNavigationList(int index);
    SetupPage* EnsurePage(int index);
    void MakeDefaultFactories();

    common::AppSettings& m_settings;
    std::filesystem::path m_dataFolder;
    std::array<PageFactory, kSetupPageCount> m_factories;
    std::array<SetupPage*, kSetupPageCount> m_pages{};
    frame::CIconListBox* m_list;
    QTabBar* m_tabs;
    QStackedWidget* m_stack;
    std::array<QWidget*, kSetupPageCount> m_holders{};
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_help;
    std::unique_ptr<frame::DialogPrompts> m_ownPrompts;
};

} // namespace settings
