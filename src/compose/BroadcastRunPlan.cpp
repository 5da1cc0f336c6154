/*
 * Turns one run's input into a plan. PlanBroadcastRun loads the body file once and picks the
 * sending account. Where the body leaves From, Reply-To or the envelope sender empty, it fills
 * them from that account. It then lists the unreadable attachments and fills the worker's settings
 * and log job table from the finished record. The record is then frozen in a shared const
 * template, which MessageSource's closure holds, so every row's mail is built from the same body.
 * MakeBroadcastMailer opens the SMTP session for the plan's slot and account.
 */
#include "compose/BroadcastRunPlan.h"

#include "addressbook/BroadcastRosterFiles.h"
#include "common/TextUtil.h"
#include "platform/Connection.h"
#include "store/AccountResolve.h"

namespace compose {

namespace {

std::string DomainOf(const std::string& address) {
    const std::size_t at = address.rfind('@');
    return at == std::string::npos ? std::string() : address.substr(at + 1);
}

} // namespace

addressbook::BroadcastMessageSource BroadcastRunPlan::MessageSource() const {
    BroadcastMailOptions options;
    options.mail = mail;
    options.honorific = honorific;
    options.dropMissingAttachments = dropMissingAttachments;
    // The closure holds the shared template and its own copy of the options. Each call copies
    // those options again and sets only the per-request Cc/Bcc choice and Message-ID, so one
    // request never changes another.
    return [body = body, options](const addressbook::BroadcastMessageRequest& request) {
        BroadcastMailOptions mine = options;
        mine.withCopies = request.withCopies;
        mine.messageId = request.messageId;
        // Only the envelope, the recipients, the bytes and the error text travel back; the built
        // message object is dropped with `mail`.
        BroadcastMail mail = BuildBroadcastMail(*body, {request.row.address, request.row.name}, mine);
        return addressbook::BroadcastMessage{std::move(mail.envelopeSender), std::move(mail.recipients),
                                             std::move(mail.bytes), std::move(mail.errorText)};
    };
}

std::optional<BroadcastRunPlan> PlanBroadcastRun(const BroadcastRunInput& input, std::string& errorText) {
    std::optional<BroadcastTemplate> body = LoadBroadcastTemplate(input.bodyPath, input.dataFolder);
    if (!body) {
        errorText = "同報メールの本文ファイルを読み込めませんでした";
        return std::nullopt;
    }
    // The body's account, else the roster's, else the default one that can send: never an account
    // the user left unfinished while another can send.
    std::optional<int> slot = store::FindAccountByName(input.accounts, body->record.server);
    if (!slot)
        slot = store::FindAccountByName(input.accounts, input.rosterAccount);
    if (!slot)
        slot = store::DefaultSendAccount(input.accounts, true);
    // Only the first account found is checked: a body account without an SMTP server ends the plan
    // here rather than falling through to the roster's account.
    if (!slot || input.accounts[static_cast<std::size_t>(*slot)].smtpServer.empty()) {
        errorText = "送信に使うアカウントがありません";
        return std::nullopt;
    }
    BroadcastRunPlan plan;
    plan.slot = *slot;
    plan.account = input.accounts[static_cast<std::size_t>(*slot)];
    // What the compose window fills from the account when the body leaves it out.
    common::SendItemRecord& record = body->record;
    // Filled into the record before the job table and the template are made, so the log and every
    // mail show the same sender.
    if (record.from.empty())
        record.from = common::FormatDisplayAddress(plan.account.senderName, plan.account.senderAddress);
    if (record.replyTo.empty())
        record.replyTo = plan.account.replyAddress;
    if (record.mailFrom.empty())
        record.mailFrom = plan.account.senderAddress;
    record.accountIndex = plan.slot;
    plan.mail = input.mail;
    plan.honorific = input.honorific;
    plan.missingAttachments = MissingBroadcastAttachments(*body, input.mail);

    addressbook::BroadcastSettings& settings = plan.settings;
    settings.box = input.box;
    settings.logFolder = addressbook::BroadcastFolder(input.dataFolder) / "Log";
    settings.intervalSeconds = input.intervalSeconds;
    // Message-IDs take the envelope sender's domain. This must follow the mailFrom fallback above,
    // or a body without one would give an empty domain.
    settings.messageIdDomain = DomainOf(record.mailFrom);
    addressbook::BroadcastJobInfo& job = settings.job;
    job.rosterName = input.rosterName;
    job.rosterIsFile = input.rosterIsFile;
    job.bodyName = input.bodyPath.stem().string();
    job.server = plan.account.smtpServer;
    job.priorityLine = record.priority;
    job.intervalSeconds = input.intervalSeconds;
    job.honorific = input.honorific;
    job.cc = record.cc;
    job.bcc = record.bcc;
    job.replyTo = record.replyTo;
    job.attachments = record.attachments;
    job.from = record.from;
    job.subject = record.subject;
    job.body = record.body;
    // The record is moved only after the job table has copied its fields; from here it is
    // read-only and shared by every message request.
    plan.body = std::make_shared<const BroadcastTemplate>(std::move(*body));
    return plan;
}

std::unique_ptr<transport::SmtpBroadcastMailer> MakeBroadcastMailer(const BroadcastRunPlan& plan,
                                                                    transport::SendServerHost& host,
                                                                    int tlsPort,
                                                                    std::chrono::milliseconds timeout) {
    platform::ConnectionFactory factory;
    // Only a positive timeout makes a factory; with 0 the factory stays empty and the connection
    // keeps its own default.
    if (timeout.count() > 0) {
        platform::ConnectionOptions options;
        options.timeout = timeout;
        // The lambda holds its own copy of the options, so every connection made later gets the
        // same timeout.
        factory = [options] { return platform::MakeConnection(options); };
    }
    auto mailer = std::make_unique<transport::SmtpBroadcastMailer>(plan.slot, plan.account, host, factory);
    mailer->SetTlsPort(tlsPort);
    return mailer;
}

} // namespace compose
