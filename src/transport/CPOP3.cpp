#include "transport/CPOP3.h"

#include "common/CommLog.h"

#include <algorithm>
#include <charconv>

namespace transport {

namespace {

// Protocol steps, each with its own error text for a "-ERR" reply.
constexpr int kStepGreeting = 0;
constexpr int kStepUser = 1;
constexpr int kStepPass = 2;
constexpr int kStepStat = 3;
constexpr int kStepQuit = 6;

// How much one read asks for: replies are assembled from as many reads as they take.
constexpr std::size_t kPieceSize = 10000;
// A mail's body and a long listing are read in larger pieces: a receive of many mails then asks
// the system for fewer reads.
constexpr std::size_t kMailReadSize = 64 * 1024;
constexpr std::size_t kSmallPieceSize = 2000;
// The slowest pace a RETR reply or a listing may keep beyond the command time, in bytes a
// second: a mail announced at 32 MB gets some 17 minutes more.
constexpr int64_t kSlowestMailPace = 32 * 1024;
// How far a mail may run past its announced size before the reply counts as endless: a server
// that stores bare LF and sends CR LF doubles at most, plus a margin for small mails.
constexpr int64_t kMailOverrunMargin = 64 * 1024;
// How far a mail may fall short of its announced size: servers that estimate sizes are off by
// a little, a mail cut at a lone "." is mostly off by more.
constexpr int64_t kMailShortfallShare = 64; // a 64th of the size
constexpr int64_t kMailShortfallMargin = 64;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kMultiLineEnd = "\r\n.\r\n";
// Only this exact prefix marks an error reply; "-err" does not.
constexpr std::string_view kErrorReply = "-ERR";

const char* const kSocketErrorText = "ソケットエラー";
const char* const kConnectFailedText = "サーバーへの接続ができません";
const char* const kPrepareFailedText = "サーバーへの接続に失敗しました";
const char* const kSocketCreateFailedText = "ソケットの作成に失敗しました";
const char* const kDeadlineText = "サーバーの応答が制限時間を超えました";
const char* const kLineTooLongText = "サーバーの応答行が長すぎます";
const char* const kReplyTooLongText = "サーバーの応答が長すぎます";
const char* const kMailTooLongText = "メールがサーバーの示したサイズを大きく超えました";
const char* const kMailTooShortText = "メールがサーバーの示したサイズより短く終わりました";
const char* const kUnaskedBytesText = "コマンドを送っていないのにサーバーからデータが届きました";
const char* const kBadStatusText = "サーバーの応答が不正です";

const char* StepErrorText(int step) {
    switch (step) {
    case kStepGreeting:
        return "サーバーに接続できませんでした";
    case kStepUser:
        return "ユーザー名が不正です";
    case kStepPass:
        return "ユーザー名とパスワードの組み合わせが不正です";
    case kStepStat:
        return "ステータスが不正です";
    case kStepQuit:
        return "終了処理中にエラーが発生しました";
    default:
        return "未定義のエラーです";
    }
}

// The time `bytes` may take beyond the command time.
std::chrono::milliseconds PaceTime(int64_t bytes) {
    return std::chrono::milliseconds(bytes * 1000 / kSlowestMailPace);
}

bool IsErrorReply(std::string_view reply) {
    return reply.starts_with(kErrorReply);
}

bool IsOkStatus(std::string_view reply) {
    return reply.size() >= 3 && (reply[0] == '+') && (reply[1] == 'O' || reply[1] == 'o') &&
           (reply[2] == 'K' || reply[2] == 'k');
}

// The number at the start of `text` (digits only), or nothing.
template <typename Number> bool ParseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end != text.data();
}

} // namespace

CPOP3::CPOP3(std::string server, int port, std::string user, std::string password,
             platform::ConnectionFactory factory)
    : m_server(std::move(server)), m_port(port), m_user(std::move(user)), m_password(std::move(password)),
      m_link(std::move(factory)) {}

CPOP3::~CPOP3() {
    if (m_loggedIn)
        Disconnect();
    else
        CloseConnection();
}

void CPOP3::SetServer(const std::string& server, int port) {
    if (server.empty())
        return;
    m_server = server;
    m_port = port;
}

void CPOP3::SetUser(const std::string& user, const std::string& password) {
    if (user.empty() || password.empty())
        return;
    m_user = user;
    m_password = password;
}

void CPOP3::SetError(std::string text) {
    m_errorText = std::move(text);
}

