#include "transport/CSMTP.h"

#include "common/AddressSplit.h"
#include "common/Base64.h"
#include "common/CommLog.h"
#include "common/Md5.h"
#include "common/TextUtil.h"
#include "mime/CMailMessage.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace transport {

namespace {

// Reply steps: each has the code it expects and the words its error text carries.
constexpr int kStepOk = 0;
constexpr int kSmtpStepGreeting = 1;
constexpr int kStepData = 2;
constexpr int kSmtpStepQuit = 3;

struct ReplyStep {
    int expected;
    const char* text;
};
constexpr ReplyStep kReplySteps[] = {
    {250, "SMTPｻｰﾊﾞｰｴﾗｰ"},
    {220, "SMTPｻｰﾊﾞｰが有効でありません"},
    {354, "SMTPｻｰﾊﾞｰがﾃﾞｰﾀ受信の準備ができていません"},
    {221, "SMTPｻｰﾊﾞ-の接続が終了しませんでした"},
};

// How much one read asks for: a reply is assembled from as many reads as it takes.
constexpr std::size_t kReadSize = 1023;
// The body goes out (and into an output file) in pieces of this size, stuffed on the way.
constexpr std::size_t kBodyPieceSize = 64 * 1024;
// A reply line may be this long with its line end, and a reply this many lines: a server that
// goes past either is broken or hostile, and an endless reply must not eat memory.
constexpr std::size_t kReplyLineLimit = 512;
constexpr std::size_t kReplyLinesLimit = 1000;
// The data of a mail gets one command time plus one second for each this many bytes: a slow
// line (64 kbit/s) still sends a large mail whole, a server that drips its window does not.
constexpr std::size_t kSlowestDataRate = 8 * 1024;
// Only this much of an EHLO reply line is looked at for the AUTH keyword.
constexpr std::size_t kEhloLineLimit = 256;
constexpr std::size_t kHostNameLimit = 80;

// A reading failure of a command's reply, and of the greeting, QUIT and authentication replies.
const char* const kCommandReadFailedText = "ソケットエラー";
const char* const kReadFailedText = "ｿｹｯﾄｴﾗｰ";
const char* const kAuthFailedText = "SMTP認証に失敗しました";
const char* const kNoAnswerText = "サーバーが応答を返しませんでした";
const char* const kTlsConnectFailedText = "サーバーへの接続ができません";
const char* const kSmtpDeadlineText = "サーバーの応答が制限時間を超えました";
const char* const kSmtpReplyTooLongText = "SMTPｻｰﾊﾞｰの応答が長すぎます";
const char* const kUnaskedReplyText = "SMTPｻｰﾊﾞｰが求めていない応答を返しました";

// A secret line appears in the log as this, whatever its length.
const std::string kMaskedLine = std::string(common::kCommLogMask) + "\r\n";

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The first line of `text` without its line end.
std::string_view FirstLine(std::string_view text) {
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return text;
}

std::string FormatCodeError(int code, const char* stepText, const std::string& reply) {
    const int size = std::snprintf(nullptr, 0, "%d:%s \n", code, stepText);
    std::string text(static_cast<std::size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, "%d:%s \n", code, stepText);
    return text + reply;
}

} // namespace

unsigned ParseAuthMechanisms(std::string_view line) {
    if (!line.starts_with("250"))
        return 0;
    std::string_view rest = line.substr(3);
    // "250-AUTH ..." or "250 AUTH ...": the separator goes, a letter right after the code stays.
    if (!rest.empty() && rest.front() != 'a' && rest.front() != 'A')
        rest.remove_prefix(1);
    // The keyword and the blank or "=" of the older "AUTH=LOGIN" form.
    if (common::StartsWithNoCase(rest, "AUTH"))
        rest.remove_prefix(std::min<std::size_t>(5, rest.size()));
    unsigned mechanisms = 0;
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        const std::string_view word = rest.substr(0, blank);
        rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
        if (common::StartsWithNoCase(word, "CRAM-MD5"))
            mechanisms |= kSmtpAuthCramMd5;
        else if (common::StartsWithNoCase(word, "PLAIN"))
            mechanisms |= kSmtpAuthPlain;
        else if (common::StartsWithNoCase(word, "LOGIN"))
            mechanisms |= kSmtpAuthLogin;
    }
    return mechanisms;
}

