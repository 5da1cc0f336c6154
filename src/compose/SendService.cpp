/*
 * Sends one send item, or writes it to its export file. SendMailItem picks which of the two to do
 * and wraps the server send in a communication log. SendThroughServer builds the message, opens
 * the send server, sends the mail env.repeat times and closes the server on every way out.
 * SendCancel lets another thread stop the sessions: CancelLink attaches the SMTP and POP sessions
 * for the length of a send and detaches them on return, and the mutex keeps Cancel and Attach from
 * running at the same time.
 */
#include "compose/SendService.h"

#include <fstream>

#include "common/CommLog.h"

#include "transport/CPOP3.h"
#include "transport/CSMTP.h"
#include "transport/SendServer.h"

namespace compose {

void SendCancel::Cancel() {
    std::lock_guard lock(m_mutex);
    // Set under the lock, so sessions attached later still see it.
    m_cancelled = true;
    if (m_smtp)
        m_smtp->Cancel();
    if (m_pop)
        m_pop->Cancel();
}

void SendCancel::Attach(transport::CSMTP* smtp, transport::CPOP3* pop) {
    std::lock_guard lock(m_mutex);
    m_smtp = smtp;
    m_pop = pop;
    // A cancel that came before the sessions existed stops them before their first wait.
    if (m_cancelled) {
        if (m_smtp)
            m_smtp->Cancel();
        if (m_pop)
            m_pop->Cancel();
    }
}

namespace {

void Report(const SendStatus& status, const std::string& text) {
    if (status)
        status(text);
}

// Detaches the sessions from the cancel object however the send ends.
struct CancelLink {
    CancelLink(SendCancel* cancel, transport::CSMTP& smtp, transport::CPOP3& pop) : m_cancel(cancel) {
        if (m_cancel)
            m_cancel->Attach(&smtp, &pop);
    }
    ~CancelLink() {
        if (m_cancel)
            m_cancel->Attach(nullptr, nullptr);
    }
    SendCancel* m_cancel;
};

SendResult WriteOutputFile(const common::SendItemRecord& record, const SendEnvironment& env) {
    SendResult result;
    OutgoingMail mail = BuildOutgoingMail(record, env.mail);
    result.bodyHasNonAscii = mail.bodyHasNonAscii;
    if (!mail.message) {
        result.errorText = mail.errorText;
        return result;
    }
    result.errorText = WriteMessageFile(*mail.message);
    result.success = result.errorText.empty();
    // A file that is written counts as one mail sent.
    result.sent = result.success ? 1 : 0;
    return result;
}

} // namespace

std::string WriteMessageFile(mime::CMailMessage& message) {
    if (!message.FormatMessage())
        return message.m_errorText;
    // trunc replaces any earlier file at the path.
    std::ofstream out(message.m_outputFile, std::ios::binary | std::ios::trunc);
    if (out) {
        out.write(message.m_header.data(), static_cast<std::streamsize>(message.m_header.size()));
        out.write(message.m_body.data(), static_cast<std::streamsize>(message.m_body.size()));
        out.close();
    }
    // Also true when the file could not be opened or a write or the close failed.
    if (!out)
        return "ファイルを作成できませんでした\n" + message.m_outputFile;
    return {};
}

namespace {

SendResult SendThroughServer(const common::SendItemRecord& record, const SendEnvironment& env,
                             transport::SendServerHost& host, const SendStatus& status, SendCancel* cancel) {
    SendResult result;
    // The mail is built before any connection: a mail that cannot be built costs no session.
    OutgoingMail mail = BuildOutgoingMail(record, env.mail);
    result.bodyHasNonAscii = mail.bodyHasNonAscii;
    if (!mail.message) {
        result.errorText = mail.errorText;
        return result;
    }
    if (cancel && cancel->IsCancelled()) {
        result.errorText = kSendCancelledText;
        return result;
    }

    platform::ConnectionFactory factory = env.factory;
    // With no factory given and a positive timeout, a factory that applies that timeout is made.
    // Otherwise the given factory, which may be empty, is used as it is.
    if (!factory && env.connectionTimeout.count() > 0) {
        platform::ConnectionOptions options;
        options.timeout = env.connectionTimeout;
        factory = [options] { return platform::MakeConnection(options); };
    }
    transport::CSMTP smtp({}, 25, factory);
    transport::CPOP3 pop({}, 110, {}, {}, factory);
    smtp.SetTlsPort(env.tlsPort);
    pop.SetTlsPort(env.tlsPort);
    if (env.commandTime.count() > 0)
        smtp.SetCommandTime(env.commandTime);
    // Declared after both sessions, so it is destroyed before them and detaches them while they
    // still exist.
    CancelLink link(cancel, smtp, pop);

    Report(status, kConnectingText);
    result.errorText = transport::ConnectSendServer(transport::kOpenSendServer, env.noPrompt, env.slot,
                                                    env.account, smtp, &pop, host);
    if (!result.errorText.empty()) {
        // A connect failure during a cancel reports the cancel text instead of the server's error.
        if (cancel && cancel->IsCancelled())
            result.errorText = kSendCancelledText;
        // The server is closed even after a failed open.
        transport::ConnectSendServer(transport::kCloseSendServer, env.noPrompt, env.slot, env.account, smtp,
                                     &pop, host);
        return result;
    }
    Report(status, kSendingText);
    // result.sent ends as the number of mails that went. With repeat 3 and a failure on the second
    // send it is 1. With repeat 0 nothing goes and the send still counts as a success.
    for (result.sent = 0; result.sent < env.repeat; ++result.sent) {
        // The first pass uses the mail built above. Each later pass builds a fresh one, because
        // the previous one is reset after it is sent.
        if (!mail.message)
            mail = BuildOutgoingMail(record, env.mail);
        if (!mail.message) {
            result.errorText = kSendFailedPrefix + mail.errorText;
            break;
        }
        if (!smtp.SendMail(*mail.message)) {
            result.errorText = cancel && cancel->IsCancelled() ? std::string(kSendCancelledText)
                                                               : kSendFailedPrefix + smtp.GetErrorText();
            break;
        }
        mail.message.reset();
    }
    result.success = result.errorText.empty();
    if (result.success)
        Report(status, kSentText);
    transport::ConnectSendServer(transport::kCloseSendServer, env.noPrompt, env.slot, env.account, smtp, &pop,
                                 host);
    return result;
}

} // namespace

SendResult SendMailItem(const common::SendItemRecord& record, const SendEnvironment& env,
                        transport::SendServerHost& host, const SendStatus& status, SendCancel* cancel) {
    if (!record.exportPath.empty())
        return WriteOutputFile(record, env);
    // The log is ended only when it was begun. An export neither connects nor logs.
    const bool logging = !env.logFolder.empty() && common::BeginCommLog(env.logFolder, true);
    SendResult result = SendThroughServer(record, env, host, status, cancel);
    if (logging)
        result.logFile = common::EndCommLog();
    return result;
}

} // namespace compose
