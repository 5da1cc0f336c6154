/*
 * Adapts the account's SMTP session to the broadcast worker's mailer interface. Open and Close go
 * through ConnectSendServer, which receives the account number, its record, the SMTP session, the
 * POP session and the host. Send hands one message to the SMTP session and turns a failed
 * transmission into an outcome from the last reply code and whether the final "." went out. Cancel
 * reaches both sessions, since either may be busy.
 */
#include "transport/SmtpBroadcastMailer.h"

#include "transport/SendServer.h"

namespace transport {

namespace {

// 421: the server is closing the session.
constexpr int kClosingCode = 421;

} // namespace

// Both sessions are built with the same connection factory, the SMTP one on port 25 and the POP
// one on 110, so an injected factory serves both.
SmtpBroadcastMailer::SmtpBroadcastMailer(int account, common::CMailAccount record, SendServerHost& host,
                                         platform::ConnectionFactory factory)
    : m_account(account), m_record(std::move(record)), m_host(host), m_smtp({}, 25, factory),
      m_pop({}, 110, {}, {}, factory) {}

std::string SmtpBroadcastMailer::Open() {
    return ConnectSendServer(kOpenSendServer, false, m_account, m_record, m_smtp, &m_pop, m_host);
}

addressbook::BroadcastMailer::Outcome SmtpBroadcastMailer::Send(const addressbook::BroadcastMessage& message,
                                                                const std::function<bool()>& beforeDataEnd) {
    const std::string& bytes = message.bytes;
    // The header part runs through the first blank line and the body follows it. For example, "A:
    // b\r\n\r\nHi" gives blank 4 and split 8, so the header is "A: b\r\n\r\n" and the body is
    // "Hi". Without a blank line the whole message is the header and the body is empty.
    const std::size_t blank = bytes.find("\r\n\r\n");
    const std::size_t split = blank == std::string::npos ? bytes.size() : blank + 4;
    // The callback is set only for this transmission and cleared right after, so a later call
    // never runs a stale callback.
    m_smtp.SetBeforeDataEnd(beforeDataEnd);
    const int sent =
        m_smtp.TransmitData(message.envelopeSender, message.recipients,
                            std::string_view(bytes).substr(0, split), std::string_view(bytes).substr(split));
    m_smtp.SetBeforeDataEnd({});
    if (sent)
        return {Result::kSent, {}};
    const std::string text = m_smtp.GetErrorText();
    const int code = m_smtp.LastReplyCode();
    // The final "." went out but no reply code came back, so the mail may have been delivered;
    // retrying it could send it twice.
    if (m_smtp.DataEndSent() && code == 0)
        return {Result::kUnsure, text};
    if (!m_smtp.IsConnected() || code == kClosingCode || code == 0)
        return {Result::kBroken, text};
    // A refused transaction is ended so the next mail starts clean; should the RSET fail, that
    // mail finds the session broken.
    if (!m_smtp.DataEndSent())
        m_smtp.Reset();
    // A 4xx reply is temporary: 451 / 100 is 4, giving kTryLater. Any other code, such as 550, is
    // refused for good.
    return {code / 100 == 4 ? Result::kTryLater : Result::kRefused, text};
}

void SmtpBroadcastMailer::Close() {
    ConnectSendServer(kCloseSendServer, true, m_account, m_record, m_smtp, &m_pop, m_host);
}

void SmtpBroadcastMailer::Cancel() {
    m_smtp.Cancel();
    m_pop.Cancel();
}

} // namespace transport
