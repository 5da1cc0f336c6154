#pragma once
// The compose window's send now, send later and save, and the phone preview: the fields collected
// into a send item, checked, then sent on a worker thread while the window waits disabled, held
// in the pending folder, or stored as a draft, template, pending, sent item or broadcast body.

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>

#include "common/MailRecords.h"
#include "frame/CommandTable.h"

namespace compose {

class ComposeHtmlController;
class SendWorker;
struct ComposeContext;

class ComposeSendController : public QObject, public frame::CommandOwner {
    Q_OBJECT
public:
    ComposeSendController(ComposeContext& context, ComposeHtmlController& html);
    ~ComposeSendController() override;

    // 1293, 1294, 1390 and 1825.
    void RegisterCommands(frame::CommandTable& table) override;

    // 1293: the mail checked, asked about and sent; a sent mail is recorded and the window
    // closes, a failure keeps it open with its reason.
    void OnSendNow();
    // 1294: the mail held in the pending folder; the window closes.
    void OnSendLater();
    // 1390: the mail stored; the window stays. True when it was stored (an HTML body is stored
    // when the editor answers, and then false is answered).
    bool OnSave();
    // 1825: the body as a phone shows it.
    void OnPhonePreview();
    bool IsSending() const { return m_sending; }

private:
    void CollectRecord(std::function<void(common::SendItemRecord record)> done);
    void OnSendFinished(common::SendItemRecord record, bool success, const QString& error);
    void RecordSentMail(common::SendItemRecord& record);
    void RemoveSentItem();
    void CountAddressBookUse(const common::SendItemRecord& record);
    bool SaveRecord(common::SendItemRecord record);
    bool SaveBroadcastBody(common::SendItemRecord& record);
    // The required fields' check with its questions; false (after its message) when it refuses.
    bool CheckRequired(const common::SendItemRecord& record, bool critical);

    ComposeContext& m_context;
    ComposeHtmlController& m_html;
    std::unique_ptr<SendWorker> m_sendWorker;
    common::SendItemRecord m_sentRecord; // what the running send sends
    std::filesystem::path m_sendLog;     // the log it writes; empty when none
    bool m_makingPhoneText = false;
    bool m_sending = false;
};

} // namespace compose
