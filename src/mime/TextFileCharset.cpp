#include "mime/TextFileCharset.h"

#include <array>
#include <cstddef>
#include <fstream>
#include <vector>

namespace mime {

namespace {

// The length of the character at `pos`: 0 when the bytes cannot begin one, kShort when the text
// ends inside it (the next block may finish it).
constexpr std::size_t kShort = static_cast<std::size_t>(-1);

using CharLength = std::size_t (*)(std::string_view text, std::size_t pos);

unsigned char ByteAt(std::string_view text, std::size_t pos) {
    return static_cast<unsigned char>(text[pos]);
}

// Trail bytes from `pos + 1` on, each inside [low, high] (the first one inside [firstLow, firstHigh]).
std::size_t CheckTrail(std::string_view text, std::size_t pos, std::size_t length, unsigned char firstLow,
                       unsigned char firstHigh, unsigned char low, unsigned char high) {
    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size())
            return kShort;
        const unsigned char byte = ByteAt(text, pos + i);
        const bool inside = i == 1 ? byte >= firstLow && byte <= firstHigh : byte >= low && byte <= high;
        if (!inside)
            return 0;
    }
    return length;
}

std::size_t Utf8Length(std::string_view text, std::size_t pos) {
    const unsigned char lead = ByteAt(text, pos);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return CheckTrail(text, pos, 2, 0x80, 0xBF, 0x80, 0xBF);
    if (lead == 0xE0)
        return CheckTrail(text, pos, 3, 0xA0, 0xBF, 0x80, 0xBF);
    if (lead == 0xED) // no surrogates
        return CheckTrail(text, pos, 3, 0x80, 0x9F, 0x80, 0xBF);
    if (lead >= 0xE1 && lead <= 0xEF)
        return CheckTrail(text, pos, 3, 0x80, 0xBF, 0x80, 0xBF);
    if (lead == 0xF0)
        return CheckTrail(text, pos, 4, 0x90, 0xBF, 0x80, 0xBF);
    if (lead >= 0xF1 && lead <= 0xF3)
        return CheckTrail(text, pos, 4, 0x80, 0xBF, 0x80, 0xBF);
    if (lead == 0xF4)
        return CheckTrail(text, pos, 4, 0x80, 0x8F, 0x80, 0xBF);
    return 0;
}

std::size_t EucJpLength(std::string_view text, std::size_t pos) {
    const unsigned char lead = ByteAt(text, pos);
    if (lead < 0x80)
        return 1;
    if (lead == 0x8E) // half-width katakana
        return CheckTrail(text, pos, 2, 0xA1, 0xDF, 0xA1, 0xDF);
    if (lead == 0x8F) // JIS X 0212
        return CheckTrail(text, pos, 3, 0xA1, 0xFE, 0xA1, 0xFE);
    if (lead >= 0xA1 && lead <= 0xFE)
        return CheckTrail(text, pos, 2, 0xA1, 0xFE, 0xA1, 0xFE);
    return 0;
}

std::size_t ShiftJisLength(std::string_view text, std::size_t pos) {
    const unsigned char lead = ByteAt(text, pos);
    if (lead < 0x80 || (lead >= 0xA1 && lead <= 0xDF))
        return 1;
    if ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) {
        if (pos + 1 >= text.size())
            return kShort;
        const unsigned char trail = ByteAt(text, pos + 1);
        return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC) ? 2 : 0;
    }
    return 0;
}

// Checks a text given in blocks against one charset; a character cut at a block's end is kept
// until the next block.
class CharsetCheck {
public:
    explicit CharsetCheck(CharLength length) : m_length(length) {}

    void Feed(std::string_view block) {
        if (!m_valid)
            return;
        std::string joined;
        std::string_view text = block;
        if (!m_carry.empty()) {
            joined = m_carry;
            joined += block;
            text = joined;
        }
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t length = m_length(text, pos);
            if (length == 0) {
                m_valid = false;
                return;
            }
            if (length == kShort)
                break;
            pos += length;
        }
        m_carry.assign(text.substr(pos));
    }

    // True when every block read so far holds whole, valid characters.
    bool validAtEnd() const { return m_valid && m_carry.empty(); }

private:
    CharLength m_length;
    std::string m_carry;
    bool m_valid = true;
};

// Whether the text is 7-bit and switches to JIS X 0208 ("ESC $ @" or "ESC $ B") somewhere.
class JisCheck {
public:
    void Feed(std::string_view block) {
        for (char c : block) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x80)
                m_sevenBit = false;
            if (m_previous[0] == 0x1B && m_previous[1] == '$' && (byte == '@' || byte == 'B'))
                m_escape = true;
            m_previous = {m_previous[1], byte};
        }
    }
    bool isJis() const { return m_sevenBit && m_escape; }

private:
    std::array<unsigned char, 2> m_previous{};
    bool m_sevenBit = true;
    bool m_escape = false;
};

struct Checks {
    JisCheck jis;
    CharsetCheck utf8{Utf8Length};
    CharsetCheck eucJp{EucJpLength};
    CharsetCheck shiftJis{ShiftJisLength};

    void Feed(std::string_view block) {
        jis.Feed(block);
        utf8.Feed(block);
        eucJp.Feed(block);
        shiftJis.Feed(block);
    }

    // Kanji and kana are 0xA1-0xFE pairs in EUC-JP, which Shift_JIS reads as half-width katakana,
    // while Shift_JIS text nearly always has bytes EUC-JP cannot hold: EUC-JP is tried first.
    std::optional<std::string> Answer() const {
        if (jis.isJis())
            return "iso-2022-jp";
        if (utf8.validAtEnd())
            return "utf-8";
        if (eucJp.validAtEnd())
            return "euc-jp";
        if (shiftJis.validAtEnd())
            return "shift_jis";
        return std::nullopt;
    }
};

} // namespace

std::optional<std::string> TextCharset(std::string_view bytes) {
    Checks checks;
    checks.Feed(bytes);
    return checks.Answer();
}

std::optional<std::string> TextFileCharset(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    Checks checks;
    std::vector<char> block(64 * 1024);
    while (file) {
        file.read(block.data(), static_cast<std::streamsize>(block.size()));
        checks.Feed(std::string_view(block.data(), static_cast<std::size_t>(file.gcount())));
    }
    if (file.bad())
        return std::nullopt;
    return checks.Answer();
}

} // namespace mime
