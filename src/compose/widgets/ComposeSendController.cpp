/*
 * Turns the compose window's controls into a send item record, then sends it now, holds it in the
 * pending folder, or stores it as a draft, pending, sent item or broadcast body. CollectRecord is
 * the shared first step. It gathers the fields and, for HTML mail, waits for the HTML editor's
 * source before calling back, so every action carries on inside a callback. Sending goes through
 * one SendWorker, whose finished signal leads to OnSendFinished. While a send runs, m_sending
 * keeps the window disabled and makes send, send later and save return at once. After a successful
 * send, a window that is not a feedback window records the mail in the sent list, counts address
 * book use and removes the draft or stored item it came from. Storing claims a new record name
 * under the mail root when the mail has no start file, and removes the claimed files again when
 * the write fails.
 */
#include "compose/widgets/ComposeSendController.h"
#include "frame/widgets/DialogRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSpinBox>
#include <QUrl>

#include <system_error>

#include "common/CommLog.h"
#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "compose/AddressBookUse.h"
#include "compose/ComposeIds.h"
#include "compose/ComposeMode.h"
#include "compose/OutgoingMail.h"
#include "compose/PhoneText.h"
#include "compose/SendChecks.h"
#include "compose/SendItemCollect.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CKeitai.h"
#include "compose/widgets/ComposeContext.h"
#include "compose/widgets/ComposeControls.h"
#include "compose/widgets/ComposeHtmlController.h"
#include "compose/widgets/SendWorker.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/MessageBox.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "store/SendRecordNames.h"

namespace fs = std::filesystem;

