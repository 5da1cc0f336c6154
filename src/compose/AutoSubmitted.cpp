/*
 * Decides whether a received header marks its mail as machine-sent. It finds each Auto-Submitted
 * field, joins its folded lines, drops comments and checks whether the keyword is "no". Field
 * names are matched without case and with blanks allowed before the colon.
 */
#include "compose/AutoSubmitted.h"

#include "common/TextUtil.h"

namespace compose {

namespace {

constexpr std::string_view kAutoSubmitted = "Auto-Submitted";

bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

std::string_view WithoutCr(std::string_view line) {
    // Header lines are split at "\n", so the "\r" of a CR-LF end is removed here.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// The keyword of a value: the text before its first ";" (RFC 3834: auto-submitted *(";" parameter)),
// without comments and blanks, lowered.
std::string Keyword(std::string_view value) {
    // Example: " Auto-Replied (x); a=b" keeps "auto-replied".
    const std::string plain = DropComments(value);
    std::string_view keyword = std::string_view(plain).substr(0, plain.find(';'));
    while (!keyword.empty() && IsSpaceOrTab(keyword.front()))
        keyword.remove_prefix(1);
    while (!keyword.empty() && IsSpaceOrTab(keyword.back()))
        keyword.remove_suffix(1);
    return common::LowerCaseDbcs(keyword);
}

} // namespace

std::size_t FieldNameLength(std::string_view line, std::string_view name) {
    // The whole name must match. Example: "auto-submitted :" gives 16, and "Auto-Submitted-X:"
    // gives 0 because "-" is neither a blank nor a colon.
    if (common::MatchPrefixNoCase(line, name) != name.size())
        return 0;
    std::size_t pos = name.size();
    while (pos < line.size() && IsSpaceOrTab(line[pos]))
        ++pos;
    return pos < line.size() && line[pos] == ':' ? pos + 1 : 0;
}

std::string DropComments(std::string_view value) {
    std::string out;
    int depth = 0;
    bool quoted = false; // inside a quoted string, "(" opens no comment
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (depth > 0) {
            // In a comment a backslash skips the next byte, and only the close of the outermost
            // parenthesis writes the blank. An unclosed comment drops the rest of the value.
            if (c == '\\')
                ++i;
            else if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                out += ' ';
            continue;
        }
        if (quoted) {
            out += c;
            // A quoted pair is copied whole, so an escaped quote does not end the string.
            if (c == '\\' && i + 1 < value.size())
                out += value[++i];
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '(')
            depth = 1;
        else
            out += c;
        // Only a double quote opens a quoted string; any other byte leaves it closed.
        quoted = c == '"';
    }
    return out;
}

bool HasAutoSubmittedField(std::string_view headerLines) {
    std::string value;
    bool inField = false;
    auto fieldSaysAutomatic = [&] { return inField && Keyword(value) != "no"; };
    std::size_t start = 0;
    while (start < headerLines.size()) {
        std::size_t end = headerLines.find('\n', start);
        if (end == std::string_view::npos)
            end = headerLines.size();
        const std::string_view line = WithoutCr(headerLines.substr(start, end - start));
        start = end + 1;
        // The folded line is appended with its leading blank.
        if (!line.empty() && IsSpaceOrTab(line.front())) {
            // A folded line goes on with the field above it.
            if (inField)
                value.append(line);
            continue;
        }
        // A field is judged only when the next unfolded line starts, after all its folded lines
        // are in; an empty line also ends it.
        if (fieldSaysAutomatic())
            return true;
        const std::size_t nameLength = FieldNameLength(line, kAutoSubmitted);
        inField = nameLength > 0;
        if (inField)
            value.assign(line.substr(nameLength));
    }
    // The last field has no following line to judge it. An empty value counts as automatic, since
    // its keyword is not "no".
    return fieldSaysAutomatic();
}

} // namespace compose
