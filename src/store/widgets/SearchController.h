#pragma once
// The search commands of the main window: the search window over every list (1022) or over the
// backup months (32892), a hit shown in the main window, and the quick find over the shown list
// (1111, with Shift backwards).

#include <QPointer>

#include <functional>
#include <string>

#include "frame/CommandTable.h"
#include "store/MailSearch.h"
#include "store/StoreCommandIds.h"

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace store {

class CFind;

class SearchController : public frame::CommandOwner {
public:
    SearchController(frame::RunContext& run, frame::MainWindowPort& window);
    ~SearchController() override;

    void RegisterCommands(frame::CommandTable& table) override;

    void OnFindAll();
    void OnFindBackup();
    void OnQuickFind();

    // Shows a hit in the main window: its list, its row selected and shown, the note on where
    // the word lies; with the search's word, the word marked in the mail or item shown.
    void ShowSearchHit(const SearchHit& hit, const SearchMatcher* word = nullptr);
    // The text the user selected in the content view (the drafts' text view in the drafts view);
    // unless `whole`, its first line cut to the length a search word takes.
    std::string GetSelectedEditText(bool whole) const;
    // The quick find from `startRow`; false when it found nothing up to the end.
    bool QuickFind(int startRow, bool backwards);
    // A quick-find hit in a group list's member: the group pane shows that list with the member
    // selected.
    void ShowGroupMemberHit(const std::string& groupPath, int member);
    // The folder tree's backup group, collapsed as a search begins.
    void CollapseBackupTreeGroup();

    // The open search window; null when none.
    CFind* findWindow() const;

private:
    void OpenFindWindow(bool backupList);
    // Selects the hit's word in the drafts' text view, which shows the item's body.
    void SelectHitInTextView(const SearchHit& hit, const std::string& text);
    bool TreeShows(int treeItemId) const;

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    QPointer<CFind> m_find;
    std::string m_lastQuickWord;
};

} // namespace store