namespace compose {

namespace {

using frame::MessageIcon;

// Broadcast body files live in "Doho/Text" of the data folder.
constexpr const char* kBroadcastFolder = "Doho";
constexpr const char* kBodyFolder = "Text";
constexpr const char* kSaveFailed = "セーブに失敗しました";

// Qt separates the lines of a text box by "\n"; the record fields are built with "\r\n" line ends,
// so "a\nb" becomes "a\r\nb". toStdString gives UTF-8.
std::string Crlf(const QPlainTextEdit* edit) {
    return edit->toPlainText().replace(u'\n', QStringLiteral("\r\n")).toStdString();
}

// Used for the status label: "Timeout\r\nmore" gives "Timeout", and a text without "\n" is
// returned whole.
QString FirstLine(const QString& text) {
    return text.section(u'\n', 0, 0).remove(u'\r');
}

// A record file and the item folder beside it (named by the file's title); false when the
// record stays.
bool RemoveItemFiles(const fs::path& record) {
    // The error_code overloads keep failures from throwing. A record that cannot be removed, or is
    // already absent (remove then returns false), leaves its item folder alone.
    std::error_code ec;
    if (!fs::remove(record, ec) || ec)
        return false;
    // The folder's own removal result is ignored: true is answered once the record itself is gone.
    // For record "a/b.dat" the folder removed is "a/b".
    fs::remove_all(record.parent_path() / record.stem(), ec);
    return true;
}

// A new record name in `folder` of the mail root, the folder made when missing.
std::string ClaimName(const fs::path& mailRoot, const char* folder, const std::string& prefix) {
    // An empty mail root gives an empty name, and every caller treats an empty name as a failed
    // claim.
    if (mailRoot.empty())
        return {};
    std::error_code ec;
    // The folder is made before the claim so that the first record of a folder has a place; a
    // creation error is not reported here.
    fs::create_directories(mailRoot / folder, ec);
    return store::ClaimSendRecordPath(mailRoot / folder, prefix);
}

} // namespace

ComposeSendController::ComposeSendController(ComposeContext& context, ComposeHtmlController& html)
    : m_context(context), m_html(html) {}

ComposeSendController::~ComposeSendController() = default;

void ComposeSendController::RegisterCommands(frame::CommandTable& table) {
    // Every row is owned by "sending", and its handler drops the int the table passes. A null
    // caption leaves the row's caption unset, as for the phone preview.
    const auto add = [&](int id, const char* caption, std::function<void()> handler) {
        frame::CommandRow row;
        row.id = id;
        row.owner = "sending";
        if (caption)
            row.caption = caption;
        row.handler = [handler = std::move(handler)](int) { handler(); };
        table.Add(std::move(row));
    };
    add(kCtlSendNow, "メール送信(&M)", [this] { OnSendNow(); });
    add(kCtlSendLater, "あとで送信(&R)", [this] { OnSendLater(); });
    add(kCmdSave, "保存する(&V)", [this] { OnSave(); });
    add(kCtlPhonePreview, nullptr, [this] { OnPhonePreview(); });
    // The save command's enabled state is read from the context's menu state each time the table
    // asks, not once at registration.
    table.AddEnableRule(kCmdSave,
                        [this](const frame::ButtonState&) { return m_context.MenuStateNow().save; });
}

// Converts every control to "\r\n" text, adds the mail's own data, and hands the finished record
// to done. For plain text, done runs before CollectRecord returns. For HTML it runs later, from
// the editor's source callback. When the main window is gone, done is not called at all.
void ComposeSendController::CollectRecord(std::function<void(common::SendItemRecord record)> done) {
    const ComposeControls& controls = m_context.controls;
    ComposeFields fields;
    fields.from = Crlf(controls.from);
    fields.replyTo = Crlf(controls.replyTo);
    fields.accountName = controls.account->currentText().toStdString();
    fields.to = Crlf(controls.to);
    fields.cc = Crlf(controls.cc);
    fields.bcc = Crlf(controls.bcc);
    fields.subject = Crlf(controls.subject);
    fields.attachments = Crlf(controls.attachments);
    fields.body = Crlf(controls.body);
    const int priority = controls.PriorityIndex();
    // Priority index 0 maps to High and 2 to Low; any other index, such as 1 or -1, maps to
    // Normal.
    fields.importance = priority == 0   ? Importance::High
                        : priority == 2 ? Importance::Low
                                        : Importance::Normal;
    AddMailToFields(m_context.mail, fields);
    fields.html = m_context.html;
    // With no account selected the slot is negative and is clamped to 0, so the record then names
    // the first account.
    const int slot = std::max(0, controls.AccountSlot());
    auto finish = [this, slot, done = std::move(done)](ComposeFields& filled) {
        if (!m_context.MainAlive())
            return;
        // The slot and the address book files are set on the record after CollectSendItem has
        // built it from the fields and the accounts.
        common::SendItemRecord record = CollectSendItem(filled, m_context.run.settings.accounts).record;
        record.accountIndex = slot;
        record.addressBookFiles = m_context.mail.addressBookFiles;
        done(std::move(record));
    };
    if (!m_context.html) {
        finish(fields);
        return;
    }
    // Only HTML mail carries the item folder and the inserted images along with its body.
    fields.itemFolder = m_context.mail.itemFolder;
    fields.insertedImages = m_html.InsertedImages();
    // The fields are copied into the callback. The QPointer guard drops an answer that arrives
    // after this controller was destroyed. The success flag is ignored, so the body is taken as
    // given.
    m_html.Source([guard = QPointer<ComposeSendController>(this), fields,
                   finish](bool, const std::string& html) mutable {
        if (!guard)
            return;
        fields.body = html;
        finish(fields);
    });
}

bool ComposeSendController::CheckRequired(const common::SendItemRecord& record, bool critical) {
    // An empty reason means the record passes. The callback lets the check ask its yes/no
    // questions through the context.
    const std::string reason = CheckRequiredFields(
        record, [this](const std::string& question) { return m_context.Confirm(question); });
    if (reason.empty())
        return true;
    // A critical check (send now) uses the critical icon and also puts the reason's first line in
    // the status label. Send later and save show an information box only.
    m_context.prompts.ShowMessage(reason, critical ? MessageIcon::Critical : MessageIcon::Information);
    if (critical)
        m_context.controls.status->setText(FirstLine(QString::fromStdString(reason)));
    return false;
}

void ComposeSendController::OnSendNow() {
    // A second send is ignored while one is running. The callback checks m_sending again, because
    // an HTML collect can answer after another send has begun.
    if (m_sending || !m_context.MainAlive())
        return;
    CollectRecord([this](common::SendItemRecord record) {
        if (m_sending || !CheckRequired(record, true) || !m_context.Confirm("メールを送信しますか？"))
            return;
        frame::RunContext& run = m_context.run;
        SendEnvironment env;
        env.mail = MakeOutgoingMailSettings(run.settings, run.dataFolder, &run.secrets);
        env.slot = record.accountIndex;
        // The account settings are copied from the slot that CollectRecord put in the record.
        env.account = run.settings.accounts[static_cast<size_t>(env.slot)];
        env.tlsPort = m_context.options.smtpTlsPort;
        env.connectionTimeout = m_context.options.connectionTimeout;
        // Shift and Ctrl held: this send writes its communication log.
        const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
        if ((keys & Qt::ShiftModifier) && (keys & Qt::ControlModifier))
            env.logFolder = run.dataFolder;
        // One worker for every send of this window: a send begins only after the last one's end
        // was reported, so nothing waits for a thread here.
        if (!m_sendWorker) {
            m_sendWorker = std::make_unique<SendWorker>();
            QLabel* status = m_context.controls.status;
            connect(m_sendWorker.get(), &SendWorker::statusText, this,
                    [status](const QString& text) { status->setText(text); });
            // The log the send wrote is shown when it ends, before anything else happens.
            connect(m_sendWorker.get(), &SendWorker::finished, this,
                    [this](bool success, const QString& error) {
                        // The log file is opened only when this send was asked to write one
                        // (m_sendLog not empty), and never in a headless run.
                        if (!m_sendLog.empty() && !frame::IsHeadless())
                            QDesktopServices::openUrl(
                                QUrl::fromLocalFile(QString::fromStdString(m_sendLog.string())));
                        OnSendFinished(m_sentRecord, success, error);
                    });
        }
        // Both members are set before Start, because the finished handler reads them to report
        // this send.
        m_sentRecord = record;
        m_sendLog = env.logFolder.empty() ? fs::path() : env.logFolder / common::kCommLogFileName;
        m_sending = true;
        // The disabled window keeps the user from editing or closing it until the worker reports
        // back.
        m_context.window.setEnabled(false);
        // When Start refuses, the flag and the window are restored here, so the window becomes
        // usable again without waiting for a finished signal.
        if (!m_sendWorker->Start(record, env, m_context.host.sendServerHost())) {
            m_sending = false;
            m_context.window.setEnabled(true);
        }
    });
}

// A failure leaves the window open, showing the error and putting its first line in the status
// label. On success, the bookkeeping runs only for a window that is not a feedback window and
// whose main window is still alive. The completion message and face.OnOK follow in either case.
void ComposeSendController::OnSendFinished(common::SendItemRecord record, bool success,
                                           const QString& error) {
    m_sending = false;
    m_context.window.setEnabled(true);
    if (!success) {
        m_context.prompts.ShowMessage(error.toStdString(), MessageIcon::Critical);
        m_context.controls.status->setText(FirstLine(error));
        return;
    }
    if (!m_context.feedback && m_context.MainAlive()) {
        // This must run before RemoveSentItem. It names and writes the sent record from the start
        // and stored item files, and those files are removed next. It also sets record.recordPath,
        // which CountAddressBookUse then receives.
        RecordSentMail(record);
        CountAddressBookUse(record);
        RemoveSentItem();
        if (!record.mailFile.empty())
            m_context.host.SetFileFlagsByPath(0, record.mailFile, m_context.mail.mode);
        m_context.face.ClearModified();
        m_context.host.port().UpdateStatusCounts();
    }
    m_context.prompts.ShowMessage("メール送信が完了しました", MessageIcon::Information);
    m_context.face.OnOK();
}

void ComposeSendController::RecordSentMail(common::SendItemRecord& record) {
    // Nothing is recorded while the sent list is hidden from the tree.
    if (!m_context.run.settings.displayItems.IsTreeItemShown(store::kSentListId))
        return;
    const ComposeMail& mail = m_context.mail;
    const store::SendItemFileEnv env = m_context.host.ComposeItemEnv();
    // The sent name's prefix uses the stored item's file name, or the start file's name when
    // nothing is stored.
    const std::string pending = mail.storedItemFile.empty() ? mail.startFile : mail.storedItemFile;
    const std::string path =
        ClaimName(env.mailRoot, common::kSendFolder,
                  store::SentRecordPrefix(record.replyKind, common::GetFileNameOfPath(pending)));
    // The record is written from the start file when there is one, otherwise from the new path
    // itself. A failed write removes the claimed record and its item folder, and the warning names
    // the path.
    if (path.empty() || !store::WriteSendItemRecord(mail.startFile.empty() ? path : mail.startFile, path,
                                                    record, store::kSentListId, env)) {
        if (!path.empty())
            RemoveItemFiles(path);
        m_context.prompts.ShowMessage("送信履歴設定の保存に失敗しました", MessageIcon::Warning, path);
        return;
    }
    record.recordPath = path;
    m_context.host.ReloadSendItemList(store::kSentListId);
}

void ComposeSendController::RemoveSentItem() {
    const ComposeMail& mail = m_context.mail;
    // A sent draft goes with its folder; a template stays.
    const std::string startName = common::GetFileNameOfPath(mail.startFile);
    // Only a drafts-list start file whose name begins with 'N' or 'n' is removed with its folder;
    // other drafts-list files are kept.
    if (mail.listId == store::kDraftsListId && !startName.empty() &&
        (startName[0] == 'N' || startName[0] == 'n')) {
        RemoveItemFiles(mail.startFile);
        m_context.host.ReloadSendItemList(store::kDraftsListId);
    }
    std::error_code ec;
    // A stored item file that still exists is removed, and the list it belongs to (found from its
    // path) is reloaded.
    if (!mail.storedItemFile.empty() && fs::exists(mail.storedItemFile, ec) &&
        RemoveItemFiles(mail.storedItemFile))
        m_context.host.ReloadSendItemList(store::SendItemListIdOfPath(mail.storedItemFile));
}

void ComposeSendController::CountAddressBookUse(const common::SendItemRecord& record) {
    frame::ComposeHost* main = &m_context.host;
    AddressBookUseHooks hooks;
    hooks.groupListCounted = [main](const addressbook::CAddressEntry& group, int row) {
        // A row of -1 is replaced by a search for the group's file; a group that is not found (row
        // still negative) is not redrawn.
        const int shown = row >= 0 ? row : main->FindAddressRowByPath(group.path);
        if (shown >= 0)
            main->SetGroupListRow(shown, group);
    };
    hooks.entryCounted = [main](const addressbook::CAddressEntry& entry) { main->ShowAddressEntry(entry); };
    hooks.addRecipients = [main](const common::SendItemRecord& sent) {
        main->AddRecipientsToAddressBook(sent, true);
    };
    // The launcher names no row: the group's row is then found by its file.
    const int row = m_context.mail.rowNumber;
    // A rowNumber of 0 or below is passed as -1. For example, rowNumber 0 becomes -1, and the
    // group's row is then looked up by its path.
    UpdateAddressBookUse(record, row > 0 ? row : -1, main->ComposeAddressBookPath(),
                         main->ComposeAddressDefaults(), hooks);
}

void ComposeSendController::OnSendLater() {
    if (m_sending || !m_context.MainAlive())
        return;
    // Send later is refused while the pending list is hidden from the tree, since its records
    // would not be shown.
    if (!m_context.run.settings.displayItems.IsTreeItemShown(store::kPendingListId)) {
        m_context.prompts.ShowMessage("未送信フォルダが有効になっていないため、この操作はできません",
                                      MessageIcon::Question);
        return;
    }
    CollectRecord([this](common::SendItemRecord record) {
        // A non-critical check: a refusal shows an information box, and the window stays open for
        // editing.
        if (!CheckRequired(record, false))
            return;
        const ComposeMail& mail = m_context.mail;
        const store::SendItemFileEnv env = m_context.host.ComposeItemEnv();
        // A pending item reopened from its file is rewritten in place; anything else claims a new
        // name in the pending folder.
        const bool reopened = mail.mode == kModePendingItem && !mail.startFile.empty();
        const std::string file = reopened ? mail.startFile
                                          : ClaimName(env.mailRoot, common::kResvFolder,
                                                      store::PendingRecordPrefix(record.replyKind));
        // Address book use is counted before the write, so it stays counted even when the write
        // then fails.
        CountAddressBookUse(record);
        if (file.empty() || !store::WriteSendItemRecord(file, file, record, store::kPendingListId, env)) {
            // Only a newly claimed name is cleaned up after a failed write; a reopened pending
            // item keeps its file.
            if (!reopened && !file.empty())
                RemoveItemFiles(file);
            m_context.prompts.ShowMessage(kSaveFailed, MessageIcon::Warning);
            return;
        }
        m_context.prompts.ShowMessage("未送信フォルダにセーブしました", MessageIcon::Information);
        m_context.host.ReloadSendItemList(store::kPendingListId, file);
        m_context.face.OnOK();
    });
}

bool ComposeSendController::OnSave() {
    // Save is ignored while a send runs or after the main window has gone.
    if (m_sending || !m_context.MainAlive())
        return false;
    // An HTML body arrives when the editor answers; the window then stays open.
    auto saved = std::make_shared<bool>(false);
    // The flag is shared so that a late HTML callback still has somewhere to write. For plain text
    // it is set before CollectRecord returns, so OnSave answers the real result. For HTML, false
    // is answered even when the later save succeeds.
    CollectRecord([this, saved](common::SendItemRecord record) { *saved = SaveRecord(std::move(record)); });
    return *saved;
}

bool ComposeSendController::SaveRecord(common::SendItemRecord record) {
    ComposeMail& mail = m_context.mail;
    // Redirect mail cannot be saved, and broadcast mail is saved as a body file. Only a pending
    // item must pass the required-fields check before it is stored.
    if (mail.mode == kModeRedirect) {
        m_context.prompts.ShowMessage("回送メールに対してこの操作はできません", MessageIcon::Question);
        return false;
    }
    if (mail.mode == kModeBroadcast)
        return SaveBroadcastBody(record);
    if (mail.mode == kModePendingItem && !CheckRequired(record, false))
        return false;
    const store::SendItemFileEnv env = m_context.host.ComposeItemEnv();
    int list = store::kDraftsListId;
    std::string file = mail.startFile;
    // Mail opened from the sent or pending list is saved back into that list. Everything else goes
    // to drafts, which must be shown in the tree.
    if (mail.listId == store::kSentListId || mail.listId == store::kPendingListId) {
        list = mail.listId;
    } else if (!m_context.run.settings.displayItems.IsTreeItemShown(store::kDraftsListId)) {
        m_context.prompts.ShowMessage("下書きフォルダが有効になっていないため、この操作はできません",
                                      MessageIcon::Question);
        return false;
    }
    const bool isNew = file.empty();
    // A new file is claimed in the folder that matches its list: drafts by mode, pending by reply
    // kind, and sent by reply kind with no source name.
    if (isNew && list == store::kDraftsListId)
        file = ClaimName(env.mailRoot, common::kYsndFolder, store::DraftRecordPrefix(mail.mode));
    else if (isNew && list == store::kPendingListId)
        file = ClaimName(env.mailRoot, common::kResvFolder, store::PendingRecordPrefix(record.replyKind));
    else if (isNew)
        file = ClaimName(env.mailRoot, common::kSendFolder, store::SentRecordPrefix(record.replyKind, {}));
    if (file.empty() || !store::WriteSendItemRecord(file, file, record, list, env)) {
        // Only a newly claimed file is removed after a failed write; an existing start file is
        // left as it was.
        if (isNew && !file.empty())
            RemoveItemFiles(file);
        m_context.prompts.ShowMessage(kSaveFailed, MessageIcon::Warning);
        return false;
    }
    // Storing the file as the start file makes the next save rewrite it, instead of claiming yet
    // another name.
    mail.startFile = file;
    m_context.host.ReloadSendItemList(list, file);
    m_context.face.ClearModified();
    m_context.prompts.ShowMessage(list == store::kSentListId ? "送信済みフォルダにセーブしました"
                                  : list == store::kPendingListId ? "未送信フォルダにセーブしました"
                                                                  : "下書きフォルダにセーブしました",
                                  MessageIcon::Information);
    return true;
}

bool ComposeSendController::SaveBroadcastBody(common::SendItemRecord& record) {
    ComposeMail& mail = m_context.mail;
    std::string file = mail.startFile;
    const bool isNew = file.empty();
    if (isNew) {
        const fs::path folder = m_context.run.dataFolder / kBroadcastFolder / kBodyFolder;
        std::error_code ec;
        // The comma operator judges success by ec alone, because create_directories returns false
        // when the folder already exists. If the folder cannot be made, file stays empty and the
        // save fails.
        if (fs::create_directories(folder, ec), !ec)
            file = common::MakeMailFileName(record.subject, folder, ".txt", "");
    }
    const bool ok =
        !file.empty() && store::WriteSendItemRecord(file, file, record, 0, m_context.host.ComposeItemEnv());
    if (ok) {
        mail.startFile = file;
        m_context.face.ClearModified();
        m_context.prompts.ShowMessage("同報メールフォルダにセーブしました\n" + file,
                                      MessageIcon::Information);
    } else {
        m_context.prompts.ShowMessage(kSaveFailed, MessageIcon::Warning);
    }
    // Without a file there is nothing to tell the broadcast page.
    if (file.empty())
        return ok;
    if (m_context.options.broadcastBodySaved) {
        // The second argument is true only when a new file was written successfully; rewriting an
        // existing body passes false.
        m_context.options.broadcastBodySaved(file, ok && isNew);
    } else {
        // The broadcast page chooses the body it is told to show.
        std::error_code ec;
        // The name is taken whenever the file exists, which after a failed rewrite means the older
        // body.
        if (fs::exists(file, ec))
            m_context.run.settings.lastBroadcastText = common::GetFileNameOfPath(file);
    }
    return ok;
}

void ComposeSendController::OnPhonePreview() {
    // m_makingPhoneText is set only while the phone text box is being filled, so a call that
    // arrives during setPlainText returns at once.
    if (m_makingPhoneText || !m_context.MainAlive())
        return;
    ComposeControls& controls = m_context.controls;
    m_makingPhoneText = true;
    const std::string text =
        MakePhoneText(Crlf(controls.body), controls.wrapCheck->isChecked(), controls.wrapWidth->value(),
                      controls.blankLinesCheck->isChecked());
    // The phone text box gets "\n" line ends, while the preview dialog receives the "\r\n" text.
    controls.phoneBody->setPlainText(
        QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_makingPhoneText = false;
    // The preview dialog is given a pointer to the settings' stored rectangle for its placement.
    CKeitai preview(MakeKeitaiMail(Crlf(controls.from), Crlf(controls.subject), text),
                    &m_context.run.settings.phonePreviewRect, &m_context.window);
    frame::RunDialog(m_context.prompts, preview);
}

} // namespace compose
