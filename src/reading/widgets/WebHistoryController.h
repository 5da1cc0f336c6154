#pragma once
// The web-mail history's commands: the history editor (command 1802) and setting the selected
// tab's ID or password. What they need of the tabs comes through WebHistoryHost, which the tab
// strip gives; questions and dialogs go through the run's prompts.

#include <filesystem>
#include <string>

#include "common/WebTables.h"

namespace frame {
class UserPrompts;
} // namespace frame

namespace reading {

// What the history's commands ask of the web-mail tabs.
class WebHistoryHost {
public:
    virtual ~WebHistoryHost() = default;
    virtual common::CUrlHistoryTable& history() = 0;
    virtual std::string HomeUrl() const = 0;
    virtual std::string HomeName() const = 0;
    virtual int SelectedTab() const = 0;
    // The URL the tab's page shows (its entry's URL before the page was made).
    virtual std::string TabAddress(int position) const = 0;
    // The text of the URL combo's selected row.
    virtual std::string SelectedUrlRowText() const = 0;
    // The URL combo filled again from the home URL and the table, then row `row` selected.
    virtual void FillUrlRows(int selectRow) = 0;
    // A URL put on top of the URL combo unless a row holds it.
    virtual void InsertUrlRow(const std::string& url) = 0;
    // The tabs made again from the table (every browser goes), with the folder table and tree.
    virtual void RebuildWebTabs() = 0;
    // A tab put at the end for the entry whose tab key is `position` (the tabs before it keep
    // their pages), then selected, shown and loaded.
    virtual void AppendWebTab(int position) = 0;
    virtual void SelectWebTab(int position) = 0;
    // The selected tab's page made when missing; with `navigate`, it loads its own URL.
    virtual void ShowCurrentWebTab(bool navigate) = 0;
    virtual void NavigateCurrentTab(const std::string& url) = 0;
};

class WebHistoryController {
public:
    WebHistoryController(WebHistoryHost& host, frame::UserPrompts& prompts, std::filesystem::path dataFolder);

    // The history editor; on OK its table replaces the history and the tabs follow.
    void OnEditUrlHistory();
    // The login dialog for the selected tab's ID (kind 1) or password (kind 0). On the home tab
    // the page gets an entry and a tab of its own.
    void SetWebTabLogin(int kind);

private:
    WebHistoryHost& m_host;
    frame::UserPrompts& m_prompts;
    std::filesystem::path m_dataFolder;
};

} // namespace reading
