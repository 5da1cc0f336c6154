#include "transport/CPOP3.h"

#include "common/CommLog.h"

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
constexpr std::size_t kSmallPieceSize = 2000;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kMultiLineEnd = "\r\n.\r\n";
// Only this exact prefix marks an error reply; "-err" does not.
constexpr std::string_view kErrorReply = "-ERR";

const char* const kSocketErrorText = "ソケットエラー";
const char* const kConnectFailedText = "サーバーへの接続ができません";
const char* const kPrepareFailedText = "サーバーへの接続に失敗しました";
const char* const kSocketCreateFailedText = "ソケットの作成に失敗しました";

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

bool IsErrorReply(std::string_view reply) {
    return reply.starts_with(kErrorReply);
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

    // The connection layer leaves the greeting to us over TLS as well; there any failure to get
    // a good one counts as a failed connection.
    if (!ReadLineReply(kStepGreeting)) {
        if (tls)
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
    m_link.Close();
}

bool CPOP3::Send(std::string_view bytes, std::string_view logged) {
    return m_link.Send(bytes, logged);
}

bool CPOP3::ReadMore(std::string& into, std::size_t pieceSize) {
    return m_link.ReadMore(into, pieceSize);
}

bool CPOP3::ReadReply(std::string& reply, int mode) {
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
        }
        if (!ReadMore(reply, pieceSize)) {
            reply.clear();
            return false;
        }
    }
    m_pending.assign(reply, end);
    reply.resize(end);
    if (onTransfer)
        onTransfer(static_cast<int64_t>(reply.size()));
    return true;
}

bool CPOP3::ReadLineReply(int step) {
    if (!ReadReply(m_lastReply, kSingleLine)) {
        SetError(kSocketErrorText);
        return false;
    }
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
    if (!ReadReply(reply, mode)) {
        SetError(kSocketErrorText);
        return false;
    }
    return true;
}

bool CPOP3::SendCommandOnly(std::string_view command) {
    if (!Send(command, {})) {
        SetError(kSocketErrorText);
        return false;
    }
    return true;
}

int CPOP3::Disconnect() {
    int result = 1;
    if (m_loggedIn) {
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
