#include "platform/Codepage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// What iconv makes of each CP932 byte and of each pair of a lead and a trail byte, asked once.
// An entry holds up to 3 bytes of UTF-8 (CP932 has nothing beyond the basic plane) and its
// length; length 0 marks a byte that iconv rejects, or that starts a double-byte character.
class Cp932Table {
public:
    struct Entry {
        std::array<char, 3> utf8{};
        std::uint8_t length = 0;
    };

    Cp932Table() {
        Converter conv("UTF-8", "CP932");
        if (!conv.valid())
            return;
        for (int byte = 0; byte < 256; ++byte) {
            const char in[1] = {static_cast<char>(byte)};
            m_lead[static_cast<size_t>(byte)] = Ask(conv, in, 1, m_single[static_cast<size_t>(byte)]);
            // ASCII is copied without a look at the table.
            const Entry& single = m_single[static_cast<size_t>(byte)];
            if (byte < 0x80 && (single.length != 1 || single.utf8[0] != in[0]))
                return;
        }
        for (int lead = 0; lead < 256; ++lead) {
            if (!m_lead[static_cast<size_t>(lead)])
                continue;
            m_pairs.emplace_back();
            m_pairIndex[static_cast<size_t>(lead)] = static_cast<std::uint8_t>(m_pairs.size());
            for (int trail = 0; trail < 256; ++trail) {
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                Ask(conv, in, 2, m_pairs.back()[static_cast<size_t>(trail)]);
            }
        }
        m_ready = true;
    }

    bool ready() const { return m_ready; }
    const Entry& Single(unsigned char byte) const { return m_single[byte]; }
    // Nothing when `lead` starts no double-byte character.
    const std::array<Entry, 256>* PairsOf(unsigned char lead) const {
        const std::uint8_t index = m_pairIndex[lead];
        return index ? &m_pairs[index - 1u] : nullptr;
    }

private:
    // Converts `size` bytes as one character into `entry`; true when iconv waits for more bytes.
    static bool Ask(Converter& conv, const char* in, size_t size, Entry& entry) {
        conv.reset();
        char* src = const_cast<char*>(in);
        size_t srcLeft = size;
        char out[8];
        char* dst = out;
        size_t dstLeft = sizeof out;
        const size_t rc = iconv(conv.handle(), &src, &srcLeft, &dst, &dstLeft);
        const auto made = static_cast<size_t>(dst - out);
        if (rc != static_cast<size_t>(-1) && srcLeft == 0 && made >= 1 && made <= 3) {
            std::copy(out, dst, entry.utf8.begin());
            entry.length = static_cast<std::uint8_t>(made);
            return false;
        }
        return rc == static_cast<size_t>(-1) && errno == EINVAL && size == 1;
    }

    bool m_ready = false;
    std::array<Entry, 256> m_single{};
    std::array<bool, 256> m_lead{};
    std::array<std::uint8_t, 256> m_pairIndex{};
    std::vector<std::array<Entry, 256>> m_pairs;
};

const Cp932Table& TheCp932Table() {
    static const Cp932Table table;
    return table;
}

void AppendEntry(const Cp932Table::Entry& entry, std::string& out) {
    out.append(entry.utf8.data(), entry.length);
}

} // namespace

void AppendCp932AsUtf8(std::string_view bytes, std::string& out) {
    const Cp932Table& table = TheCp932Table();
    if (!table.ready()) {
        out += ToUtf8(bytes, "CP932");
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = p + bytes.size();
    while (p < end) {
        const unsigned char* ascii = p;
        while (p < end && *p < 0x80)
            ++p;
        out.append(reinterpret_cast<const char*>(ascii), static_cast<size_t>(p - ascii));
        if (p == end)
            break;
        // iconv's way with a byte it rejects: U+FFFD for that byte alone, then on with the next.
        const unsigned char byte = *p;
        if (const Cp932Table::Entry& single = table.Single(byte); single.length) {
            AppendEntry(single, out);
            ++p;
        } else if (const auto* pairs = table.PairsOf(byte); pairs && p + 1 < end && (*pairs)[p[1]].length) {
            AppendEntry((*pairs)[p[1]], out);
            p += 2;
        } else {
            out += kReplacementUtf8;
            ++p;
        }
    }
}

std::string Cp932ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    AppendCp932AsUtf8(bytes, out);
    return out;
}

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
