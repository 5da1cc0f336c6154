/*
 * Opens or closes an account's send session. ConnectSendServer chooses among plain SMTP, SMTP with
 * AUTH and POP before SMTP from the account's option and authentication bits, and hands POP before
 * SMTP to OpenAfterPopLogin. That helper logs in with the stored, typed or prompted POP password,
 * then greets the SMTP server. Through SendServerHost it keeps, forgets or stores the typed
 * password. Every path answers an empty text on success and a message for the user otherwise.
 */
#include "transport/SendServer.h"

namespace transport {

namespace {

// Account authentication kind bits ("AuthKind").
constexpr uint32_t kAuthKindSmtpAuth = 0x1;
constexpr uint32_t kAuthKindPopOnReceiveServer = 0x2;

std::string AuthFailedText(const std::string& name, const std::string& error) {
    return name + "の認証に失敗しました \n" + error;
}

// POP before SMTP: the POP3 login, then HELO at once.
std::string OpenAfterPopLogin(bool noPrompt, int account, const common::CMailAccount& record, CSMTP& smtp,
                              CPOP3& pop, SendServerHost& host) {
    const std::string typedBefore = host.GetTypedPassword(account);
    pop.SetServer(record.popServer, record.popPort);
    // A stored POP password wins over one typed earlier in this run.
    pop.SetLogin(record.popAccount, record.popPassword.empty() ? typedBefore : record.popPassword);
    std::string name = record.popServer;

    PasswordAnswer answer;
    bool prompted = false;
    // The prompt repeats while the user confirms an empty password; any other choice than
    // confirming ends the send with kSendAbortedText.
    if (!noPrompt && pop.GetPassword().empty()) {
        do {
            answer = host.AskPassword(record.popServer);
        } while (answer.choice == PasswordAnswer::kConfirmed && answer.password.empty());
        if (answer.choice != PasswordAnswer::kConfirmed)
            return kSendAbortedText;
        prompted = true;
        pop.SetLogin(pop.GetUser(), answer.password);
        host.KeepTypedPassword(account, answer.password);
    }
    const std::string typed = prompted ? answer.password : typedBefore;

    // Without the bit for authenticating on the receive server, the POP login goes to the
    // authentication server with its own account and the SMTP password, and error texts name that
    // server.
    if (!(record.authKind & kAuthKindPopOnReceiveServer)) {
        pop.SetServer(record.authServer, record.authPort);
        pop.SetUser(record.authAccount, record.smtpPassword);
        name = record.authServer;
    }
    // This is decided after the server switch. The typed password counts as in use only if it is
    // still the one the session will send, which is false once the authentication server's
    // password has replaced it.
    const bool typedInUse = record.popPassword.empty() && !typed.empty() && pop.GetPassword() == typed;

    const int popResult = pop.Connect();
    if (popResult == CPOP3::kNotConnected)
        return name.empty() ? std::string("認証サーバー名が未設定です")
                            : AuthFailedText(name, pop.GetErrorText());
    // A refused password goes on (the SMTP server decides), but a typed one that was refused is
    // neither kept for this run nor saved: the next send asks again.
    if (popResult == CPOP3::kPasswordRefused && typedInUse)
        host.KeepTypedPassword(account, {});

    if (smtp.Connect(false) == CSMTP::kFailed)
        return AuthFailedText(name, smtp.GetErrorText());
    // A prompted password is stored only when the user asked for that and the POP server accepted
    // it.
    if (prompted && answer.store && popResult == CPOP3::kLoggedIn)
        host.StorePopPassword(account, answer.password);
    return {};
}

} // namespace

std::string ConnectSendServer(int mode, bool noPrompt, int account, const common::CMailAccount& record,
                              CSMTP& smtp, CPOP3* pop, SendServerHost& host) {
    if (mode == kCloseSendServer) {
        smtp.Disconnect();
        if (pop)
            pop->Disconnect();
        return {};
    }
    // Any mode other than the two constants does nothing and reports success.
    if (mode != kOpenSendServer)
        return {};

    if (record.smtpServer.empty())
        return "送信サーバーが未設定です";
    smtp.SetAccount(record.smtpServer, record.smtpPort, record.authAccount, record.smtpPassword);
    // Without authentication before sending, a connection error comes back bare, without the
    // server name.
    if (!(record.options & common::kAccountAuthBeforeSend)) {
        if (smtp.Connect(false) == CSMTP::kFailed)
            return smtp.GetErrorText() + "\n";
        return {};
    }
    if (record.authKind & kAuthKindSmtpAuth) {
        if (smtp.Connect(true) == CSMTP::kFailed)
            return AuthFailedText(record.smtpServer, smtp.GetErrorText());
        return {};
    }
    // With no POP session, POP before SMTP only greets the send server, and errors name the POP
    // server.
    if (!pop) {
        if (smtp.Connect(false) == CSMTP::kFailed)
            return AuthFailedText(record.popServer, smtp.GetErrorText());
        return {};
    }
    return OpenAfterPopLogin(noPrompt, account, record, smtp, *pop, host);
}

} // namespace transport
