#pragma once
// The web-mail view's tabs: the main window's tab bar, URL combo and page place, the browsers of
// the tabs (made on first use) and their events. What a tab is, its caption and picture come from
// WebTabModel; this class shows them and forwards the user's choices.

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "common/AppSettings.h"
#include "common/WebTables.h"
#include "reading/WebHistoryTable.h"
#include "reading/WebTabModel.h"
#include "reading/widgets/WebHistoryController.h"
#include "reading/widgets/WebTabPage.h"
#include "store/TreeItemStore.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QWebEngineProfile;

namespace frame {
class UserPrompts;
} // namespace frame

namespace reading {

class WebTabView;

// The window's parts the strip works with; any may be missing (null or unset).
struct WebTabStripParts {
    QTabBar* tabs = nullptr;
    QComboBox* combo = nullptr;
    QWidget* place = nullptr; // the pages go in here, under a find bar
    QWidget* back = nullptr;
    QWidget* forward = nullptr;
    QWidget* busy = nullptr;
    std::function<void(const std::string&)> showPageAddress; // the page label
    std::function<void(const std::string&)> showStatus;      // the status label
    std::function<bool()> webViewShown;                      // the window shows the web-mail view
    std::function<bool()> inTray;                            // the window is hidden in the tray
    std::function<void(int tab, store::TreeRowState state)> setTreeRowState;
    std::function<void(int tab)> selectTreeRow;
    std::function<void()> rebuildTree; // the folder table and tree, after tabs came or went
};

class WebTabStrip : public QObject, public IWebTabStrip, public WebHistoryHost {
    Q_OBJECT
public:
    WebTabStrip(common::AppSettings& settings, std::filesystem::path dataFolder, frame::UserPrompts& prompts,
                WebTabStripParts parts);
    ~WebTabStrip() override;

    // IWebTabStrip
    int TabCount() const override;
    int SelectedTab() const override;
    IWebTabPage* Page(int position) const override;
    IWebTabPage* MakePage(int position) override;
    std::string TabAddress(int position) const override;
    void SetTabIcon(int position, const QIcon& icon) override;
    int EntryOfTab(int position) const override;
    common::CUrlHistoryTable& history() override { return m_history; }
    common::CWebTabTable& tabs() override { return m_tabs; }
    common::AppSettings& settings() override { return m_settings; }
    void SetEvents(IWebTabEvents* events) override { m_events = events; }

    // WebHistoryHost (history, SelectedTab and TabAddress above)
    std::string HomeUrl() const override { return m_settings.webHomeUrl; }
    std::string HomeName() const override { return m_settings.webHomeName; }
    std::string SelectedUrlRowText() const override;
    void FillUrlRows(int selectRow) override;
    void InsertUrlRow(const std::string& url) override { UpdateUrlHistory(1, url); }
    // The tabs made again, then the folder table and tree, and the selected tab shown.
    void RebuildWebTabs() override;
    void AppendWebTab(int position) override;

    // Every tab made again from the home settings and the history table; every browser goes.
    // With selectAfter, the selected tab (the home tab) is shown as a selection shows it.
    void RebuildWebTabs(bool selectAfter);
    // The selected tab's browser, made on first use (and, with navigate, loaded), then shown.
    void ShowCurrentWebTab(bool navigate) override;
    void NavigateCurrentTab(const std::string& url) override;
    void OnSelchangeWebTab();
    // -1: the last tab; nothing past the last or when already selected.
    void SelectWebTab(int position) override;
    void SelectAdjacentWebTab(bool forward);

    // Browser events of tab n.
    void MarkWebTabLoading(int n);
    void UpdateWebTabAfterLoad(int n, bool completed = true);
    void SetWebTabNavState(int n, bool canGoBack, bool canGoForward);
    void ShowWebStatusText(const std::string& text);
    void UpdateWebNavButtons();

    // Commands of the view.
    void OnAddWebTab();
    void DeleteWebTab(int position);
    void SetHomePosition();
    void OnWebHome();
    void OnWebBack();
    void OnWebForward();
    void OnReloadWebTab();
    void OnUrlComboSelect(int row);
    // Enter in the URL box: the selected tab loads the typed address; a registered tab keeps it
    // as its own address from then on (its entry takes it and the history file is written).
    void GoToTypedUrl();
    void FindInWebTab();
    void FindNext(bool backward = false);

    // The URL combo: 0 removes row `row`, 1 puts `text` on top unless a row holds it, 2 saves the
    // history through the saver (a failure is shown). Every entry is linked to its row again
    // after 0 and 1.
    void UpdateUrlHistory(int operation, const std::string& text, int row = -1);
    // Row 0 the home URL, then every entry's URL once.
    void FillUrlCombo();
    const reading::WebUrlRows& urlRows() const { return m_rows; }
    std::function<bool(const common::CUrlHistoryTable&)> saveHistory;

    // Ask for every tab to load after the first completed load of the run.
    void SetPreloadPending(bool pending) { m_preloadPending = pending; }
    bool IsBusy() const { return m_events && m_events->IsBusy(); }
    QWidget* findBar() const { return m_findBar; }
    QLineEdit* findText() const { return m_findText; }
    WebTabView* View(int position) const;
    // A tab's caption as the tab bar shows it, and its icon file (the home icon for tab 0, the
    // entry's for the others; empty when none is kept).
    std::string TabCaption(int position) const;
    std::filesystem::path TabIconFile(int position) const;
    // What the tab's folder-tree row shows: loading while a page loads, else loaded once a page
    // of the tab has loaded since its browser was made.
    store::TreeRowState TabRowState(int position) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a finished (or progressing) load of tab n changes: the count, address and captions.
    void ApplyPageLoad(int n, bool completed);
    void InsertTab(int position, const std::string& caption, int image);
    // The tab's caption, picture and tree row after its entry took a typed address; the history
    // file is written.
    void ShowRepointedTab(int position, int entry);
    QIcon TabImage(int image) const;
    void SetTabCaption(int position, const std::string& caption);
    void RebuildToolTips();
    void UpdateBusyPicture();
    // The combo's rows shown from the row model.
    void ShowUrlRows();
    void ShowSelectedPage();
    WebTabView* MakeView(int position);
    void ClearTabs();
    void Message(const std::string& text);
    bool InTray() const { return m_parts.inTray && m_parts.inTray(); }
    bool WebViewShown() const { return !m_parts.webViewShown || m_parts.webViewShown(); }

    common::AppSettings& m_settings;
    std::filesystem::path m_dataFolder;
    frame::UserPrompts& m_prompts;
    WebTabStripParts m_parts;
    common::CUrlHistoryTable m_history;
    common::CWebTabTable m_tabs;
    std::array<QIcon, 4> m_images; // the pictures before the site icons, by WebTabImage
    reading::WebUrlRows m_rows;
    IWebTabEvents* m_events = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_blank = nullptr;
    QWidget* m_findBar = nullptr;
    QLineEdit* m_findText = nullptr;
    // Per tab: its entry was pointed at a typed address, so the title of the page that loads
    // there names it even when the site answered from another address.
    std::array<bool, kMaxWebTabs> m_titleNamesEntry{};
    bool m_preloadPending = false;
    bool m_typedUrl = false;
    bool m_rebuilding = false;
    int m_shownTab = -1;
};

} // namespace reading
