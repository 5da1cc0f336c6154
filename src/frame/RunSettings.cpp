/*
 * Moves a run's settings and view between the settings files and the RunContext. ResetRunState and
 * ApplyDefaultSettings prepare a starting run. ReadRunSettings loads the files and copies the
 * remembered view out of lastCondition and windowPos. ApplyPortablePaths and CorrectStartView
 * adjust what was read, and WriteViewStateToSettings copies the view back into the same slots. A
 * slot changed in one of the two copy functions must be changed in the other.
 */
#include "frame/RunSettings.h"

#include <utility>

#include "common/DataFolder.h"
#include "common/SettingsFile.h"
#include "store/ListIds.h"

namespace frame {
namespace {

// A drive-letter path follows the drive the program started from.
void FollowStartDrive(std::string& path, const std::filesystem::path& programFolder) {
    // With the program in "E:\Prog", "D:\Mail\ed.exe" becomes "E:\Mail\ed.exe". The path is left
    // alone when it is shorter than two characters, has no ':' second, or the program folder is
    // empty or starts with '/'.
    std::string folder = programFolder.string();
    if (path.size() > 1 && path[1] == ':' && !folder.empty() && folder[0] != '/')
        path[0] = folder[0];
}

void ReadViewStateFromSettings(RunContext& run) {
    // Slot 2 is neither read here nor written back, so it keeps what the files hold.
    const auto& cond = run.settings.lastCondition;
    run.view.setupStartPage = cond[0];
    run.view.composeLayoutFlags = cond[1];
    run.flags.contentViewHidden = cond[3];
    run.view.currentFolderIndex = cond[4];
    run.view.viewTabPage = cond[5];
    run.view.viewKind = run.settings.windowPos[7];
}

} // namespace

std::filesystem::path HandOffPath(const RunContext& run) {
    return run.dataFolder / kHandOffFileName;
}

std::filesystem::path EndMarkerPath(const RunContext& run) {
    return run.dataFolder / kEndMarkerName;
}

void ResetRunState(RunContext& run) {
    // While this is set, an end before start-up completes saves nothing.
    run.flags.startupUnfinished = 1;
    run.flags.toolViewHidden = 0;
    run.flags.searchViewHidden = 0;
    run.flags.mainButtonsHidden = 0;
    run.flags.contentViewHidden = 0;
    run.view = ViewState{};
}

void ApplyDefaultSettings(RunContext& run) {
    const int colorStyle = run.settings.colorStyle;
    run.settings = common::AppSettings{};
    run.settings.colorStyle = colorStyle;
    // The data-folder defaults go on after the reset, which would otherwise wipe them.
    common::SetDataFolderDefaults(run.settings, run.dataFolder);
}

int ReadRunSettings(RunContext& run) {
    common::SettingsLoadResult result = common::LoadSettings(run.dataFolder, run.settings, run.secrets);
    const int reason = result.ListRebuildReason();
    run.upgradeRun = reason == 2;
    // The view is copied after loading, so it comes from the files just read.
    ReadViewStateFromSettings(run);
    return reason;
}

void ApplyPortablePaths(RunContext& run) {
    if ((run.settings.optionsWord & common::kOptionEditorOnStartDrive) && !run.settings.editor.empty())
        FollowStartDrive(run.settings.editor, run.programFolder);
    if ((run.settings.optionsWord & common::kOptionBackupOnStartDrive) && !run.settings.backupFolder.empty())
        FollowStartDrive(run.settings.backupFolder, run.programFolder);
}

void CorrectStartView(RunContext& run) {
    using namespace store;
    static const std::pair<int, int> kViewOfTreeItem[] = {
        {40004, kViewBroadcast}, {1632, kViewWebMail}, {40003, kViewBackup}, {1031, kViewJunk},
        {1034, kViewSent},       {1033, kViewDrafts},  {1038, kViewPending}};
    // Each view paired with a tree item falls back to the mail folder view when that item is
    // hidden, for example kViewJunk when its item is not shown.
    for (auto [item, view] : kViewOfTreeItem) {
        if (run.view.viewKind == view && !run.settings.displayItems.IsTreeItemShown(item))
            run.view.viewKind = kViewMailFolder;
    }
    // These two views are never restored at start, even when shown, and the folder goes back to
    // the first.
    if (run.view.viewKind == kViewBackup || run.view.viewKind == kViewOtherPrograms) {
        run.view.viewKind = kViewMailFolder;
        run.view.currentFolderIndex = 0;
    }
    // Any kind outside kViewMailFolder..kViewOtherPrograms, such as -1, becomes the mail folder
    // view.
    if (run.view.viewKind < kViewMailFolder || run.view.viewKind > kViewOtherPrograms)
        run.view.viewKind = kViewMailFolder;
    // The index must lie in [0, kFolderCount).
    if (run.view.currentFolderIndex < 0 || run.view.currentFolderIndex >= kFolderCount)
        run.view.currentFolderIndex = 0;
}

void WriteViewStateToSettings(RunContext& run) {
    auto& cond = run.settings.lastCondition;
    cond[0] = run.view.setupStartPage;
    cond[1] = run.view.composeLayoutFlags;
    cond[3] = run.flags.contentViewHidden;
    cond[4] = run.view.currentFolderIndex;
    cond[5] = run.view.viewTabPage;
    run.settings.windowPos[7] = run.view.viewKind;
}

store::MailFlagsContext MailFlagsContextOf(const RunContext& run) {
    store::MailFlagsContext context;
    context.otherStoreDir = run.settings.otherMailStoreDir;
    // True only when ReadRunSettings answered reason 2.
    context.otherVersionWrote = run.upgradeRun;
    return context;
}

} // namespace frame