std::string SmtpLocalHostName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return "localhost";
    const std::string_view name(host);
    // A name a server could refuse as a HELO argument is not sent.
    const bool plain = !name.empty() && name.size() <= kHostNameLimit && name.front() != '-' &&
                       name.front() != '.' && std::all_of(name.begin(), name.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '-' || c == '.';
                       });
    return plain ? std::string(name) : std::string("localhost");
}

CSMTP::CSMTP(std::string server, int port, platform::ConnectionFactory factory)
    : m_port(port), m_server(std::move(server)), m_link(std::move(factory)) {}

CSMTP::~CSMTP() {
    Disconnect();
}

void CSMTP::SetAccount(const std::string& server, int port, const std::string& user,
                       const std::string& password) {
    if (server.empty())
        return;
    m_server = server;
    m_port = port;
    m_user = user;
    m_password = password;
}

int CSMTP::Connect(bool authenticate) {
    if (m_connected)
        return kAlreadyConnected;
    const bool tls = m_port == m_tlsPort;
    if (!OpenConnection(tls))
        return FailConnect(m_errorText);
    // The greeting is read and checked over TLS as well: the connection layer leaves it to us.
    StartCommand();
    if (!ReadReply())
        return FailConnect(FailureText(tls ? kTlsConnectFailedText : kNoAnswerText));
    if (!CheckReplyCode(kSmtpStepGreeting, false))
        return FailConnect(kNoAnswerText);
    common::WriteCommLog(common::kCommLogConnect, m_server);

    if (m_localHostName.empty())
        m_localHostName = SmtpLocalHostName();
    const std::string hello = (authenticate ? "EHLO " : "HELO ") + m_localHostName + "\r\n";
    if (!Command(hello, kStepOk)) {
        CloseConnection();
        return kFailed;
    }
    m_connected = true;
    if (!authenticate)
        return kConnected;

    // The first line of the EHLO reply that offers a mechanism decides.
    unsigned mechanisms = 0;
    for (std::string_view rest = m_lastReply; !rest.empty() && mechanisms == 0;) {
        const std::size_t lf = rest.find('\n');
        mechanisms = ParseAuthMechanisms(FirstLine(rest).substr(0, kEhloLineLimit));
        rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    }
    if (!Authenticate(mechanisms)) {
        const std::string text = m_brokenText.empty() ? std::string(kAuthFailedText) : m_brokenText;
        Disconnect();
        SetError(text);
        return kFailed;
    }
    return kConnected;
}

bool CSMTP::Authenticate(unsigned mechanisms) {
    // Exactly one mechanism is tried: a server that refuses it is not asked for another.
    if (mechanisms & kSmtpAuthCramMd5) {
        if (!AuthStep("AUTH CRAM-MD5\r\n", false, "334"))
            return false;
        std::string_view challenge = FirstLine(m_lastReply);
        challenge.remove_prefix(std::min<std::size_t>(4, challenge.size()));
        const std::optional<std::string> response = common::CramMd5Response(m_user, m_password, challenge);
        return response && AuthStep(*response + "\r\n", true, "235");
    }
    if (mechanisms & kSmtpAuthLogin) {
        // Both credentials go as base64 of their ISO-2022-JP form (plain ASCII stays as it is).
        return AuthStep("AUTH LOGIN\r\n", false, "334") &&
               AuthStep(common::Base64EncodeJis(m_user) + "\r\n", true, "334") &&
               AuthStep(common::Base64EncodeJis(m_password) + "\r\n", true, "235");
    }
    if (mechanisms & kSmtpAuthPlain) {
        std::string credentials;
        credentials.reserve(m_user.size() + m_password.size() + 2);
        credentials += '\0';
        credentials += m_user;
        credentials += '\0';
        credentials += m_password;
        return AuthStep("AUTH PLAIN " + common::Base64Encode(credentials) + "\r\n", true, "235");
    }
    return false;
}

