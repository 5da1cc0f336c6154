#pragma once
// The other mail program's store in the window: a folder of it shown in list 42000 (read from
// the store, or from the list kept in its mirror), a ".dbx" message taken out when its row's
// file is needed, and the selected rows imported into a mail folder (chosen in a dialog, or the
// folder they are dropped on) or made drafts; the store's folder chosen by the user where none
// is found. The rows' ".dbx" messages are taken out and the
// copies made on background jobs, with a progress window past 50 mails; rows are added on the
// window's thread.

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/CommandTable.h"
#include "frame/ProgressJob.h"
#include "settings/ExternalMailImport.h"
#include "settings/OtherProgramFolderView.h"

namespace frame {
struct ControllerWiring;
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace store {
class FolderTreeController;
}

namespace settings {

class OtherProgramMailController : public QObject, public frame::CommandOwner {
public:
    // `tree` (may be null) takes the steps of the store's rows for the controller's life.
    OtherProgramMailController(frame::RunContext& run, frame::MainWindowPort& port,
                               store::FolderTreeController* tree);
    ~OtherProgramMailController() override;
    // Made with the window's folder tree.
    static std::unique_ptr<frame::CommandOwner> Make(frame::ControllerWiring& wiring);

    void RegisterCommands(frame::CommandTable& table) override;

    // Shows a folder of the store (its path) in list 42000 and writes its count into its tree row.
    void OpenExternalFolder(const std::string& folder);
    void ImportExternalFolder();        // 43102: the selected rows into a folder the user picks
    void ImportExternalDrafts();        // 43101: the selected rows made drafts
    void ImportWholeExternalFolder();   // 43103: every row, as 43102
    void ImportWholeExternalToDrafts(); // 43104: every row, as 43101
    // The selected rows dropped on the tree row of a folder.
    void ImportExternalMailsToFolder(int targetListId);
    // Asks for the folder of the store (the store itself, a folder above it or a compatibility
    // prefix), remembers it in the settings, saves them and shows its tree. False when cancelled
    // or when the folder holds no store (the user is told).
    bool ChooseStoreFolder();

private:
    bool MailFoldersShown() const;
    // Whether the store the setting names is there; when not, offers to choose one (the rows
    // shown are then out of date, so the caller stops either way).
    bool StoreFound();
    void ImportRowsToChosenFolder(const std::vector<int>& rows);
    void ImportRowsToDrafts(const std::vector<int>& rows);
    // A row's mail file, or the ".dbx" message to take out for it.
    struct RowSource {
        std::string path;
        std::optional<settings::DbxTakeOut> takeOut;
    };
    std::vector<RowSource> PlanSources(const std::vector<int>& rows);
    // The mail files of the rows that have one, and the count of ".dbx" messages that could not be
    // taken out.
    struct TakenOutFiles {
        std::vector<std::string> files;
        int skipped = 0;
    };
    // On the job: takes the ".dbx" messages of `sources` out, the bar going up to `share` percent,
    // as far as it goes before a cancel.
    TakenOutFiles TakeOutOnJob(const store::StorePaths& paths, std::vector<RowSource>& sources,
                               platform::BackgroundJob::Context& context, int share);
    void ImportDraftFiles(const std::vector<std::string>& sources);
    // Tells of the messages a take-out skipped, when there were any.
    void TellSkipped(int skipped);
    // Takes the sources out and copies them into the folder of `targetListId` on the job, behind a
    // progress window showing `progressText` (none when empty); `tellCount` ends with the count of
    // mails imported, `selectAdded` selects the last added row in the target list.
    void StartImport(std::vector<RowSource> sources, int targetListId, const std::string& progressText,
                     bool tellCount, bool selectAdded);
    void FinishImport(settings::ExternalImportResult result, int targetListId, bool tellCount,
                      bool selectAdded);
    // Runs `import` on every row, then leaves selected only the row that was selected first.
    void OnEveryRow(void (OtherProgramMailController::*import)(const std::vector<int>&));

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    store::FolderTreeController* m_tree;
    settings::OtherProgramViewState m_view;
    frame::ProgressJob m_job; // last: stops before the members its work uses go
};

} // namespace settings
