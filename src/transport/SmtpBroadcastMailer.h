#pragma once
// The broadcast worker's send server: the account's SMTP session, opened as ordinary sending
// opens it (POP before SMTP and the password prompt included), with each mail's outcome told
// apart as the worker needs it: sent, refused for good, put off, the session broken before the
// final ".", or no reply after it.

#include <string>

#include "addressbook/BroadcastWorker.h"
#include "common/AccountRecords.h"
#include "transport/CPOP3.h"
#include "transport/CSMTP.h"
#include "transport/SendServerHost.h"

namespace transport {

class SmtpBroadcastMailer : public addressbook::BroadcastMailer {
public:
    // `host` answers the password prompt; it must not block past a close of the run.
    SmtpBroadcastMailer(int account, common::CMailAccount record, SendServerHost& host,
                        platform::ConnectionFactory factory = {});

    CSMTP& smtp() { return m_smtp; }
    // The port that means TLS, for the send server and POP before SMTP alike.
    void SetTlsPort(int port) {
        m_smtp.SetTlsPort(port);
        m_pop.SetTlsPort(port);
    }

    std::string Open() override;
    Outcome Send(const addressbook::BroadcastMessage& message,
                 const std::function<bool()>& beforeDataEnd) override;
    void Close() override;
    void Cancel() override;

private:
    int m_account;
    common::CMailAccount m_record;
    SendServerHost& m_host;
    CSMTP m_smtp;
    CPOP3 m_pop;
};

} // namespace transport
