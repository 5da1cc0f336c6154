// The compose window's send now, send later, save and phone preview: the fields collected into a
// send item, checked, then sent on a worker thread, held in the pending folder or stored as a
// draft, template, pending, sent item or broadcast body.

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QUrl>

#include <memory>
#include <system_error>

#include "common/CommLog.h"
#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "compose/AddressBookUse.h"
#include "compose/ComposeIds.h"
#include "compose/OutgoingMail.h"
#include "compose/PhoneText.h"
#include "compose/SendChecks.h"
#include "compose/SendItemCollect.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CKeitai.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/SendWorker.h"
#include "frame/RunContext.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/MessageBox.h"
#include "mainwnd/ControlIds.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "store/SendRecordNames.h"

namespace fs = std::filesystem;

namespace compose {

namespace {

// These are values compared with m_mode. The redirect, broadcast and from-pending values choose
// the branches in SaveRecord, SaveBroadcastBody and OnSendLater.
constexpr int kModeTemplate = 6;
constexpr int kModeBroadcast = 8;
constexpr int kModeRedirect = 9;
constexpr int kModeFromPending = 11;

// Broadcast body files live in "Doho/Text" of the data folder.
constexpr const char* kBroadcastFolder = "Doho";
constexpr const char* kBodyFolder = "Text";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Turns the editor's "\n" line ends into CRLF, so "a\nb" becomes "a\r\nb". Every field is
// collected into the record in this form.
std::string Crlf(const QPlainTextEdit* edit) {
    return edit->toPlainText().replace(u'\n', QStringLiteral("\r\n")).toStdString();
}

// Returns the text up to the first newline with any CR removed, for the one-line status label. For
// example, "No To\r\nmore" gives "No To".
QString FirstLine(const QString& text) {
    return text.section(u'\n', 0, 0).remove(u'\r');
}

// A record file and the item folder beside it (named by the file's title); false when the
// record stays.
bool RemoveItemFiles(const fs::path& record) {
    // If removing the record fails or reports an error, the folder is left and false is returned.
    // Errors while removing the folder are ignored and still give true. For example, "dir/abc.dat"
    // also removes "dir/abc".
    std::error_code ec;
    if (!fs::remove(record, ec) || ec)
        return false;
    fs::remove_all(record.parent_path() / record.stem(), ec);
    return true;
}

// A new record name in `folder` of the mail root, the folder made when missing.
std::string ClaimName(const fs::path& mailRoot, const char* folder, const std::string& prefix) {
    // An empty mail root gives an empty name, which every caller treats as a failed save. An error
    // from create_directories is ignored, so ClaimSendRecordPath alone decides the name.
    if (mailRoot.empty())
        return {};
    std::error_code ec;
    fs::create_directories(mailRoot / folder, ec);
    return store::ClaimSendRecordPath(mailRoot / folder, prefix);
}

} // namespace

bool CMReply::IsSending() const {
    return m_sending;
}

// The hook takes precedence. Headless runs count as Cancel, so a question asked without a screen
// stops the step that asked it.
bool CMReply::Confirm(const QString& text) {
    if (askOkCancel)
        return askOkCancel(text);
    if (frame::IsHeadless())
        return false;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velmarquist"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    frame::NameMessageText(box);
    return box.exec() == QMessageBox::Ok;
}

// The int icon is cast to QMessageBox::Icon. An empty caption falls back to the application title,
// and headless runs show nothing.
void CMReply::Tell(const QString& text, int icon, const QString& caption) {
    if (showMessage) {
        showMessage(text, icon, caption);
        return;
    }
    if (frame::IsHeadless())
        return;
    QMessageBox box(static_cast<QMessageBox::Icon>(icon),
                    caption.isEmpty() ? QStringLiteral("Velmarquist") : caption, text, QMessageBox::Ok, this);
    frame::NameMessageText(box);
    box.exec();
}

// The fields are copied at the moment of the call. For a plain-text body, done runs before this
// returns. For HTML it runs only once HtmlSource answers, and never if the window is gone by then
// or the main window is no longer alive.
void CMReply::CollectRecord(std::function<void(common::SendItemRecord record)> done) {
    ComposeFields fields;
    fields.from = Crlf(m_from);
    fields.replyTo = Crlf(m_replyTo);
    fields.accountName = m_account->currentText().toStdString();
    fields.to = Crlf(m_to);
    fields.cc = Crlf(m_cc);
    fields.bcc = Crlf(m_bcc);
    fields.subject = Crlf(m_subject);
    fields.attachments = Crlf(m_attachments);
    fields.body = Crlf(m_body);
    // Index 0 maps to High and 2 to Low; any other value, such as 1 or -1, maps to Normal.
    const int priority = PriorityIndex();
    fields.importance = priority == 0   ? Importance::High
                        : priority == 2 ? Importance::Low
                                        : Importance::Normal;
    fields.forward = m_forward;
    fields.mailFile = m_mailFile;
    fields.textFile = m_textFile;
    fields.saveHeader = m_saveHeader;
    fields.startFile = m_startFile;
    fields.groupList = m_groupList;
    fields.addressBookFiles = m_addressBookFiles;
    fields.inReplyTo = m_inReplyTo;
    fields.references = m_references;
    fields.mode = m_mode;
    fields.listId = m_listId;
    fields.flagWord = m_redirectPageFlag ? 1 : 0;
    fields.html = m_htmlFlag;
    // A negative slot, such as -1, becomes 0.
    const int slot = std::max(0, AccountSlot());
    // MainAlive is checked when finish runs, because on the HTML path it can run after the main
    // window has ended.
    auto finish = [this, slot, done = std::move(done)](ComposeFields& filled) {
        if (!MainAlive())
            return;
        common::SendItemRecord record = CollectSendItem(filled, m_run->settings.accounts).record;
        record.accountIndex = slot;
        record.addressBookFiles = m_addressBookFiles;
        done(std::move(record));
    };
    if (!m_htmlFlag) {
        finish(fields);
        return;
    }
    fields.itemFolder = m_itemFolder;
    fields.insertedImages = InsertedImages();
    // The fields are copied into the callback so that the HTML can replace the body. The guard
    // drops the answer if the window was deleted first.
    HtmlSource([guard = QPointer<CMReply>(this), fields, finish](bool, const std::string& html) mutable {
        if (!guard)
            return;
        fields.body = html;
        finish(fields);
    });
}

void CMReply::OnSendNow() {
    if (m_sending || !MainAlive())
        return;
    // m_sending is checked again inside the callback, because the HTML path runs later and a send
    // may have started in between.
    CollectRecord([this](common::SendItemRecord record) {
        if (m_sending)
            return;
        const std::string reason =
            CheckRequiredFields(record, [this](const std::string& question) { return Confirm(Q(question)); });
        // A non-empty reason stops the send. The whole reason goes into the box and only its first
        // line into the status label.
        if (!reason.empty()) {
            Tell(Q(reason), QMessageBox::Critical);
            m_status->setText(FirstLine(Q(reason)));
            return;
        }
        if (!Confirm(QStringLiteral("メールを送信しますか？")))
            return;
        const common::AppSettings& settings = m_run->settings;
        SendEnvironment env;
        env.mail = MakeOutgoingMailSettings(settings, m_run->dataFolder, &m_run->secrets);
        env.slot = record.accountIndex;
        env.account = settings.accounts[static_cast<size_t>(env.slot)];
        // Shift and Ctrl held: this send writes its communication log.
        const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
        if ((keys & Qt::ShiftModifier) && (keys & Qt::ControlModifier))
            env.logFolder = m_run->dataFolder;
        if (adjustSend)
            adjustSend(env);
        // The previous worker is waited for before make_unique replaces it, because the
        // replacement destroys the old object.
        if (m_sendWorker)
            m_sendWorker->Wait();
        m_sendWorker = std::make_unique<SendWorker>();
        connect(m_sendWorker.get(), &SendWorker::statusText, this,
                [this](const QString& text) { m_status->setText(text); });
        // The log the send wrote is shown when it ends, before anything else happens.
        const fs::path log = env.logFolder.empty() ? fs::path() : env.logFolder / common::kCommLogFileName;
        connect(m_sendWorker.get(), &SendWorker::finished, this,
                [this, record, log](bool success, const QString& error) {
                    if (!log.empty() && !frame::IsHeadless())
                        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(log.string())));
                    OnSendFinished(record, success, error);
                });
        // Sending is flagged and the window disabled before Start. If Start fails, both are undone
        // so the window can be used again.
        m_sending = true;
        setEnabled(false);
        if (!m_sendWorker->Start(record, env, m_host->sendServerHost())) {
            m_sending = false;
            setEnabled(true);
        }
    });
}