bool CSMTP::AuthStep(std::string_view line, bool secret, std::string_view expected) {
    StartCommand();
    if (!Send(line, secret ? std::string_view(kMaskedLine) : std::string_view()) || !ReadReply()) {
        SetError(FailureText(kReadFailedText));
        return false;
    }
    return m_lastReply.starts_with(expected);
}

bool CSMTP::SendMail(mime::CMailMessage& message) {
    // A mail that could not be built whole (an attachment that does not read) is not sent.
    if (!message.FormatMessage()) {
        SetError(message.m_errorText);
        return false;
    }
    return Transmit(message) != 0;
}

int CSMTP::Transmit(mime::CMailMessage& message) {
    if (!message.m_outputFile.empty())
        return WriteMessageFile(message) ? 1 : 0;

    std::vector<std::string> recipients;
    for (const std::string* list : {&message.m_cc, &message.m_bcc, &message.m_to}) {
        for (common::AddressListItem& item : common::SplitAddressList(*list)) {
            if (!item.address.empty())
                recipients.push_back(std::move(item.address));
        }
    }
    return TransmitData(message.m_envelopeSender, recipients, message.m_header, message.m_body);
}

int CSMTP::TransmitData(const std::string& envelopeSender, const std::vector<std::string>& recipients,
                        std::string_view header, std::string_view body) {
    m_lastCode = 0;
    m_dataEndSent = false;
    // Every address is checked before anything is sent: a CR or LF in one would let the text
    // after it reach the server as a command of its own.
    if (HasLineBreak(envelopeSender)) {
        SetError("差出人のアドレスに改行が含まれています");
        return 0;
    }
    for (const std::string& recipient : recipients) {
        if (HasLineBreak(recipient)) {
            SetError("宛先のアドレスに改行が含まれています");
            return 0;
        }
    }
    if (recipients.empty()) {
        SetError("宛先が指定されていません");
        return 0;
    }

    if (!Command("MAIL FROM:<" + envelopeSender + ">\r\n", kStepOk))
        return 0;
    for (const std::string& recipient : recipients) {
        // 251 (forwarded) accepts a recipient as well as 250 does.
        if (!Command("RCPT TO:<" + recipient + ">\r\n", kStepOk, true))
            return 0;
    }
    if (!Command("DATA\r\n", kStepData))
        return 0;
    // The data's bound grows with its size. Before each piece the server must have kept silent:
    // a reply it sent meanwhile (an early 250, a 554, a close) answers no "." of ours, and the
    // reply to the "." is read only after the "." went. The final "." rides on the last piece,
    // so a small mail's data is one write.
    const std::chrono::seconds dataShare((header.size() + body.size()) / kSlowestDataRate);
    StartDataStep(1, dataShare);
    const auto send = [&](std::string_view piece, bool last) {
        if (!ServerStayedSilent())
            return false;
        if (last) {
            if (m_beforeDataEnd && !m_beforeDataEnd())
                // Without its "." the server drops the mail when the connection goes.
                return Break("送信記録を書き込めないため送信を中止しました");
            // A server may check the whole mail before it answers the ".": twice the command
            // time, and as long again as a large mail's share.
            StartDataStep(2, dataShare);
            m_dataEndSent = true;
            m_lastCode = 0;
        }
        return Send(piece);
    };
    if (!WriteDotStuffed(header, body, "\r\n.\r\n", send) || !ReadReply()) {
        SetError(FailureText(kCommandReadFailedText));
        return 0;
    }
    return CheckReplyCode(kStepOk, false) ? 1 : 0;
}

