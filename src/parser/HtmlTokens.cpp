/*
 * Splits HTML into tokens one at a time. ReadHtmlToken looks at the bytes at `pos`, picks text,
 * comment, doctype, stray "<", start or end tag, and moves `pos` past them; ReadTagBody fills a
 * tag's name and attributes. A caller reuses one HtmlToken across calls, and its `raw` view points
 * into the input, so the input must outlive it. FindClosingTag lets a caller jump to the end of an
 * element whose content it does not tokenize.
 */
#include "parser/HtmlTokens.h"

#include "common/TextUtil.h"
#include "parser/HtmlText.h"

namespace parser {

namespace {

constexpr size_t npos = std::string_view::npos;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// `to` becomes the ASCII lower case of `text`, in the room it has.
void AssignLowerAscii(std::string& to, std::string_view text) {
    to.assign(text);
    common::LowerAsciiInPlace(to);
}

// Markup up to and including the next ">" (or to the end) that browsers take as a comment.
size_t EndOfBogusComment(std::string_view html, size_t from) {
    // "<!x", "<?x" and "</ x" run to the first ">", or to the end of the text when there is none.
    size_t gt = html.find('>', from);
    return gt == npos ? html.size() : gt + 1;
}

// "<!--" at pos: the comment ends at "-->" or "--!>", or at once for "<!-->" and "<!--->".
size_t EndOfComment(std::string_view html, size_t pos) {
    // `body` is the first byte after "<!--"; "<!-->" ends at pos + 5 and "<!--->" at pos + 6.
    size_t body = pos + 4;
    if (body < html.size() && html[body] == '>')
        return body + 1;
    if (body + 1 < html.size() && html[body] == '-' && html[body + 1] == '>')
        return body + 2;
    // Whichever closer comes first wins, so "<!-- a --!> b -->" ends after "--!>"; with neither,
    // the comment runs to the end.
    size_t plain = html.find("-->", body);
    size_t bang = html.find("--!>", body);
    if (plain != npos && (bang == npos || plain < bang))
        return plain + 3;
    if (bang != npos)
        return bang + 4;
    return html.size();
}

// Reads the name and attributes of a tag whose name starts at `i`; false when the text ends
// inside the tag.
bool ReadTagBody(std::string_view html, size_t i, HtmlToken& token, size_t& end) {
    // The name ends at a blank, "/" or ">", so "<a/b>" has the name "a".
    const size_t n = html.size();
    size_t nameStart = i;
    while (i < n && !IsHtmlSpace(html[i]) && html[i] != '/' && html[i] != '>')
        ++i;
    token.name.assign(html.substr(nameStart, i - nameStart));
    AssignLowerAscii(token.lowerName, token.name);
    for (;;) {
        // Blanks and slashes between attributes are skipped; only a "/" directly before ">" marks
        // the tag self-closing.
        while (i < n && (IsHtmlSpace(html[i]) || html[i] == '/')) {
            if (html[i] == '/' && i + 1 < n && html[i + 1] == '>')
                token.selfClosing = true;
            ++i;
        }
        if (i >= n)
            return false;
        if (html[i] == '>') {
            end = i + 1;
            return true;
        }
        HtmlAttribute attribute;
        // The first byte of an attribute name is taken even when it is "=", so "<a =x>" has an
        // attribute named "=x" with no value.
        size_t attributeStart = i++;
        while (i < n && !IsHtmlSpace(html[i]) && html[i] != '/' && html[i] != '>' && html[i] != '=')
            ++i;
        attribute.name.assign(html.substr(attributeStart, i - attributeStart));
        AssignLowerAscii(attribute.lowerName, attribute.name);
        while (i < n && IsHtmlSpace(html[i]))
            ++i;
        if (i < n && html[i] == '=') {
            ++i;
            while (i < n && IsHtmlSpace(html[i]))
                ++i;
            attribute.hasValue = true;
            // A quoted value runs to the same quote mark; with none the tag is unfinished and the
            // whole tag is dropped as the End token.
            if (i < n && (html[i] == '"' || html[i] == '\'')) {
                size_t close = html.find(html[i], i + 1);
                if (close == npos)
                    return false;
                attribute.value.assign(html.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                size_t valueStart = i;
                // An unquoted value ends only at a blank or ">", so in "<a href=x/>" the value is
                // "x/" and the tag is not self-closing.
                while (i < n && !IsHtmlSpace(html[i]) && html[i] != '>')
                    ++i;
                attribute.value.assign(html.substr(valueStart, i - valueStart));
            }
        }
        // A repeated name is skipped and the first value kept; each Find is a linear scan, so tags
        // with many attributes cost quadratic time.
        if (token.Find(attribute.lowerName) == nullptr)
            token.attributes.push_back(std::move(attribute));
    }
}

} // namespace

// Compares against the stored lower-case name, so the argument must already be lower case.
const HtmlAttribute* HtmlToken::Find(std::string_view lower) const {
    for (const HtmlAttribute& attribute : attributes) {
        if (attribute.lowerName == lower)
            return &attribute;
    }
    return nullptr;
}

bool ReadHtmlToken(std::string_view html, size_t& pos, HtmlToken& token) {
    // The token is reused across calls, so fields a previous tag set are cleared first.
    token.name.clear();
    token.lowerName.clear();
    token.selfClosing = false;
    token.attributes.clear();
    const size_t n = html.size();
    if (pos >= n) {
        token.kind = HtmlTokenKind::End;
        token.raw = {};
        return false;
    }
    const size_t start = pos;
    // Every finished token takes its `raw` from `start` to `end` and leaves `pos` at `end`.
    auto finish = [&](HtmlTokenKind kind, size_t end) {
        token.kind = kind;
        token.raw = html.substr(start, end - start);
        pos = end;
        return true;
    };
    if (html[pos] != '<') {
        size_t next = html.find('<', pos);
        return finish(HtmlTokenKind::Text, next == npos ? n : next);
    }
    const char c1 = pos + 1 < n ? html[pos + 1] : '\0';
    if (c1 == '!') {
        // `c1` being "!" means pos + 1 is inside the text, so the compare starts at or before the
        // end.
        if (html.compare(pos + 2, 2, "--") == 0)
            return finish(HtmlTokenKind::Comment, EndOfComment(html, pos));
        if (common::MatchPrefixNoCase(html.substr(pos + 2), "doctype"))
            return finish(HtmlTokenKind::Doctype, EndOfBogusComment(html, pos));
        return finish(HtmlTokenKind::Comment, EndOfBogusComment(html, pos));
    }
    if (c1 == '?')
        return finish(HtmlTokenKind::Comment, EndOfBogusComment(html, pos));
    bool closing = c1 == '/';
    size_t nameStart = pos + (closing ? 2 : 1);
    // "</" not followed by a letter: at the very end it is a stray "<" alone, otherwise "</>" or
    // "</ x>" is read as a comment up to ">".
    if (closing && !(nameStart < n && IsAsciiLetter(html[nameStart]))) {
        if (nameStart >= n)
            return finish(HtmlTokenKind::Stray, pos + 1);
        return finish(HtmlTokenKind::Comment, EndOfBogusComment(html, pos));
    }
    // A "<" before a blank, digit or other non-letter is text; only that one byte is consumed.
    if (!closing && !IsAsciiLetter(c1))
        return finish(HtmlTokenKind::Stray, pos + 1);
    size_t end = 0;
    // The text ends inside the tag: `pos` goes to the end and the rest is reported as an End
    // token, so the caller emits nothing of it.
    if (!ReadTagBody(html, nameStart, token, end)) {
        pos = n;
        token.kind = HtmlTokenKind::End;
        token.raw = html.substr(start);
        return false;
    }
    return finish(closing ? HtmlTokenKind::EndTag : HtmlTokenKind::StartTag, end);
}

// Matches by prefix without case; FindClosingTag("a</B>", 0, "b") gives 1.
size_t FindClosingTag(std::string_view html, size_t pos, std::string_view lowerName) {
    while (pos < html.size()) {
        size_t lt = html.find("</", pos);
        if (lt == npos)
            return npos;
        if (common::MatchPrefixNoCase(html.substr(lt + 2), lowerName))
            return lt;
        // A "</" of another name is passed over and the search goes on after it.
        pos = lt + 2;
    }
    return npos;
}

} // namespace parser
