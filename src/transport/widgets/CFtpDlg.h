#pragma once
// "FTP設定と管理": edits a folder's FTP block and works as a small file manager for the server
// folder: list, up, home, delete, new folder, rename, upload (button or drop), download (double
// click), a verification page and the removal of the uploaded web copies. Only "適用(&Y)" stores
// the settings, into the caller's block.

#include <QDialog>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/AccountRecords.h"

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

    // Lists `folder` (it becomes the current folder) and selects `select` when given.
    bool ListFolder(const std::string& folder, const QString& select = {});
    const std::string& currentFolder() const { return m_currentFolder; }
    const common::CFtpSettings& settings() const { return m_settings; }
    // Local files dropped on the list: each file is uploaded, each folder refused with a box.
    void UploadDroppedFiles(const QStringList& paths);
    // Rows dragged out of the list: their files (not folders) downloaded into the work folder,
    // answered as local file addresses for the drop target.
    QList<QUrl> DownloadForDrag(const QList<QTreeWidgetItem*>& items);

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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    transport::FtpSession* Connect();
    void SetStatus(const QString& text);
    void OnEdited();
    void OnApply();
    void OnUp();
    void OnDelete();
    void OnNewFolder();
    void OnUpload();
    void UploadFile(const QString& path);
    void OnDoubleClicked(QTreeWidgetItem* item);
    void OnItemRenamed(QTreeWidgetItem* item, int column);
    void OnHeaderClicked(int column);
    void OnVerify();
    void OnMaintenance();
    void DeleteItems(const QList<QTreeWidgetItem*>& items);
    void AddEntryRow(const transport::FtpEntry& entry);

    common::CFtpSettings m_settings;
    common::CFtpSettings* m_target;
    std::filesystem::path m_workFolder;
    std::string m_currentFolder;
    std::unique_ptr<transport::FtpSession> m_session;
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
};

} // namespace transport
