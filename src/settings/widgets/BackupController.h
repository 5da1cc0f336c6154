#pragma once
// The window's mail backup commands: back up all chosen folders (with CBackupDlg), back up the
// shown list or the list of the folder tree's context menu (with CBackupOpt), and open the backup
// folder on the desktop. The copying runs as a background job under the window's progress bar;
// its outcome (backed-up marks, deleted rows) is put on the lists on the window's thread.

#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/CommandTable.h"
#include "frame/ProgressJob.h"
#include "settings/BackupLists.h"
#include "settings/SettingsCommandIds.h"

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace settings {

inline constexpr int kCmdBackupCurrentList =
    settings::kBtnBackupList;                      // the button bar's backup of the shown list
inline constexpr int kCmdBackupOtherList = 32895;  // the folder tree row's backup
inline constexpr int kCmdOpenBackupFolder = 60000; // the backup folder in the file manager

inline constexpr const char* kBackupDisabledText =
    "バックアップフォルダが無効になっているため実行できません。";
inline constexpr const char* kBackupFolderWrongText =
    "バックアップフォルダが正しくありません。\nフォルダを設定してください。";
inline constexpr const char* kBackupFailedText =
    "バックアップが異常終了しました(バックアップフォルダの作成失敗)";
inline constexpr const char* kBackupDoneText = "バックアップが終了しました。\n\n%d 件バックアップしました。";
inline constexpr const char* kBackupNothingText = "バックアップするアイテムが存在しませんでした";

class BackupController : public frame::CommandOwner {
public:
    // `openUrl`: how a folder is handed to the desktop; empty: QDesktopServices.
    BackupController(frame::RunContext& run, frame::MainWindowPort& port,
                     std::function<bool(const QUrl&)> openUrl = {});
    ~BackupController() override;
    static std::unique_ptr<frame::CommandOwner> Make(frame::RunContext& run, frame::MainWindowPort& port);

    void RegisterCommands(frame::CommandTable& table) override;

    // 50000: every folder whose backup switch is on, after CBackupDlg.
    void OnBackupAll();
    // 32893 and 32895: BackupOneList of the shown list, or of the context menu's list.
    void OnBackupCurrentList();
    void OnBackupOtherList();
    // 60000: the backup folder opened on the desktop; what the desktop answers is not told.
    void OnOpenBackupFolder();
    // The backup of one list, after CBackupOpt.
    void BackupOneList(int listId);

    // Whether a backup job runs; the window's tests wait on it.
    bool IsRunning() const { return m_job.IsRunning(); }

private:
    std::filesystem::path BackupRoot() const;
    void StartBackup(std::vector<settings::BackupListSource> sources, bool deleteAfter);
    void FinishBackup(const settings::BackupOutcome& outcome);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    std::function<bool(const QUrl&)> m_openUrl;
    frame::ProgressJob m_job; // last: stops before the members its work uses go
};

} // namespace settings