int CPOP3::Connect() {
    if (m_loggedIn)
        return kLoggedIn;
    const bool tls = m_port == m_tlsPort;
    if (!OpenConnection())
        return FailConnect(kNotConnected);
    common::WriteCommLog(common::kCommLogConnect, m_server);
    m_repliesAwaited = 1; // the greeting

    // The connection layer leaves the greeting to us over TLS as well; there any failure to get
    // a good one counts as a failed connection.
    if (!ReadLineReply(kStepGreeting)) {
        if (tls && !m_brokeProtocol && !m_link.DeadlinePassed())
            SetError(kConnectFailedText);
        return FailConnect(kNotConnected);
    }
    if (!Command("USER " + m_user + "\r\n", {}, kStepUser))
        return FailConnect(kNotConnected);
    // The log shows the mask in place of the password, and no hint of its length.
    const std::string maskedPass = "PASS " + std::string(common::kCommLogMask) + "\r\n";
    if (!Command("PASS " + m_password + "\r\n", maskedPass, kStepPass))
        return FailConnect(kPasswordRefused);
    m_loggedIn = true;
    return kLoggedIn;
}

int CPOP3::FailConnect(int result) {
    common::WriteCommLog(common::kCommLogConnect, m_errorText);
    CloseConnection();
    return result;
}

bool CPOP3::OpenConnection() {
    CloseConnection();
    const bool tls = m_port == m_tlsPort;
    switch (m_link.Open(m_server, m_port, tls)) {
    case SessionLink::OpenResult::kOpened:
        return true;
    case SessionLink::OpenResult::kNotMade:
        SetError(kSocketCreateFailedText);
        return false;
    case SessionLink::OpenResult::kUnresolved:
        SetError(tls ? kPrepareFailedText : kConnectFailedText);
        return false;
    case SessionLink::OpenResult::kCancelled:
    case SessionLink::OpenResult::kFailed:
        break;
    }
    SetError(kConnectFailedText);
    return false;
}

void CPOP3::CloseConnection() {
    m_pending.clear();
    m_repliesAwaited = 0;
    m_abandoned = false;
    m_brokeProtocol = false;
    m_link.Close();
}

void CPOP3::Abandon(std::string text) {
    common::WriteCommLog(common::kCommLogOther, text);
    SetError(std::move(text));
    m_abandoned = true;
    m_brokeProtocol = true;
}

bool CPOP3::Send(std::string_view bytes, std::string_view logged) {
    if (m_abandoned)
        return false;
    m_link.SetDeadline(std::chrono::steady_clock::now() + m_commandTime);
    if (!m_link.Send(bytes, logged))
        return false;
    ++m_repliesAwaited;
    return true;
}

void CPOP3::StartReply(std::chrono::milliseconds extra) {
    m_link.SetDeadline(std::chrono::steady_clock::now() + m_commandTime + extra);
}

bool CPOP3::EndReply(std::size_t replyBytes) {
    if (m_repliesAwaited > 0)
        --m_repliesAwaited;
    if (onTransfer)
        onTransfer(static_cast<int64_t>(replyBytes));
    if (m_repliesAwaited == 0 && !m_pending.empty()) {
        Abandon(kUnaskedBytesText);
        return false;
    }
    return true;
}

void CPOP3::SetReadError() {
    if (!m_abandoned)
        SetError(m_link.DeadlinePassed() ? kDeadlineText : kSocketErrorText);
    // A reply not read whole leaves the connection out of step with its commands: nothing more
    // is sent on it.
    m_abandoned = true;
}

bool CPOP3::ReadMore(std::string& into, std::size_t pieceSize) {
    return m_link.ReadMore(into, pieceSize);
}

