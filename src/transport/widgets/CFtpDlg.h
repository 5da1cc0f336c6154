#pragma once
// "FTP設定と管理": edits a folder's FTP block and works as a small file manager for the server
// folder: list, up, home, delete, new folder, rename, upload (button or drop), download (double
// click), a verification page and the removal of the uploaded web copies. Only "適用(&Y)" stores
// the settings, into the caller's block. Every server call runs as a background job: the dialog
// answers meanwhile with its server controls shown busy, and closing it stops the call at once.

#include <QDialog>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/AccountRecords.h"
#include "platform/BackgroundJob.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace transport {
class FtpSession;
struct FtpEntry;
} // namespace transport

namespace transport {

class FtpFileList;

class CFtpDlg : public QDialog {
    Q_OBJECT
public:
    // `settings` is the dialog's copy; "適用(&Y)" writes it into `target`. Downloads and the
    // verification page go into `workFolder`.
    CFtpDlg(const common::CFtpSettings& settings, common::CFtpSettings* target,
            std::filesystem::path workFolder, QWidget* parent = nullptr);
    ~CFtpDlg() override;

    // Lists `folder` (it becomes the current folder) and selects `select` when given; `then`
    // gets whether it was listed.
    void ListFolder(const std::string& folder, const QString& select = {},
                    std::function<void(bool listed)> then = {});
    const std::string& currentFolder() const { return m_currentFolder; }
    const common::CFtpSettings& settings() const { return m_settings; }
    // Local files dropped on the list: each folder refused with a box, the files uploaded.
    void UploadDroppedFiles(const QStringList& paths);
    // Rows dragged out of the list: their files (not folders) downloaded into the work folder;
    // `then` gets them as local file addresses for the drop target.
    void DownloadForDrag(const QList<QTreeWidgetItem*>& items, std::function<void(const QList<QUrl>&)> then);
    // True while a server call runs.
    bool ServerBusy() const { return m_job.IsRunning(); }

    // Seams for tests: the file chooser of "ｱｯﾌﾟﾛｰﾄﾞ" (empty: cancelled), OK/Cancel questions, and
    // handing a web address or a downloaded file to the desktop.
    std::function<QString()> chooseUploadFile;
    std::function<bool(const QString& text)> ask;
    std::function<void(const QUrl& url)> openUrl;
    // Tests: the CA to trust for TLS.
    std::filesystem::path caFile;

signals:
    // "適用(&Y)" wrote the settings into the caller's block.
    void applied();

public slots:
    // Closing the dialog stops the server call under way.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Runs `work(session)` on the job with a logged-in session; `then` gets its answer on this
    // thread, nothing when the login failed (the status then says so).
    template <typename Work, typename Then> bool OnServer(Work work, Then then);
    void SetBusy(bool busy);
    void StopServerWork();
    void LoginFailed();
    void SetStatus(const QString& text);
    void OnEdited();
    void OnApply();
    void OnUp();
    void OnDelete();
    void OnNewFolder();
    void OnUpload();
    void UploadFiles(const QStringList& paths);
    void StartDragOut(const QList<QUrl>& urls);
    QTreeWidgetItem* FindRow(const QString& name) const;
    void OnDoubleClicked(QTreeWidgetItem* item);
    void OpenDownloaded(const std::filesystem::path& local);
    void OnItemRenamed(QTreeWidgetItem* item, int column);
    void OnHeaderClicked(int column);
    void OnVerify();
    void OnMaintenance();
    void DeleteItems(const QList<QTreeWidgetItem*>& items);
    void AddEntryRow(const transport::FtpEntry& entry);
    void ShowReplyOrError(const std::string& reply, const std::string& error);

    common::CFtpSettings m_settings;
    common::CFtpSettings* m_target;
    std::filesystem::path m_workFolder;
    std::string m_currentFolder;
    std::shared_ptr<transport::FtpSession> m_session;
    std::shared_ptr<transport::FtpSession> m_busySession; // the one the job uses
    int m_sortColumn = -1;
    bool m_sortAscending = false;
    bool m_filling = false;

    QLineEdit* m_host;
    QLineEdit* m_account;
    QLineEdit* m_password;
    QLineEdit* m_folder;
    QLineEdit* m_webBase;
    QCheckBox* m_allowPlain;
    FtpFileList* m_list;
    QLabel* m_status;
    QPushButton* m_listButton;
    QPushButton* m_upButton;
    QPushButton* m_homeButton;
    QPushButton* m_deleteButton;
    QPushButton* m_newFolderButton;
    QPushButton* m_uploadButton;
    QPushButton* m_verifyButton;
    QPushButton* m_applyButton;
    QPushButton* m_maintenanceButton;
    QWidget* m_top;
    platform::BackgroundJob m_job; // last: stops before what its work uses goes
};

} // namespace transport
