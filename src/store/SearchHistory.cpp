/*
 * Keeps the search window's state across runs: Add and LastWordIndex work on the in-memory word
 * list, LoadSearchHistory parses key=value lines into a SearchHistory, and SaveSearchHistory
 * writes them back. Saving writes the keys loading recognises (LastWord, UpLow, AllSame, SearchN),
 * one per CR LF line, converts the whole text to CP932 and writes the file atomically. Loading
 * converts each line back to UTF-8 and places SearchN at index N-1 as far as the list already
 * reaches.
 */
#include "store/SearchHistory.h"

#include <algorithm>
#include <charconv>

#include "common/AtomicFile.h"
#include "common/ShiftJis.h"
#include "common/TextUtil.h"
#include "platform/Codepage.h"

namespace store {

namespace {

// A line is read up to this many bytes.
constexpr std::size_t kLineBytes = 260;

// A value written into the file stays on its line.
std::string OneLine(std::string_view text) {
    // Dropping CR and LF keeps a value from splitting into a second line, which the loader would
    // read as another key.
    std::string out;
    for (char c : text) {
        if (c != '\r' && c != '\n')
            out += c;
    }
    return out;
}

} // namespace

void SearchHistory::Add(const std::string& word) {
    if (word.empty())
        return;
    // The duplicate test ignores case, so adding "Foo" when "foo" is stored changes nothing; the
    // stored spelling and its place stay as they are.
    if (std::any_of(words.begin(), words.end(),
                    [&](const std::string& w) { return common::EqualsNoCase(w, word); }))
        return;
    words.insert(words.begin(), word);
}

int SearchHistory::LastWordIndex() const {
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Unlike Add, this compares with case, so a lastWord that differs from an entry only in
        // case gives -1.
        if (words[i] == lastWord)
            return static_cast<int>(i);
    }
    return -1;
}

SearchHistory LoadSearchHistory(const std::filesystem::path& file) {
    SearchHistory history;
    const std::optional<std::string> bytes = common::ReadFileBytes(file);
    if (!bytes)
        return history;
    std::string_view rest = *bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view raw = rest.substr(0, end);
        // The last line may lack a newline; then the whole rest is taken and the loop ends.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        // The byte cut is applied to the raw Shift-JIS line before conversion, so kLineBytes
        // counts file bytes, not UTF-8 bytes.
        const std::string line = platform::Cp932ToUtf8(common::CutSjisBytes(raw, kLineBytes));
        std::string_view view = line;
        if (view.starts_with("LastWord=")) {
            history.lastWord = view.substr(9);
        } else if (view.starts_with("UpLow=")) {
            history.caseSensitive = view.substr(6) == "1";
        } else if (view.starts_with("AllSame=")) {
            history.exact = view.substr(8) == "1";
        } else if (view.starts_with("Search")) {
            const std::size_t equals = view.find('=');
            if (equals == std::string_view::npos)
                continue;
            int number = 0;
            const auto [end, error] = std::from_chars(view.data() + 6, view.data() + equals, number);
            if (error != std::errc() || end != view.data() + equals || number < 1 ||
                number > kSearchHistoryReadMax)
                continue;
            // Clamping to the current size places each entry by its number where it can and closes
            // gaps: Search3 then Search1 in an empty list are inserted at min(2,0)=0 and then 0,
            // ending as [Search1, Search3].
            const std::size_t at =
                std::min<std::size_t>(static_cast<std::size_t>(number - 1), history.words.size());
            history.words.insert(history.words.begin() + static_cast<std::ptrdiff_t>(at),
                                 std::string(view.substr(equals + 1)));
        }
        // "LastKey=" and anything else: ignored.
    }
    return history;
}

bool SaveSearchHistory(const std::filesystem::path& file, const SearchHistory& history) {
    std::string text;
    if (!history.lastWord.empty())
        text += "LastWord=" + OneLine(history.lastWord) + "\r\n";
    text += std::string("UpLow=") + (history.caseSensitive ? "1" : "0") + "\r\n";
    text += std::string("AllSame=") + (history.exact ? "1" : "0") + "\r\n";
    int number = 1;
    for (const std::string& word : history.words) {
        // Writing stops at the first empty word, and numbers run on from 1 without gaps, so the
        // file lists a contiguous Search1..SearchN.
        if (word.empty())
            break;
        text += "Search" + std::to_string(number++) + "=" + OneLine(word) + "\r\n";
    }
    return common::WriteFileAtomically(file, platform::Utf8ToCp932(text));
}

} // namespace store
