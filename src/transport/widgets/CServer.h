#pragma once
// The server-operations dialog ("サーバー操作"): the mails on the POP3 servers of one account or
// of all, with listing and header fetching on a worker, viewing in the safe mail view, deleting
// after CConfirm, and the hold toggle. The work itself is transport::ServerOperations, run as a
// background job that reports through queued signals and asks its questions on this dialog's thread.

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/BackgroundJob.h"
#include "reading/widgets/MailView.h"
#include "transport/ServerOperations.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace transport {

class CServer : public QDialog {
    Q_OBJECT
public:
    // What the dialog needs of the main window.
    struct Context {
        transport::ServerOperationsSettings settings;
        transport::TypedPasswords* typedPasswords = nullptr;
        std::function<transport::ReceivedMailSnapshot(int account)> snapshot;
        std::function<void(int account, const std::string& password)> storePassword;
        std::function<bool()> receiveCancelled;
        uint32_t optionsWord = 0; // the one-way date sort bits and HTML shown as HTML are read
    };

    explicit CServer(Context context, QWidget* parent = nullptr);
    ~CServer() override;

    // The combo entry (clamped; the first when negative) and the list-at-open choice.
    void SetChosenServer(int index);
    int chosenServer() const { return m_chosenServer; }
    void SetListAtOpen(bool on);
    bool listAtOpen() const { return m_listAtOpen; }

    // Tests replace the questions and the messages; by default CConfirm and message boxes.
    std::function<bool(const QString& question, int& checkState)> confirm;
    std::function<bool(const QString& question)> askOkCancel;
    std::function<void(const QString& text, int kind)> message; // kind: transport::MessageKind

    void StartListing();
    void StartHeaderFetch();
    void OnDelete();
    void OnView();
    void OnHold();
    bool WorkerRunning() const { return m_ops->workerState().load() != transport::kServerIdle; }
    QTreeWidget* list() const { return m_list; }
    // The viewer of the last mail viewed; null before.
    reading::MailView* viewer() const { return m_viewer; }
    std::filesystem::path lastPage() const { return m_lastPage; }

signals:
    void statusChanged(const QString& text);
    void rowsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    class Host;
    void FillRows();
    void OnListButton();
    void OnWorkerFinished(bool listing);
    void StartWorker(bool listing);
    void ShowMailPage(const std::filesystem::path& mailFile, int account);
    void SyncSelection();
    void UpdateButtons();
    void Remember();
    void Message(const QString& text, transport::MessageKind kind);
    void OnSortChanged(int column, Qt::SortOrder order);

    Context m_context;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<transport::ServerOperations> m_ops;
    platform::BackgroundJob m_worker;
    bool m_rowsPending = false;
    int m_chosenServer = 0;
    bool m_listAtOpen = false;
    bool m_listStarted = false;
    int m_deleteCheckDefault = 1;
    bool m_deleteWithoutAsking = false;
    bool m_viewWithoutAsking = false;
    QString m_listCaption;
    std::filesystem::path m_lastPage;
    std::vector<QIcon> m_rowIcons; // the main window's mail row images, by image number
    QStringList m_columnTitles;    // without the sort marker

    QComboBox* m_servers;
    QTreeWidget* m_list;
    QPushButton* m_listButton;
    QPushButton* m_selectAll;
    QPushButton* m_delete;
    QPushButton* m_view;
    QPushButton* m_hold;
    QCheckBox* m_atOpen;
    QLabel* m_status;
    QPointer<reading::MailView> m_viewer;
};

} // namespace transport
