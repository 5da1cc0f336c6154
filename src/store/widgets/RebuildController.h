#pragma once
// The lists' rebuild from the disk and the lists read back at the start: a background job behind a
// progress window that can cancel it, each rebuilt list swapped in on the window's thread.

#include <QObject>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "frame/CommandTable.h"
#include "frame/ProgressJob.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "store/ListRebuild.h"
#include "store/PaneSettings.h"

namespace store {

class ListFilesController;
class SendItemsController;

class RebuildController : public QObject, public frame::CommandOwner {
public:
    // What the rebuild needs of the address list, which the window side above keeps: its loading
    // from the address book, and the rebuild's loader of it (run on the rebuild's worker thread).
    struct AddressListSteps {
        std::function<void()> load;
        std::function<void(RebuildHooks&)> addHooks;
    };
    RebuildController(frame::RunContext& run, frame::MainWindowPort& port, ListFilesController& listFiles,
                      SendItemsController& sendItems, AddressListSteps addressList);
    ~RebuildController() override;

    void RegisterCommands(frame::CommandTable& table) override;

    // Rebuilds one list (or all, listId 0) from the disk behind a progress window (mode 0 the
    // user, 1 a changed environment, 2 an abnormal end); the lists rebuilt before a cancel stay.
    // It runs as a background job and answers at once: false when refused (another rebuild
    // runs), else true, and `done` gets on this thread whether it finished (not cancelled).
    using RebuildDone = std::function<void(bool finished)>;
    bool RebuildMailLists(int mode, int listId = 0, RebuildDone done = {});
    // Rebuilds these lists together, behind one progress window, as RebuildMailLists does.
    bool RebuildListsOf(int mode, const std::vector<int>& listIds, RebuildDone done = {});
    void OnRebuildAllLists();     // 1049, after asking
    void OnRebuildCurrentList();  // 32874
    void OnRebuildAccountLists(); // 32894: the list the folder tree's menu was opened on

    // The lists at start from their list files, in the start's order; those without a readable
    // file rebuilt in one run. `done` runs once they are all in, before the return when none had
    // to be rebuilt.
    void LoadListsFromListFiles(std::function<void()> done);

    // Widens a mail list's subject column so that the columns fill the list.
    void StretchListColumnById(int listId);

    // Asks a running rebuild to stop (the lists rebuilt so far stay); Stop also drops its reports.
    void Cancel() { m_cancel = true; }
    void Stop();
    // The token the rebuild's loaders look at.
    const std::atomic<bool>& cancelFlag() const { return m_cancel; }
    const RebuildResult& lastRebuild() const { return m_lastRebuild; }
    // How many rebuild progress windows this run has shown.
    int progressWindows() const { return m_progressWindows; }

private:
    // What a rebuild puts back at its end.
    struct RebuildRestore {
        int bulkChange = 0;
        int viewKind = 0;
        int folderIndex = 0;
        bool quiet = false; // started while the window was not up: its end shows nothing
    };
    bool RunRebuild(RebuildRequest request, RebuildDone done);
    // The rebuild's reports; `toWindow` brings each step to this thread.
    RebuildHooks MakeRebuildHooks(std::function<void(std::function<void()>)> toWindow);
    bool FinishRebuild(const RebuildResult& result, const RebuildRestore& restore, const RebuildDone& done);
    // The column step of a rebuild: the user's rebuild (mode 0) writes each list's settings file,
    // the others read it again; the saved widths applied, a folder's subject column widened.
    // The settings files to write come back: the job writes them off the window's thread.
    std::vector<PaneSettingsWrite> PrepareRebuildColumns(int mode, const std::vector<int>& listIds);
    void AdoptRebuiltList(int listId, ListPane& rebuilt);
    void AdoptRebuiltBackupMonth(const std::filesystem::path& monthFolder, ListPane& rebuilt);
    void LoadFolderListsAtStart(std::vector<int> unread, std::function<void()> done);
    bool LoadListFile(int listId);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    ListFilesController& m_listFiles;
    SendItemsController& m_sendItems;
    AddressListSteps m_addressList;
    RebuildResult m_lastRebuild;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_fileTextShown{false}; // the status line shows the file a rebuild reads
    int m_progressWindows = 0;
    // The rebuild's job, its progress window and the run's list-busy flag; last: it stops before
    // the members its work uses go.
    frame::ProgressJob m_job;
};

} // namespace store
