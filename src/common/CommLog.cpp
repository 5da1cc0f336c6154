#include "common/CommLog.h"

#include "common/ShiftJis.h"
#include "common/TextUtil.h"
#include "platform/Codepage.h"
#include "platform/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace common {

namespace {

constexpr std::size_t kTextLimit = 100;
constexpr std::string_view kLineEnd = "\r\n";

struct CommLogState {
    std::mutex m_mutex;
    bool m_on = false;
    std::filesystem::path m_path;
};

CommLogState& State() {
    static CommLogState state;
    return state;
}

const std::string& ByteUnit() {
    static const std::string unit = platform::Utf8ToCp932("ﾊﾞｲﾄ");
    return unit;
}

// The log may show mail headers: only the user reads it.
constexpr mode_t kFileMode = 0600;

// The program's own text for a connect, disconnect or other entry: CP932, cut at 100 bytes.
std::string ShortText(std::string_view utf8, std::size_t& cp932Size) {
    const std::string cp932 = platform::Utf8ToCp932(utf8);
    cp932Size = cp932.size();
    std::string text(CutSjisBytes(cp932, kTextLimit));
    if (cp932.size() > kTextLimit)
        text += "...";
    return text;
}

// "<word> " at the start of `line` (letters compared without case): the position after the
// blanks that follow the word, else 0.
std::size_t AfterCommand(std::string_view line, std::string_view word) {
    std::size_t pos = MatchPrefixNoCase(line, word);
    if (pos == 0 || pos >= line.size() || line[pos] != ' ')
        return 0;
    return SkipSpaces(line, pos);
}

// The position after the next blank-separated word from `pos` and the blanks after it; 0 when no
// blank follows the word.
std::size_t AfterWord(std::string_view line, std::size_t pos) {
    std::size_t blank = line.find(' ', pos);
    if (blank == std::string_view::npos)
        return 0;
    return SkipSpaces(line, blank);
}

// Masks the secret part of a sent command at the start of `excerpt` (its first line):
// "PASS <x>", "AUTH <mechanism> <initial response>", "APOP <user> <digest>".
std::string MaskSentSecret(std::string excerpt) {
    const std::size_t lineEnd = excerpt.find(kLineEnd);
    const std::string_view line = std::string_view(excerpt).substr(0, lineEnd);
    std::size_t secret = 0;
    if (std::size_t pos = AfterCommand(line, "PASS")) {
        secret = pos;
    } else if (std::size_t pos = AfterCommand(line, "AUTH")) {
        secret = AfterWord(line, pos);
    } else if (std::size_t pos = AfterCommand(line, "APOP")) {
        // Everything after the user name; a lone argument is masked whole.
        secret = AfterWord(line, pos);
        if (secret == 0)
            secret = pos;
    }
    if (secret == 0 || secret > line.size())
        return excerpt;
    excerpt.replace(secret, line.size() - secret, kCommLogMask);
    return excerpt;
}

// One entry's bytes. `body` is the excerpt for receive and send, the short text for the others.
std::string FormatEntry(int kind, std::size_t count, std::string_view body) {
    const std::string countText = std::to_string(count) + ByteUnit();
    switch (kind) {
    case kCommLogConnect:
        return "Connect " + std::string(body) + std::string(kLineEnd);
    case kCommLogDisconnect:
        return "Disconnect " + std::string(body) + std::string(kLineEnd);
    case kCommLogReceive:
        return "\r\nReceive " + countText + std::string(kLineEnd) + std::string(body);
    case kCommLogSend:
        return "\r\nSend " + countText + std::string(kLineEnd) + (count != 0 ? std::string(body) : "");
    default:
        return "Other " + countText + " " + std::string(body) + std::string(kLineEnd);
    }
}

void Append(std::string_view entry) {
    CommLogState& state = State();
    std::lock_guard lock(state.m_mutex);
    if (!state.m_on)
        return;
    int fd = ::open(state.m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode);
    if (fd < 0)
        return;
    platform::WriteAll(fd, entry);
    ::close(fd);
}

} // namespace

bool BeginCommLog(const std::filesystem::path& dataFolder, bool on) {
    CommLogState& state = State();
    std::lock_guard lock(state.m_mutex);
    state.m_on = false;
    state.m_path.clear();
    if (!on)
        return false;
    std::filesystem::path path = dataFolder / kCommLogFileName;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
    if (fd < 0)
        return false;
    ::close(fd);
    state.m_path = std::move(path);
    state.m_on = true;
    return true;
}

std::filesystem::path EndCommLog() {
    CommLogState& state = State();
    std::lock_guard lock(state.m_mutex);
    std::filesystem::path path = std::move(state.m_path);
    state.m_path.clear();
    state.m_on = false;
    return path;
}

bool IsCommLogOn() {
    CommLogState& state = State();
    std::lock_guard lock(state.m_mutex);
    return state.m_on;
}

std::string CommLogExcerpt(std::string_view data) {
    const std::size_t lineEnd = data.find(kLineEnd);
    std::string excerpt(data.substr(0, lineEnd));
    excerpt += kLineEnd;
    if (lineEnd != std::string_view::npos && lineEnd + kLineEnd.size() < data.size())
        excerpt += "...\r\n";
    return excerpt;
}

void WriteCommLog(int kind, std::string_view data) {
    if (!IsCommLogOn())
        return;
    if (kind == kCommLogReceive) {
        Append(FormatEntry(kind, data.size(), CommLogExcerpt(data)));
    } else if (kind == kCommLogSend) {
        Append(FormatEntry(kind, data.size(), MaskSentSecret(CommLogExcerpt(data))));
    } else {
        std::size_t cp932Size = 0;
        const std::string text = ShortText(data, cp932Size);
        Append(FormatEntry(kind, cp932Size, text));
    }
}

void WriteCommLogSecret(int kind, std::size_t length) {
    if (!IsCommLogOn())
        return;
    const bool protocol = kind == kCommLogReceive || kind == kCommLogSend;
    Append(FormatEntry(kind, length, protocol ? CommLogExcerpt(kCommLogMask) : std::string(kCommLogMask)));
}

} // namespace common
