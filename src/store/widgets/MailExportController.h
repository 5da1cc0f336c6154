#pragma once
// Mails leaving and entering the program's folders as ".eml" files: the selected rows exported
// into a folder the user picks, mail files the user picks imported into a folder, and the
// program's own copy list, which copies the selected mails' paths and pastes those mails into
// another folder. The file work runs on a background job; rows are added on the window's thread.

#include <QObject>

#include <memory>
#include <string>
#include <vector>

#include "frame/CommandTable.h"
#include "frame/ProgressJob.h"
#include "store/MailImport.h"

namespace frame {
class FolderTreePort;
class ListRowsPort;
class MainWindowPort;
class StatusPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace store {

// The commands; their captions are in store/MailExportCaptions.h.
inline constexpr int kCmdImportMailFiles = 1626;
inline constexpr int kCmdExportSelected = 1627;
inline constexpr int kCmdCopyToCopyList = 1819;
inline constexpr int kCmdPasteCopyList = 1820;

inline constexpr const char* kExportFolderCaption = "エクスポートするフォルダを指定する";
inline constexpr const char* kImportFilesCaption = "メールファイルの選択";

class MailExportController : public QObject, public frame::CommandOwner {
public:
    MailExportController(frame::RunContext& run, frame::ListRowsPort& rows, frame::StatusPort& status,
                         frame::FolderTreePort& tree);
    ~MailExportController() override;
    static std::unique_ptr<frame::CommandOwner> Make(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    // 1627: the selected rows of the shown list into a folder the user picks.
    void OnExportSelected();
    // 1626: mail files the user picks into the folder the last popup was opened for (else the
    // shown folder).
    void OnImportMailFiles();
    // 1819: the selected rows' files into the copy list.
    void OnCopyToCopyList();
    // 1820: the copy list's mails into the shown folder.
    void OnPasteCopyList();

private:
    // What the work calls with the count of files handled, out of `count`: the job's percentage.
    std::function<void(int handled)> ProgressOf(int count);
    // The arrived mails' rows into list `listId` (when it is still a folder), in its sort order;
    // answers the row of the last mail, or -1.
    int AddArrivedRows(int listId, std::vector<ArrivedMail>& mails);
    void FinishJob();
    // The folders pasted mails may come from: the mail root and every folder of the table.
    std::vector<std::filesystem::path> MailFolders() const;

    frame::RunContext& m_run;
    frame::ListRowsPort& m_rows;
    frame::StatusPort& m_status;
    frame::FolderTreePort& m_tree;
    frame::ProgressJob m_job; // last: stops before the members its work uses go
};

} // namespace store