bool CSMTP::WriteMessageFile(const mime::CMailMessage& message) {
    const std::filesystem::path path = message.m_outputFile;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        SetError("ファイルを作成できませんでした\n" + message.m_outputFile);
        return false;
    }
    const bool written =
        WriteDotStuffed(message.m_header, message.m_body, {}, [&out](std::string_view piece, bool) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            return out.good();
        });
    out.close();
    if (written && !out.fail())
        return true;
    SetError("ファイルの書き込みに失敗しました\n" + message.m_outputFile);
    // A cut-off mail file must not pass for a whole one; a device or other special file stays.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
        std::filesystem::remove(path, ec);
    return false;
}

bool CSMTP::WriteDotStuffed(std::string_view header, std::string_view body, std::string_view end,
                            const std::function<bool(std::string_view, bool)>& write) {
    while (header.size() > kBodyPieceSize) {
        if (!write(header.substr(0, kBodyPieceSize), false))
            return false;
        header.remove_prefix(kBodyPieceSize);
    }
    std::string piece(header);
    piece.reserve(kBodyPieceSize + 1);
    bool atLineStart = true;
    std::size_t pos = 0;
    while (pos < body.size()) {
        if (piece.size() >= kBodyPieceSize) {
            if (!write(piece, false))
                return false;
            piece.clear();
        }
        if (atLineStart && body[pos] == '.')
            piece += '.';
        atLineStart = false;
        // A line starts after every LF, so a lone "." after a bare LF cannot end the data early
        // on a server that takes LF for a line end.
        const std::string_view window =
            body.substr(pos, kBodyPieceSize - std::min(piece.size(), kBodyPieceSize));
        const std::size_t lf = window.find('\n');
        const std::size_t take = lf == std::string_view::npos ? window.size() : lf + 1;
        piece.append(window.substr(0, take));
        pos += take;
        atLineStart = lf != std::string_view::npos;
    }
    // The end rides on the last piece when it fits.
    if (piece.size() + end.size() > kBodyPieceSize) {
        if (!write(piece, false))
            return false;
        piece.clear();
    }
    piece.append(end);
    return piece.empty() || write(piece, true);
}

int CSMTP::Disconnect() {
    int result = 1;
    if (m_connected) {
        StartCommand();
        if (!Send("QUIT\r\n")) {
            SetError(FailureText(kReadFailedText));
            result = 0;
        } else if (!ReadReplyCode(kSmtpStepQuit)) {
            result = 0;
        }
        common::WriteCommLog(common::kCommLogDisconnect, m_server);
    }
    CloseConnection();
    m_connected = false;
    return result;
}

bool CSMTP::Reset() {
    return m_connected && Command("RSET\r\n", kStepOk);
}

void CSMTP::Cancel() {
    m_link.Cancel();
}

int CSMTP::FailConnect(std::string text) {
    SetError(std::move(text));
    common::WriteCommLog(common::kCommLogConnect, m_errorText);
    CloseConnection();
    return kFailed;
}

bool CSMTP::OpenConnection(bool tls) {
    CloseConnection();
    m_brokenText.clear();
    const char* const connectFailed = tls ? kTlsConnectFailedText : "サーバーに接続できませんでした";
    switch (m_link.Open(m_server, m_port, tls)) {
    case SessionLink::OpenResult::kOpened:
        return true;
    case SessionLink::OpenResult::kNotMade:
        SetError(tls ? "ソケットの作成に失敗しました" : "ソケット作成に失敗しました");
        return false;
    case SessionLink::OpenResult::kUnresolved:
        SetError(tls ? "サーバーへの接続に失敗しました" : connectFailed);
        return false;
    case SessionLink::OpenResult::kCancelled:
    case SessionLink::OpenResult::kFailed:
        break;
    }
    SetError(connectFailed);
    return false;
}

void CSMTP::CloseConnection() {
    m_link.Close();
}

void CSMTP::StartCommand(int factor, std::chrono::milliseconds extra) {
    m_link.SetDeadline(std::chrono::steady_clock::now() + m_commandTime * factor + extra);
}