// On failure, the window is re-enabled and stays open with its text. On success, unless m_feedback
// is set, the sent record is written before RemoveSentItem deletes the start and stored files,
// whose names RecordSentMail still reads. The window is then hidden by OnOK.
void CMReply::OnSendFinished(common::SendItemRecord record, bool success, const QString& error) {
    m_sending = false;
    setEnabled(true);
    if (!success) {
        Tell(error, QMessageBox::Critical);
        m_status->setText(FirstLine(error));
        return;
    }
    if (!m_feedback && MainAlive()) {
        RecordSentMail(record);
        CountAddressBookUse(record);
        RemoveSentItem();
        if (!record.mailFile.empty())
            m_host->SetFileFlagsByPath(0, record.mailFile, m_mode);
        ClearModified();
        m_host->port().UpdateStatusCounts();
    }
    Tell(QStringLiteral("メール送信が完了しました"), QMessageBox::Information);
    OnOK();
}

// Nothing is written when the sent list is hidden. The name prefix comes from the reply kind and
// the stored file, or the start file when no file was stored. On failure, the newly claimed files
// are removed and the path is shown as the caption. recordPath is set only on success.
void CMReply::RecordSentMail(common::SendItemRecord& record) {
    if (!m_run->settings.displayItems.IsTreeItemShown(store::kSentListId))
        return;
    const store::SendItemFileEnv env = m_host->ComposeItemEnv();
    const std::string pending = m_storedItemFile.empty() ? m_startFile : m_storedItemFile;
    const std::string path =
        ClaimName(env.mailRoot, common::kSendFolder,
                  store::SentRecordPrefix(record.replyKind, common::GetFileNameOfPath(pending)));
    if (path.empty() || !store::WriteSendItemRecord(m_startFile.empty() ? path : m_startFile, path, record,
                                                    store::kSentListId, env)) {
        if (!path.empty())
            RemoveItemFiles(path);
        Tell(QStringLiteral("送信履歴設定の保存に失敗しました"), QMessageBox::Warning, Q(path));
        return;
    }
    record.recordPath = path;
    m_host->ReloadSendItemList(store::kSentListId);
}