bool CPOP3::ReadReply(std::string& reply, int mode) {
    if (m_abandoned) {
        reply.clear();
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    StartReply();
    reply = std::move(m_pending);
    m_pending.clear();
    const bool multiLine = mode != kSingleLine;
    const std::size_t pieceSize = mode == kMultiLineSmall ? kSmallPieceSize : kPieceSize;
    // Each search starts where an end could begin that was not there before: the bytes already
    // searched, less the end's length minus one, are not looked at again.
    std::size_t lineSearchFrom = 0;
    std::size_t endSearchFrom = 0;
    bool firstLineDone = false;
    std::size_t end = std::string::npos;
    while (true) {
        if (!firstLineDone) {
            const std::size_t lineEnd = reply.find(kLineEnd, lineSearchFrom);
            if (lineEnd != std::string::npos) {
                firstLineDone = true;
                // A multi-line command that failed answers one "-ERR" line and no terminator.
                if (!multiLine || IsErrorReply(reply)) {
                    end = lineEnd + kLineEnd.size();
                    break;
                }
            } else if (reply.size() > kMaxStatusLine) {
                Abandon(kLineTooLongText);
                reply.clear();
                return false;
            } else {
                lineSearchFrom = reply.empty() ? 0 : reply.size() - 1;
            }
        }
        if (firstLineDone) {
            const std::size_t terminator = reply.find(kMultiLineEnd, endSearchFrom);
            if (terminator != std::string::npos) {
                end = terminator + kMultiLineEnd.size();
                break;
            }
            const std::size_t overlap = kMultiLineEnd.size() - 1;
            endSearchFrom = reply.size() > overlap ? reply.size() - overlap : 0;
            if (reply.size() > kMaxListingBytes) {
                Abandon(kReplyTooLongText);
                reply.clear();
                return false;
            }
        }
        // A listing under way (UIDL over thousands of mails) is read in the pieces of a mail.
        if (!ReadMore(reply, firstLineDone && mode == kMultiLine ? kMailReadSize : pieceSize)) {
            SetReadError();
            reply.clear();
            return false;
        }
        // A listing's size is not known before: its deadline grows with what came, at the
        // slowest pace allowed, so a long one read at a fair pace ends whole and a drip does not.
        if (multiLine)
            m_link.SetDeadline(started + m_commandTime + PaceTime(static_cast<int64_t>(reply.size())));
    }
    if (reply.find(kLineEnd) + kLineEnd.size() > kMaxStatusLine) {
        Abandon(kLineTooLongText);
        reply.clear();
        return false;
    }
    m_pending.assign(reply, end);
    reply.resize(end);
    if (!EndReply(reply.size())) {
        reply.clear();
        return false;
    }
    return true;
}

CPOP3::MailReply CPOP3::ReadMailReply(std::string& status, const std::function<void(std::string_view)>& sink,
                                      int64_t announcedSize, int64_t& mailBytes) {
    status.clear();
    mailBytes = 0;
    if (m_abandoned)
        return MailReply::kFailed;
    const int64_t announced = std::max<int64_t>(announcedSize, 0);
    StartReply(PaceTime(announced));
    const int64_t maxMailBytes = 2 * announced + kMailOverrunMargin;

    // The status line.
    std::size_t lineEnd = m_pending.find(kLineEnd);
    while (lineEnd == std::string::npos) {
        if (m_pending.size() > kMaxStatusLine) {
            Abandon(kLineTooLongText);
            return MailReply::kFailed;
        }
        const std::size_t searchFrom = m_pending.empty() ? 0 : m_pending.size() - 1;
        if (!ReadMore(m_pending, kPieceSize)) {
            SetReadError();
            return MailReply::kFailed;
        }
        lineEnd = m_pending.find(kLineEnd, searchFrom);
    }
    if (lineEnd + kLineEnd.size() > kMaxStatusLine) {
        Abandon(kLineTooLongText);
        return MailReply::kFailed;
    }
    status.assign(m_pending, 0, lineEnd + kLineEnd.size());
    std::size_t pos = status.size();
    std::size_t rawBytes = 0; // the reply's bytes as sent, for the transfer counter
    if (IsErrorReply(status)) {
        m_pending.erase(0, pos);
        return EndReply(pos) ? MailReply::kRefused : MailReply::kFailed;
    }
    if (!IsOkStatus(status)) {
        Abandon(kBadStatusText);
        return MailReply::kFailed;
    }

    // The mail, line by line: a line that begins with "." loses it, and "." CR LF alone ends
    // the reply. Between lines that begin with ".", spans go to the sink whole, straight from
    // the read buffer: at most one read's bytes at a time, and no copy of ours in between.
    bool lineStart = true;
    while (true) {
        const bool needMore = pos == m_pending.size() || (lineStart && m_pending[pos] == '.' &&
                                                          m_pending.size() - pos < kLineEnd.size() + 1);
        if (needMore) {
            // The bytes taken so far are dropped, so the buffer stays at one read and a line start.
            rawBytes += pos;
            m_pending.erase(0, pos);
            pos = 0;
            if (!ReadMore(m_pending, kMailReadSize)) {
                SetReadError();
                return MailReply::kFailed;
            }
            continue;
        }
        if (lineStart) {
            if (m_pending[pos] == '.') {
                if (m_pending.compare(pos, 3, ".\r\n") == 0) {
                    pos += 3;
                    break;
                }
                ++pos; // the stuffed "."
            }
            lineStart = false;
        }
        // Up to the next line that begins with "." (or the end of what is in hand).
        std::size_t scan = pos;
        std::size_t spanEnd = m_pending.size();
        while (true) {
            const std::size_t newline = m_pending.find('\n', scan);
            if (newline == std::string::npos)
                break;
            if (newline + 1 == m_pending.size() || m_pending[newline + 1] == '.') {
                spanEnd = newline + 1;
                lineStart = true;
                break;
            }
            scan = newline + 1;
        }
        const std::string_view span = std::string_view(m_pending).substr(pos, spanEnd - pos);
        pos = spanEnd;
        if (mailBytes + static_cast<int64_t>(span.size()) > maxMailBytes) {
            Abandon(kMailTooLongText);
            return MailReply::kFailed;
        }
        mailBytes += static_cast<int64_t>(span.size());
        if (!span.empty())
            sink(span);
    }
    // A mail well short of its announced size may have been cut at a line of a lone "." the
    // server did not stuff. Some servers only estimate sizes, so a short mail alone proves
    // nothing; a cut one is followed at once by the rest of it, which no reply begins with.
    if (mailBytes < announced - announced / kMailShortfallShare - kMailShortfallMargin &&
        MailTextFollows(pos)) {
        Abandon(kMailTooShortText);
        return MailReply::kFailed;
    }
    rawBytes += pos;
    m_pending.erase(0, pos);
    return EndReply(rawBytes) ? MailReply::kMail : MailReply::kFailed;
}

bool CPOP3::MailTextFollows(std::size_t replyEnd) {
    if (replyEnd == m_pending.size())
        m_link.ReadArrived(m_pending, kPieceSize);
    const std::string_view after = std::string_view(m_pending).substr(replyEnd);
    if (after.empty())
        return false;
    auto begins = [&](std::string_view status) {
        return after.substr(0, status.size()) == status.substr(0, after.size());
    };
    return !begins("+OK") && !begins(kErrorReply);
}

bool CPOP3::ReadLineReply(int step) {
    if (!ReadReply(m_lastReply, kSingleLine))
        return false;
    if (IsErrorReply(m_lastReply)) {
        SetError(StepErrorText(step));
        return false;
    }
    return true;
}

bool CPOP3::Command(std::string_view command, std::string_view logged, int step) {
    // Sent once: after a failed read the server may have acted on it, so it is never repeated.
    if (!Send(command, logged)) {
        SetError(kSocketErrorText);
        return false;
    }
    if (!ReadLineReply(step))
        return false;
    SetError(m_lastReply);
    return true;
}

int CPOP3::Stat(int64_t& totalSize) {
    if (!Send("STAT\r\n", {})) {
        SetError(kSocketErrorText);
        return -1;
    }
    if (!ReadLineReply(kStepStat))
        return -1;
    std::string_view line = m_lastReply;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.remove_suffix(1);
    // "+OK <count> <size>": the count starts at the first digit, the size after the last blank.
    const std::size_t firstDigit = line.find_first_of("0123456789");
    int count = 0;
    if (firstDigit == std::string_view::npos || !ParseNumber(line.substr(firstDigit), count))
        return -1;
    const std::size_t lastBlank = line.rfind(' ');
    if (lastBlank != std::string_view::npos) {
        int64_t size = 0;
        totalSize = ParseNumber(line.substr(lastBlank + 1), size) ? size : 0;
    }
    return count;
}

bool CPOP3::SendCommand(std::string_view command, std::string& reply, int mode) {
    reply.clear();
    if (!command.empty() && !Send(command, {})) {
        SetError(kSocketErrorText);
        return false;
    }
    return ReadReply(reply, mode);
}

bool CPOP3::SendCommandOnly(std::string_view command) {
    if (!Send(command, {})) {
        SetError(kSocketErrorText);
        return false;
    }
    return true;
}

bool CPOP3::SendCommandsOnly(std::initializer_list<std::string_view> commands) {
    if (!m_abandoned) {
        m_link.SetDeadline(std::chrono::steady_clock::now() + m_commandTime);
        if (m_link.SendTogether(commands)) {
            m_repliesAwaited += static_cast<int>(commands.size());
            return true;
        }
    }
    SetError(kSocketErrorText);
    return false;
}

int CPOP3::Disconnect() {
    int result = 1;
    if (m_abandoned) {
        // No QUIT: the server then deletes nothing this session asked it to.
        result = 0;
    } else if (m_loggedIn) {
        if (!Send("QUIT\r\n", {})) {
            SetError(kSocketErrorText);
            result = 0;
        } else if (!ReadLineReply(kStepQuit)) {
            result = 0;
        }
    }
    CloseConnection();
    common::WriteCommLog(common::kCommLogDisconnect, m_server);
    m_loggedIn = false;
    return result;
}

void CPOP3::Cancel() {
    m_link.Cancel();
}

} // namespace transport