void CSMTP::StartDataStep(int factor, std::chrono::milliseconds extra) {
    m_link.SetPatientDeadline(std::chrono::steady_clock::now() + m_commandTime * factor + extra);
}

bool CSMTP::Break(std::string text) {
    if (m_brokenText.empty())
        m_brokenText = std::move(text);
    common::WriteCommLog(common::kCommLogOther, m_brokenText);
    CloseConnection();
    m_connected = false;
    return false;
}

std::string CSMTP::FailureText(const char* readFailed) {
    if (m_link.DeadlinePassed() && m_brokenText.empty())
        Break(kSmtpDeadlineText);
    return m_brokenText.empty() ? std::string(readFailed) : m_brokenText;
}

bool CSMTP::Send(std::string_view bytes, std::string_view logged) {
    return m_link.Send(bytes, logged);
}

bool CSMTP::ReadMore() {
    // A reply is read only when asked for: it has seldom arrived yet, so the read waits first.
    return m_link.ReadMore(m_lastReply, kReadSize, true);
}

bool CSMTP::ServerStayedSilent() {
    std::string arrived;
    switch (m_link.ReadArrived(arrived, kReadSize)) {
    case SessionLink::Arrival::kNothing:
        return true;
    case SessionLink::Arrival::kBytes:
        return Break(kUnaskedReplyText + ("\n" + std::string(FirstLine(arrived).substr(0, kReplyLineLimit))));
    case SessionLink::Arrival::kEnded:
        break;
    }
    return Break(kCommandReadFailedText);
}

bool CSMTP::ReadReply() {
    m_lastReply.clear();
    // "250-..." lines continue the reply; the first line without the "-" after its code ends it.
    // Each read is searched for the line end from where the last search stopped, never again
    // from the start of the line.
    std::size_t lineStart = 0;
    std::size_t searched = 0;
    std::size_t lines = 0;
    while (true) {
        const std::size_t lf = m_lastReply.find('\n', searched);
        if (lf == std::string::npos) {
            searched = m_lastReply.size();
            if (searched - lineStart > kReplyLineLimit)
                return Break(kSmtpReplyTooLongText);
            if (!ReadMore()) {
                m_lastReply.clear();
                return false;
            }
            continue;
        }
        if (lf + 1 - lineStart > kReplyLineLimit || ++lines > kReplyLinesLimit)
            return Break(kSmtpReplyTooLongText);
        const bool continued = lf - lineStart >= 4 && m_lastReply[lineStart + 3] == '-';
        lineStart = searched = lf + 1;
        if (!continued)
            break;
    }
    // We never send a command before the last one is answered: bytes after the reply answer
    // nothing we asked, and a reply taken for the next command's could be the wrong one.
    if (lineStart < m_lastReply.size()) {
        const std::string unasked(
            FirstLine(std::string_view(m_lastReply).substr(lineStart)).substr(0, kReplyLineLimit));
        m_lastReply.resize(lineStart);
        return Break(kUnaskedReplyText + ("\n" + unasked));
    }
    return true;
}

bool CSMTP::CheckReplyCode(int step, bool anySuccess) {
    int code = 0;
    const std::string_view digits = std::string_view(m_lastReply).substr(0, 3);
    std::from_chars(digits.data(), digits.data() + digits.size(), code);
    m_lastCode = code;
    const ReplyStep& expected = kReplySteps[step];
    if (anySuccess ? code / 100 == 2 : code == expected.expected)
        return true;
    SetError(FormatCodeError(code, expected.text, m_lastReply));
    return false;
}

bool CSMTP::ReadReplyCode(int step) {
    if (!ReadReply()) {
        SetError(FailureText(kReadFailedText));
        return false;
    }
    return CheckReplyCode(step, false);
}

bool CSMTP::Command(std::string_view command, int step, bool anySuccess) {
    m_lastCode = 0;
    StartCommand();
    if (!Send(command) || !ReadReply()) {
        SetError(FailureText(kCommandReadFailedText));
        return false;
    }
    return CheckReplyCode(step, anySuccess);
}

} // namespace transport