void CMReply::RemoveSentItem() {
    // A sent draft goes with its folder; a template stays.
    const std::string startName = common::GetFileNameOfPath(m_startFile);
    // Only a drafts item whose file name starts with N or n is removed here.
    if (m_listId == store::kDraftsListId && !startName.empty() &&
        (startName[0] == 'N' || startName[0] == 'n')) {
        RemoveItemFiles(m_startFile);
        m_host->ReloadSendItemList(store::kDraftsListId);
    }
    std::error_code ec;
    // The stored item's files are removed, and the list that owns that path is reloaded.
    if (!m_storedItemFile.empty() && fs::exists(m_storedItemFile, ec) && RemoveItemFiles(m_storedItemFile))
        m_host->ReloadSendItemList(store::SendItemListIdOfPath(m_storedItemFile));
}

// The hooks update the main window's group rows and entries as uses are counted. A launcher row of
// 0 or less is passed on as -1.
void CMReply::CountAddressBookUse(const common::SendItemRecord& record) {
    frame::ComposeHost* main = m_host;
    AddressBookUseHooks hooks;
    hooks.groupListCounted = [main](const addressbook::CAddressEntry& group, int row) {
        const int shown = row >= 0 ? row : main->FindAddressRowByPath(group.path);
        if (shown >= 0)
            main->SetGroupListRow(shown, group);
    };
    hooks.entryCounted = [main](const addressbook::CAddressEntry& entry) { main->ShowAddressEntry(entry); };
    hooks.addRecipients = [main](const common::SendItemRecord& sent) {
        main->AddRecipientsToAddressBook(sent, true);
    };
    // The launcher names no row: the group's row is then found by its file.
    UpdateAddressBookUse(record, m_rowNumber > 0 ? m_rowNumber : -1, main->ComposeAddressBookPath(),
                         main->ComposeAddressDefaults(), hooks);
}

