#include "platform/Codepage.h"

#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>
#include <string>

namespace platform {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// One iconv descriptor per thread and direction, opened on first use: opening is costly
// and a descriptor keeps shift state, so it must not be shared between threads.
class Converter {
public:
    Converter(const std::string& to, const std::string& from) : m_cd(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_cd; }
    void reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

Converter& converterFor(const std::string& to, const std::string& from) {
    thread_local std::map<std::string, std::unique_ptr<Converter>> cache;
    std::string key = to + '\n' + from;
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Mail names any charset it likes; keep the cache from growing without bound.
        if (cache.size() >= 64)
            cache.clear();
        it = cache.emplace(key, std::make_unique<Converter>(to, from)).first;
    }
    it->second->reset();
    return *it->second;
}

// Bytes that one unconvertible UTF-8 character takes: the whole sequence when it is well formed,
// else only its first byte, so that a broken sequence never swallows the text after it.
size_t utf8SequenceLength(std::string_view rest) {
    unsigned char lead = static_cast<unsigned char>(rest.front());
    size_t length = lead < 0x80             ? 1
                    : (lead & 0xE0) == 0xC0 ? 2
                    : (lead & 0xF0) == 0xE0 ? 3
                    : (lead & 0xF8) == 0xF0 ? 4
                                            : 1;
    if (length > rest.size())
        return 1;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

// Runs iconv over the whole input; `onInvalid` decides how many input bytes an invalid
// sequence takes and what stands for it in the output.
template <typename OnInvalid>
std::string convert(Converter& conv, std::string_view in, bool* lossless, OnInvalid onInvalid) {
    std::string out;
    out.reserve(in.size() * 3 / 2 + 16);
    char buffer[4096];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    bool clean = true;
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t rc = iconv(conv.handle(), &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, dst - buffer);
        if (rc != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (a sequence cut off by the end of the input).
        clean = false;
        size_t skip = onInvalid(std::string_view(src, srcLeft), out);
        if (skip > srcLeft)
            skip = srcLeft;
        src += skip;
        srcLeft -= skip;
        conv.reset();
    }
    // Flush any pending shift state (stateful charsets such as ISO-2022-JP).
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(conv.handle(), nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    if (lossless)
        *lossless = clean;
    return out;
}

} // namespace

std::string ToUtf8(std::string_view bytes, const char* charset, bool* lossless) {
    Converter& conv = converterFor("UTF-8", charset);
    if (!conv.valid()) {
        std::string out;
        for (unsigned char c : bytes) {
            if (c < 0x80)
                out += static_cast<char>(c);
            else
                out += kReplacementUtf8;
        }
        if (lossless)
            *lossless = false;
        return out;
    }
    return convert(conv, bytes, lossless, [](std::string_view, std::string& out) {
        out += kReplacementUtf8;
        return size_t{1};
    });
}

std::string FromUtf8(std::string_view utf8, const char* charset, bool* lossless) {
    Converter& conv = converterFor(charset, "UTF-8");
    if (!conv.valid()) {
        if (lossless)
            *lossless = false;
        return std::string(utf8);
    }
    return convert(conv, utf8, lossless, [](std::string_view rest, std::string& out) {
        out += '?';
        return utf8SequenceLength(rest);
    });
}

bool IsKnownCharset(const char* charset) {
    return converterFor("UTF-8", charset).valid();
}

} // namespace platform
