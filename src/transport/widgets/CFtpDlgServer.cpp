// The FTP dialog's server calls: each runs as a background job with the dialog's session, and its
// answer is shown when it comes.

#include "transport/widgets/CFtpDlg.h"

#include <QDesktopServices>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "common/AtomicFile.h"
#include "frame/widgets/FileChooser.h"
#include "frame/widgets/MessageBox.h"
#include "frame/widgets/Utf8Strings.h"
#include "transport/FtpBrowsing.h"
#include "transport/FtpSession.h"
#include "transport/FtpUpload.h"
#include "transport/widgets/FtpFileList.h"

namespace transport {

namespace {

using frame::Q;
using frame::S;

// What a call left to tell: the server's last reply and what went wrong.
struct Reply {
    // Both strings are read when a Reply is built, so it must be built after the server call whose
    // outcome it reports.
    std::string reply;
    std::string error;
    explicit Reply(const FtpSession& session) : reply(session.lastReply()), error(session.error()) {}
    // The server's reply wins; the session's error text is shown only when no reply came.
    const std::string& Shown() const { return reply.empty() ? error : reply; }
};

// listed is false when the server refused the listing; the entries may then be empty.
struct Listing : Reply {
    using Reply::Reply;
    bool listed = false;
    std::vector<FtpEntry> entries;
};

// Used for uploads, downloads and renames. name is set for uploads and downloads, local for
// downloads only.
struct Transfer : Reply {
    using Reply::Reply;
    bool ok = false;
    std::string name;
    std::filesystem::path local;
};

// Downloads `name` of the server folder into `local`, whose folder is made first.
Transfer DownloadInto(FtpSession& session, const std::string& folder, const std::string& name,
                      const std::filesystem::path& local) {
    // A folder that cannot be made is not reported here; the download then fails and reports
    // through the session.
    std::error_code ec;
    std::filesystem::create_directories(local.parent_path(), ec);
    const bool ok = session.Download(folder, name, local, transport::TransferTypeForName(name));
    Transfer download(session);
    download.ok = ok;
    download.name = name;
    download.local = local;
    return download;
}

} // namespace

// Returns false only when a job is already running, and then calls nothing. With an unusable host
// it reports the error, calls `then` with nothing at once, and still returns true while no job
// runs. Callers therefore check ServerBusy before showing an "in progress" status, which would
// otherwise hide the error.
template <typename Work, typename Then> bool CFtpDlg::OnServer(Work work, Then then) {
    if (m_job.IsRunning())
        return false;
    if (!m_session || !m_session->connected()) {
        std::string error;
        const std::string url = FtpServerUrl(m_settings.host, &error);
        if (url.empty()) {
            SetStatus(Q(error));
            m_session.reset();
            then(std::nullopt);
            return true;
        }
        SetStatus(QStringLiteral("FTP接続中(%1)").arg(Q(url)));
        // The session is built from the settings as they are now. OnEdited drops it, so a later
        // call builds a new one from the new values.
        m_session = std::make_shared<FtpSession>(m_settings);
        m_session->SetCaFile(caFile);
    }
    using Result = decltype(work(std::declval<FtpSession&>()));
    // The worker holds its own reference, so the session lives until the job ends even if OnEdited
    // or LoginFailed drops m_session.
    const std::shared_ptr<FtpSession> session = m_session;
    m_busySession = session;
    SetBusy(true);
    return m_job.Start(
        *this,
        [session,
         work = std::move(work)](platform::BackgroundJob::Context&) mutable -> std::optional<Result> {
            if (!session->Connect())
                return std::nullopt;
            return work(*session);
        },
        [this, then = std::move(then)](std::optional<Result> result) mutable {
            // The busy state is cleared before `then`, so `then` can start the next call right
            // away; ListFolder chains depend on this.
            m_busySession.reset();
            SetBusy(false);
            if (!result)
                LoginFailed();
            then(std::move(result));
        });
}

void CFtpDlg::SetBusy(bool busy) {
    // Apply and the settings fields are not in this list, so settings can still be edited and
    // applied during a call.
    for (QWidget* control : std::initializer_list<QWidget*>{m_listButton, m_upButton, m_homeButton,
                                                            m_deleteButton, m_newFolderButton, m_uploadButton,
                                                            m_verifyButton, m_maintenanceButton, m_list})
        control->setEnabled(!busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

// Abort shuts the call's connections so Stop does not wait for a silent server. If that aborted
// session is still the current one, it is dropped so the next call logs in fresh.
void CFtpDlg::StopServerWork() {
    if (m_busySession) {
        // A silent server does not hold the close up: the call's connections are shut.
        m_busySession->Abort();
        if (m_busySession == m_session)
            m_session.reset();
    }
    m_job.Stop();
    m_busySession.reset();
}

void CFtpDlg::done(int result) {
    StopServerWork();
    // The controls and cursor are restored here directly before the dialog closes.
    SetBusy(false);
    QDialog::done(result);
}

// With kFtpForgetPassword set, a failed login empties the password in the copy and in the field.
// The caller's block is unchanged until Apply.
void CFtpDlg::LoginFailed() {
    SetStatus(QStringLiteral("FTP 接続に失敗しました"));
    if (m_settings.options & transport::kFtpForgetPassword) {
        m_settings.password.clear();
        m_password->clear();
    }
    m_session.reset();
}

void CFtpDlg::ShowReplyOrError(const std::string& reply, const std::string& error) {
    SetStatus(Q(reply.empty() ? error : reply));
}

// Rows are matched by the name role, not the shown text, so a row whose text is mid-rename is
// still found by its old name. Returns null when the list has been refilled without that name.
QTreeWidgetItem* CFtpDlg::FindRow(const QString& name) const {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->data(kFtpName, kFtpNameRole).toString() == name)
            return m_list->topLevelItem(i);
    return nullptr;
}

void CFtpDlg::ListFolder(const std::string& folder, const QString& select, std::function<void(bool)> then) {
    // Read before OnServer, which creates the session, so it tells whether this call is the one
    // that logs in.
    const bool connecting = !m_session || !m_session->connected();
    const bool started = OnServer(
        [folder](FtpSession& session) {
            std::vector<FtpEntry> entries;
            const bool listed = session.List(folder, entries);
            Listing listing(session);
            listing.listed = listed;
            listing.entries = std::move(entries);
            return listing;
        },
        [this, folder, select, then](std::optional<Listing> listing) {
            if (!listing) {
                if (then)
                    then(false);
                return;
            }
            // Once connected, the folder becomes current and the list is refilled even when
            // `listed` is false.
            m_currentFolder = folder;
            // Adding rows fires itemChanged; the flag stops OnItemRenamed from treating that as a
            // rename.
            m_filling = true;
            m_list->clear();
            for (const FtpEntry& entry : listing->entries)
                AddEntryRow(entry);
            m_filling = false;
            SetStatus(Q(listing->Shown()));
            if (!select.isEmpty()) {
                // Matches the shown name exactly; the row becomes current as well as selected,
                // which OnNewFolder's editor relies on.
                const auto found = m_list->findItems(select, Qt::MatchExactly, kFtpName);
                if (!found.isEmpty()) {
                    m_list->setCurrentItem(found.front());
                    found.front()->setSelected(true);
                }
            }
            if (then)
                then(listing->listed);
        });
    // While connecting, the "FTP接続中" status stays; with a bad host, the error stays.
    if (started && !connecting && ServerBusy())
        SetStatus(QStringLiteral("ﾌｧｲﾙ一覧の表示処理中です..."));
}

void CFtpDlg::OnUp() {
    ListFolder(transport::ParentFolder(m_currentFolder));
}

void CFtpDlg::DeleteItems(const QList<QTreeWidgetItem*>& items) {
    struct Removal {
        QString name;
        bool folder = false;
        bool removed = false;
    };
    std::vector<Removal> removals;
    // The last row first, as the rows go.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        removals.push_back({(*it)->data(kFtpName, kFtpNameRole).toString(), IsFtpFolderRow(*it)});
    // An empty selection makes no server call.
    if (removals.empty())
        return;
    OnServer(
        [folder = m_currentFolder, removals](FtpSession& session) mutable {
            for (Removal& removal : removals) {
                const std::string name = S(removal.name);
                removal.removed =
                    removal.folder ? session.RemoveFolder(folder, name) : session.DeleteFile(folder, name);
            }
            return removals;
        },
        [this](std::optional<std::vector<Removal>> done) {
            if (!done)
                return;
            for (const Removal& removal : *done) {
                SetStatus(removal.removed ? QStringLiteral("削除しました")
                                          : QStringLiteral("削除に失敗しました"));
                if (removal.removed)
                    delete FindRow(removal.name);
            }
        });
}

// Rows are gathered in list order, which DeleteItems then reverses.
void CFtpDlg::OnDelete() {
    QList<QTreeWidgetItem*> selected;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            selected << m_list->topLevelItem(i);
    DeleteItems(selected);
}

// The worker lists the folder to learn the names in use, lets NewFolderName pick a free one, and
// makes that folder. A failed listing or a failed make shows the server reply. No free name ends
// silently. On success the list is refreshed with the new folder selected, and its name opens for
// editing so the user can rename it at once.
void CFtpDlg::OnNewFolder() {
    struct Made : Reply {
        using Reply::Reply;
        bool listed = false;
        std::optional<std::string> name;
        bool made = false;
    };
    const bool started = OnServer(
        [folder = m_currentFolder](FtpSession& session) {
            std::vector<FtpEntry> entries;
            if (!session.List(folder, entries))
                return Made(session);
            std::set<std::string> names;
            for (const auto& entry : entries)
                names.insert(entry.name);
            const std::optional<std::string> name = transport::NewFolderName(names);
            const bool made = name && session.MakeFolder(folder, *name);
            Made result(session);
            result.listed = true;
            result.name = name;
            result.made = made;
            return result;
        },
        [this](std::optional<Made> result) {
            // A failed connect was already reported by LoginFailed; no free name ends without a
            // message.
            if (!result || (result->listed && !result->name))
                return;
            if (!result->listed || !result->made) {
                SetStatus(Q(result->reply));
                return;
            }
            // The editor opens on the current row, which is the new folder when the listing found
            // it.
            ListFolder(m_currentFolder, Q(*result->name), [this](bool) {
                if (QTreeWidgetItem* item = m_list->currentItem())
                    m_list->editItem(item, kFtpName);
            });
        });
    if (started && ServerBusy())
        SetStatus(QStringLiteral("ﾌｫﾙﾀﾞ名確認中..."));
}

void CFtpDlg::OnUpload() {
    // An empty path means the chooser was cancelled, and nothing is uploaded.
    QString path;
    if (chooseUploadFile)
        path = chooseUploadFile();
    else
        path = frame::PickFileToOpen(this, QStringLiteral("コピー元ファイルの指定"), {},
                                     QStringLiteral("all files(*.*)"));
    if (!path.isEmpty())
        UploadFiles({path});
}

void CFtpDlg::UploadFiles(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    for (const QString& path : paths)
        files.emplace_back(S(path), S(QFileInfo(path).fileName()));
    const bool started = OnServer(
        [folder = m_currentFolder, files](FtpSession& session) {
            std::vector<Transfer> uploads;
            for (const auto& [local, name] : files) {
                const bool ok = session.Upload(folder, local, name, transport::TransferTypeForName(name));
                // Each Transfer is built right after its upload, so it holds that file's own reply
                // or error.
                Transfer& upload = uploads.emplace_back(session);
                upload.ok = ok;
                upload.name = name;
            }
            return uploads;
        },
        [this](std::optional<std::vector<Transfer>> uploads) {
            if (!uploads)
                return;
            // A failure with no server reply gets a warning box with the error; one with a reply
            // goes to the status line.
            auto tellFailures = [this, uploads = *uploads] {
                for (const Transfer& upload : uploads) {
                    if (upload.ok)
                        continue;
                    if (upload.reply.empty())
                        frame::ShowMessageBox(this, Q(upload.error), frame::MessageIcon::Warning);
                    else
                        SetStatus(Q(upload.reply));
                }
            };
            // Example: a.txt ok, b.txt failed, c.txt ok → the folder is relisted with c.txt
            // selected, and b.txt's failure is shown after that, so the listing's status does not
            // hide it. If nothing succeeded, failures are told at once with no relisting.
            const auto last = std::find_if(uploads->rbegin(), uploads->rend(),
                                           [](const Transfer& upload) { return upload.ok; });
            if (last == uploads->rend()) {
                tellFailures();
                return;
            }
            ListFolder(m_currentFolder, Q(last->name), [tellFailures](bool) { tellFailures(); });
        });
    if (started && ServerBusy())
        SetStatus(QStringLiteral("%1 をｺﾋﾟｰ中...").arg(QFileInfo(paths.front()).fileName()));
}

void CFtpDlg::UploadDroppedFiles(const QStringList& paths) {
    QStringList files;
    for (const QString& path : paths) {
        // Each dropped folder gets its own warning box; the other files still upload. If only
        // folders were dropped, UploadFiles returns without a call.
        if (QFileInfo(path).isDir())
            frame::ShowMessageBox(this, QStringLiteral("フォルダはアップロードできません。"),
                                  frame::MessageIcon::Warning, path);
        else
            files << path;
    }
    UploadFiles(files);
}

void CFtpDlg::DownloadForDrag(const QList<QTreeWidgetItem*>& items,
                              std::function<void(const QList<QUrl>&)> then) {
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    for (QTreeWidgetItem* item : items) {
        const std::string name = S(item->data(kFtpName, kFtpNameRole).toString());
        const auto local = transport::LocalPathForServerName(m_workFolder, name);
        // Folder rows and names with no usable local path are skipped without a message.
        if (!IsFtpFolderRow(item) && local)
            files.emplace_back(name, *local);
    }
    if (files.empty()) {
        // With nothing to fetch, `then` gets an empty list at once, and StartDragOut then starts
        // no drag.
        then({});
        return;
    }
    OnServer(
        [folder = m_currentFolder, files](FtpSession& session) {
            std::vector<Transfer> downloads;
            for (const auto& [name, local] : files)
                downloads.push_back(DownloadInto(session, folder, name, local));
            return downloads;
        },
        [this, then](std::optional<std::vector<Transfer>> downloads) {
            QList<QUrl> urls;
            // A failed connect also ends with an empty list. Each failed download overwrites the
            // status, so the last failure shows.
            for (const Transfer& download : downloads ? *downloads : std::vector<Transfer>{}) {
                if (download.ok)
                    urls << QUrl::fromLocalFile(Q(download.local.string()));
                else
                    SetStatus(Q(download.Shown()));
            }
            then(urls);
        });
}

void CFtpDlg::StartDragOut(const QList<QUrl>& urls) {
    // The drag goes on only while the button that began it is still held.
    if (urls.isEmpty() || !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    // Queued so the drag's nested event loop starts after the download callback has returned, not
    // inside it. QDrag takes ownership of the mime data.
    QMetaObject::invokeMethod(
        this,
        [this, urls] {
            auto* data = new QMimeData;
            data->setUrls(urls);
            auto* drag = new QDrag(m_list);
            drag->setMimeData(data);
            drag->exec(Qt::CopyAction);
        },
        Qt::QueuedConnection);
}

void CFtpDlg::OnDoubleClicked(QTreeWidgetItem* item) {
    if (!item)
        return;
    const QString name = item->data(kFtpName, kFtpNameRole).toString();
    // A folder row opens the folder in the list; a file row is downloaded into the work folder and
    // then offered for opening.
    if (IsFtpFolderRow(item)) {
        ListFolder(transport::ChildFolder(m_currentFolder, S(name)));
        return;
    }
    const auto local = transport::LocalPathForServerName(m_workFolder, S(name));
    if (!local) {
        SetStatus(QStringLiteral("このファイル名では保存できません: %1").arg(name));
        return;
    }
    const bool started =
        OnServer([folder = m_currentFolder, name = S(name),
                  local = *local](FtpSession& session) { return DownloadInto(session, folder, name, local); },
                 [this](std::optional<Transfer> download) {
                     if (!download)
                         return;
                     if (!download->ok) {
                         SetStatus(Q(download->Shown()));
                         return;
                     }
                     // On success the server's reply is shown before asking whether to open the
                     // file.
                     SetStatus(Q(download->reply));
                     OpenDownloaded(download->local);
                 });
    if (started && ServerBusy())
        SetStatus(QStringLiteral("%1 を読み込み中...").arg(name));
}

void CFtpDlg::OpenDownloaded(const std::filesystem::path& local) {
    // File types that MayOpenDownloadedFile refuses stay saved but are never handed to the
    // desktop.
    if (!transport::MayOpenDownloadedFile(local)) {
        SetStatus(QStringLiteral("実行できる種類のファイルは開きません: %1").arg(Q(local.string())));
        return;
    }
    const QString question = QStringLiteral("%1 を開きますか?").arg(Q(local.string()));
    const bool yes = ask ? ask(question) : frame::AskOkCancel(this, question);
    if (!yes)
        return;
    const QUrl url = QUrl::fromLocalFile(Q(local.string()));
    if (openUrl)
        openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

void CFtpDlg::OnItemRenamed(QTreeWidgetItem* item, int column) {
    if (m_filling || column != kFtpName)
        return;
    const QString oldName = item->data(kFtpName, kFtpNameRole).toString();
    // The new name is cut to kFtpMaxNameLength before any compare.
    const QString newName = item->text(kFtpName).left(kFtpMaxNameLength);
    auto showName = [this](QTreeWidgetItem* row, const QString& name) {
        // Signals are blocked so the text reset does not re-enter this handler through
        // itemChanged.
        QSignalBlocker block(m_list);
        row->setText(kFtpName, name);
    };
    // A change in case alone, such as "Data" → "data", makes no server call and puts the old text
    // back.
    if (newName.compare(oldName, Qt::CaseInsensitive) == 0) {
        showName(item, oldName);
        return;
    }
    const bool started = OnServer(
        [folder = m_currentFolder, from = S(oldName), to = S(newName)](FtpSession& session) {
            const bool renamed = session.Rename(folder, from, to);
            Transfer rename(session);
            rename.ok = renamed;
            return rename;
        },
        [this, oldName, newName, showName](std::optional<Transfer> rename) {
            // The row is found again by its old name because the list may have been refilled while
            // the rename ran.
            QTreeWidgetItem* row = FindRow(oldName);
            if (!row)
                return;
            if (rename && rename->ok) {
                QSignalBlocker block(m_list);
                row->setData(kFtpName, kFtpNameRole, newName);
                row->setText(kFtpName, newName);
                return;
            }
            showName(row, oldName);
            if (rename)
                SetStatus(Q(rename->Shown()));
        });
    // When a call is already running, the rename is refused and the old name shown at once.
    if (!started)
        showName(item, oldName);
}

void CFtpDlg::OnVerify() {
    // The page is uploaded into the home folder, not the folder being browsed, since the web
    // reference points there.
    const std::filesystem::path page = m_workFolder / transport::kTestPageName;
    std::error_code ec;
    std::filesystem::create_directories(m_workFolder, ec);
    // A replacing write: a link left at the page's name is replaced, never written through.
    const bool written = common::WriteWorkFile(page, transport::TestPageBytes());
    // The local page is removed in every case. A failed write, a failed connect or a failed upload
    // all give the same error box.
    auto finish = [this, page](bool uploaded) {
        std::error_code ignored;
        std::filesystem::remove(page, ignored);
        if (!uploaded) {
            frame::ShowMessageBox(this, QStringLiteral("検証に失敗しました、設定を確認してください。"),
                                  frame::MessageIcon::Critical);
            return;
        }
        const QString address =
            QStringLiteral("http://%1/%2").arg(m_webBase->text(), transport::kTestPageName);
        if (openUrl)
            openUrl(QUrl(address));
        else
            QDesktopServices::openUrl(QUrl(address));
        // The status is set after the relist, so the address stays visible instead of the
        // listing's reply.
        ListFolder(m_currentFolder, {}, [this, address](bool) { SetStatus(address); });
    };
    if (!written) {
        finish(false);
        return;
    }
    OnServer(
        [folder = m_settings.folder, page](FtpSession& session) {
            return session.Upload(folder, page, transport::kTestPageName, transport::FtpTransferType::Ascii);
        },
        [finish](std::optional<bool> uploaded) { finish(uploaded.value_or(false)); });
}

void CFtpDlg::OnMaintenance() {
    // The folder is relisted first, so the targets match the server as it is now.
    ListFolder(m_currentFolder, {}, [this](bool listed) {
        if (!listed) {
            // m_session is null after a failed login or an unusable host, which gets the box. A
            // listing refused on a live session ends silently.
            if (!m_session)
                frame::ShowMessageBox(this, QStringLiteral("接続に失敗しました、設定を確認してください"),
                                      frame::MessageIcon::Warning);
            return;
        }
        QList<QTreeWidgetItem*> targets;
        m_list->clearSelection();
        // Only files that IsMaintenanceTarget accepts are selected, so the user sees what the
        // question counts before confirming.
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = m_list->topLevelItem(i);
            if (!IsFtpFolderRow(item) &&
                transport::IsMaintenanceTarget(S(item->data(kFtpName, kFtpNameRole).toString()))) {
                item->setSelected(true);
                targets << item;
            }
        }
        if (targets.isEmpty()) {
            frame::ShowMessageBox(this, QStringLiteral("削除対象のアイテムはありません"),
                                  frame::MessageIcon::Information);
            return;
        }
        const QString question =
            QStringLiteral("選択している %1件のファイルを削除しますか?").arg(targets.size());
        if (ask ? ask(question) : frame::AskOkCancel(this, question))
            DeleteItems(targets);
    });
}

} // namespace transport
