#pragma once
// What the folder commands need of the window around them: the folder table and tree rebuilt,
// the shown list switched, viewers closed, and the user told and asked. The window forwards these
// to itself and its prompts; a run without a window (velm-tool) rebuilds the table, answers from
// its flags and leaves the rest.

#include <string>

namespace store {

enum class FolderNotice { kInformation, kWarning };

class FolderCommandHost {
public:
    virtual ~FolderCommandHost() = default;
    // The folder table rebuilt from the accounts, "Recv" and "Folder.txt".
    virtual void ReloadFolderTable() = 0;
    // The folder tree rebuilt, its expanded rows kept; its counts refreshed.
    virtual void RebuildFolderTree() = 0;
    virtual void RefreshTreeCounts() = 0;
    virtual void SelectTreeRowForList(int listId) = 0;
    virtual void SetTreeRowCount(int listId, int count) = 0;
    // The list of a view kind shown again (force: also when it is shown).
    virtual void SwitchToList(int viewKind, bool force) = 0;
    virtual void ClearViewHistory() = 0;
    // The viewer windows that show mails of a list closed, before the list goes away.
    virtual void CloseViewersOfList(int listId) = 0;
    // A folder opened in the desktop's file manager.
    virtual void OpenFolderInShell(const std::string& path) = 0;
    // The broadcast page's roster choice filled again (a folder became a roster or stopped).
    virtual void FillRosterCombo() = 0;
    // A message with an OK button; an OK/Cancel question (true for OK); a folder chosen (empty:
    // cancelled).
    virtual void ShowMessage(const std::string& text, FolderNotice notice) = 0;
    virtual bool AskOkCancel(const std::string& text) = 0;
    virtual std::string ChooseFolder(const std::string& caption) = 0;
};

} // namespace store
