#pragma once
// Opening and closing an account's send server: plain SMTP, SMTP with authentication (EHLO and
// AUTH), or POP before SMTP (a POP3 login first, then HELO), with the POP password prompt.

#include <string>

#include "common/AccountRecords.h"
#include "transport/CPOP3.h"
#include "transport/CSMTP.h"
#include "transport/SendServerHost.h"

namespace transport {

// ConnectSendServer modes.
inline constexpr int kOpenSendServer = 1;
inline constexpr int kCloseSendServer = 2;

// The answer when the user leaves the password prompt without a password.
inline constexpr const char* kSendAbortedText = "送信を中止します";

// Mode 1 opens `smtp` the way account `account` (`record`) says, logging in with `pop` first
// for POP before SMTP; mode 2 sends QUIT on both sessions. Answers an empty text on success, else
// the message for the user. `noPrompt` suppresses the password prompt. `pop` may be null: POP
// before SMTP then only greets the send server.
std::string ConnectSendServer(int mode, bool noPrompt, int account, const common::CMailAccount& record,
                              CSMTP& smtp, CPOP3* pop, SendServerHost& host);

} // namespace transport