// Sending later needs the pending list to be shown. A window reopened from pending overwrites its
// start file; otherwise a new pending name is claimed. Address-book use is counted before the
// write, even when the write then fails.
void CMReply::OnSendLater() {
    if (m_sending || !MainAlive())
        return;
    if (!m_run->settings.displayItems.IsTreeItemShown(store::kPendingListId)) {
        Tell(QStringLiteral("未送信フォルダが有効になっていないため、この操作はできません"),
             QMessageBox::Question);
        return;
    }
    CollectRecord([this](common::SendItemRecord record) {
        const std::string reason =
            CheckRequiredFields(record, [this](const std::string& question) { return Confirm(Q(question)); });
        if (!reason.empty()) {
            Tell(Q(reason), QMessageBox::Information);
            return;
        }
        const store::SendItemFileEnv env = m_host->ComposeItemEnv();
        const bool reopened = m_mode == kModeFromPending && !m_startFile.empty();
        const std::string file = reopened ? m_startFile
                                          : ClaimName(env.mailRoot, common::kResvFolder,
                                                      store::PendingRecordPrefix(record.replyKind));
        CountAddressBookUse(record);
        if (file.empty() || !store::WriteSendItemRecord(file, file, record, store::kPendingListId, env)) {
            if (!reopened && !file.empty())
                RemoveItemFiles(file);
            Tell(QStringLiteral("セーブに失敗しました"), QMessageBox::Warning);
            return;
        }
        Tell(QStringLiteral("未送信フォルダにセーブしました"), QMessageBox::Information);
        m_host->ReloadSendItemList(store::kPendingListId, file);
        OnOK();
    });
}

// The shared flag receives the result. For plain text it is set before the return; for HTML this
// returns false before the callback runs, so OnCancel keeps the window open.
bool CMReply::OnSave() {
    if (m_sending || !MainAlive())
        return false;
    // An HTML body arrives when the editor answers; the window then stays open.
    auto saved = std::make_shared<bool>(false);
    CollectRecord([this, saved](common::SendItemRecord record) { *saved = SaveRecord(std::move(record)); });
    return *saved;
}

// Redirect mode is refused, and broadcast bodies go their own way. Items from the sent or pending
// lists are saved back into their own list; everything else goes to drafts, which must be shown. A
// new file is claimed in the folder of the chosen list. Storing the name in m_startFile makes the
// next save overwrite the same file.
bool CMReply::SaveRecord(common::SendItemRecord record) {
    if (m_mode == kModeRedirect) {
        Tell(QStringLiteral("回送メールに対してこの操作はできません"), QMessageBox::Question);
        return false;
    }
    if (m_mode == kModeBroadcast)
        return SaveBroadcastBody(record);
    if (m_mode == kModeFromPending) {
        const std::string reason =
            CheckRequiredFields(record, [this](const std::string& question) { return Confirm(Q(question)); });
        if (!reason.empty()) {
            Tell(Q(reason), QMessageBox::Information);
            return false;
        }
    }
    const store::SendItemFileEnv env = m_host->ComposeItemEnv();
    int list = store::kDraftsListId;
    std::string file = m_startFile;
    if (m_listId == store::kSentListId || m_listId == store::kPendingListId) {
        list = m_listId;
    } else if (!m_run->settings.displayItems.IsTreeItemShown(store::kDraftsListId)) {
        Tell(QStringLiteral("下書きフォルダが有効になっていないため、この操作はできません"),
             QMessageBox::Question);
        return false;
    }
    const bool isNew = file.empty();
    if (isNew && list == store::kDraftsListId)
        file = ClaimName(env.mailRoot, common::kYsndFolder, store::DraftRecordPrefix(m_mode));
    else if (isNew && list == store::kPendingListId)
        file = ClaimName(env.mailRoot, common::kResvFolder, store::PendingRecordPrefix(record.replyKind));
    else if (isNew)
        file = ClaimName(env.mailRoot, common::kSendFolder, store::SentRecordPrefix(record.replyKind, {}));
    if (file.empty() || !store::WriteSendItemRecord(file, file, record, list, env)) {
        if (isNew && !file.empty())
            RemoveItemFiles(file);
        Tell(QStringLiteral("セーブに失敗しました"), QMessageBox::Warning);
        return false;
    }
    m_startFile = file;
    m_host->ReloadSendItemList(list, file);
    ClearModified();
    Tell(list == store::kSentListId      ? QStringLiteral("送信済みフォルダにセーブしました")
         : list == store::kPendingListId ? QStringLiteral("未送信フォルダにセーブしました")
                                         : QStringLiteral("下書きフォルダにセーブしました"),
         QMessageBox::Information);
    return true;
}

// A new body is named from the subject inside the hook's folder or the data folder, and is written
// with list id 0. The hook is told whether a new file was written. Without the hook, the settings
// remember the file name whenever the file exists, even after a failed write.
bool CMReply::SaveBroadcastBody(common::SendItemRecord& record) {
    std::string file = m_startFile;
    const bool isNew = file.empty();
    if (isNew) {
        const fs::path folder =
            broadcastBodyFolder ? broadcastBodyFolder() : m_run->dataFolder / kBroadcastFolder / kBodyFolder;
        std::error_code ec;
        if (!folder.empty() && (fs::create_directories(folder, ec), !ec))
            file = common::MakeMailFileName(record.subject, folder, ".txt", "");
    }
    const bool ok =
        !file.empty() && store::WriteSendItemRecord(file, file, record, 0, m_host->ComposeItemEnv());
    if (ok) {
        m_startFile = file;
        ClearModified();
        Tell(QStringLiteral("同報メールフォルダにセーブしました\n") + Q(file), QMessageBox::Information);
    } else {
        Tell(QStringLiteral("セーブに失敗しました"), QMessageBox::Warning);
    }
    if (file.empty())
        return ok;
    if (broadcastBodySaved) {
        broadcastBodySaved(file, ok && isNew);
    } else {
        // The broadcast page chooses the body it is told to show.
        std::error_code ec;
        if (fs::exists(file, ec))
            m_run->settings.lastBroadcastText = common::GetFileNameOfPath(file);
    }
    return ok;
}

// m_makingPhoneText stays set while the phone body text is replaced, so a re-entering call made
// during setPlainText returns at once. The CRLF text is turned back into "\n" lines for the
// editor. The dialog is run by the hook when set, and is skipped in headless runs.
void CMReply::OnPhonePreview() {
    if (m_makingPhoneText || !MainAlive())
        return;
    m_makingPhoneText = true;
    const std::string text = MakePhoneText(Crlf(m_body), m_wrapCheck->isChecked(), m_wrapWidth->value(),
                                           m_blankLinesCheck->isChecked());
    m_phoneBody->setPlainText(Q(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_makingPhoneText = false;
    CKeitai preview(MakeKeitaiMail(Crlf(m_from), Crlf(m_subject), text), &m_run->settings.phonePreviewRect,
                    this);
    if (runPhonePreview)
        runPhonePreview(preview);
    else if (!frame::IsHeadless())
        preview.exec();
}

} // namespace compose
