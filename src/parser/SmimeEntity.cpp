/*
 * Classifies a MIME entity's S/MIME layer from its header and finds the PKCS #7 bytes in it.
 * SplitHeader cuts the entity at its first empty line. ReadFields gathers the unfolded
 * Content-Type, Content-Transfer-Encoding and From values, and ParseContentType pulls out the type
 * and the boundary, smime-type and name parameters. A PKCS #7 body is decoded whole. For
 * multipart/signed, FindDelimiters and PartEnd mark the signed part and the signature part, and
 * only the signature is decoded. The header, body and signedPart views point into the bytes passed
 * in, so those bytes must outlive the result.
 */
#include "parser/SmimeEntity.h"

#include <vector>

#include "common/Base64.h"
#include "common/TextUtil.h"

namespace parser {

namespace {

// One line of `text` from `pos`: its content without CR LF; `pos` moves behind its end.
std::string_view NextLine(std::string_view text, std::size_t& pos) {
    // Example: "ab\r\ncd" gives "ab" with pos 4, then "cd" with pos 6. A lone LF ends a line too,
    // and at the end of the text an empty line comes back.
    const std::size_t start = pos;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
        pos = text.size();
        end = text.size();
    } else {
        pos = end + 1;
    }
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

struct HeaderFields {
    std::string contentType;
    std::string transferEncoding;
    std::string from;
};

bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

// Blanks are spaces and tabs (folded lines keep their tab).
std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsSpaceOrTab(text[pos]))
        ++pos;
    return pos;
}

std::string TrimBlanks(std::string_view text) {
    const std::size_t start = SkipBlanks(text, 0);
    std::size_t end = text.size();
    while (end > start && IsSpaceOrTab(text[end - 1]))
        --end;
    return std::string(text.substr(start, end - start));
}

// RFC 5322 2.2: a field is its first line and the lines that begin with a blank after it.
HeaderFields ReadFields(std::string_view header) {
    HeaderFields fields;
    std::string* current = nullptr;
    std::size_t pos = 0;
    while (pos < header.size()) {
        std::string_view line = NextLine(header, pos);
        // A continuation line is appended with its leading blank, so "a;\r\n\tb" becomes "a;\tb",
        // which the blank-skipping of the parsers copes with.
        if (!line.empty() && IsSpaceOrTab(line.front())) {
            // Growth stops once a value holds 4096 characters, though the line that crosses that
            // mark is still added whole.
            if (current && current->size() < 4096)
                current->append(line);
            continue;
        }
        // Any other line ends the field before it, even a line without a colon. The continuation
        // lines of such a line are then dropped.
        current = nullptr;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view name = line.substr(0, colon);
        // Blanks before the colon are allowed, as in "From :".
        while (!name.empty() && IsSpaceOrTab(name.back()))
            name.remove_suffix(1);
        std::string* target = nullptr;
        if (common::LowerCaseDbcs(name) == "content-type")
            target = &fields.contentType;
        else if (common::LowerCaseDbcs(name) == "content-transfer-encoding")
            target = &fields.transferEncoding;
        else if (common::LowerCaseDbcs(name) == "from")
            target = &fields.from;
        // Once a field has a value, later fields of the same name and their continuation lines are
        // ignored. The value keeps the blanks after the colon until it is trimmed.
        if (target && target->empty()) {
            current = target;
            current->assign(line.substr(colon + 1));
        }
    }
    return fields;
}

// RFC 2045 5.1: "type/subtype" and "; attribute=value" parameters, values quoted or tokens.
struct ContentType {
    std::string type; // lower case
    std::string boundary;
    std::string smimeType;
    std::string name;
};

ContentType ParseContentType(std::string_view value) {
    ContentType result;
    std::size_t pos = SkipBlanks(value, 0);
    std::size_t end = value.find(';', pos);
    // Example: " Multipart/Signed; protocol=\"application/pkcs7-signature\"; boundary=\"b1\""
    // gives type "multipart/signed" and boundary "b1"; protocol is read and dropped.
    std::string type(TrimBlanks(value.substr(pos, end == std::string_view::npos ? end : end - pos)));
    result.type = common::LowerCaseDbcs(type);
    while (end != std::string_view::npos) {
        pos = SkipBlanks(value, end + 1);
        const std::size_t equals = value.find('=', pos);
        // A parameter without "=" ends the scan, and the parameters read so far are kept.
        if (equals == std::string_view::npos)
            break;
        const std::string attribute = common::LowerCaseDbcs(TrimBlanks(value.substr(pos, equals - pos)));
        pos = SkipBlanks(value, equals + 1);
        std::string parameter;
        // A quoted value runs to the next quote, or to the end when none closes it. The search for
        // the next ";" starts at that quote.
        if (pos < value.size() && value[pos] == '"') {
            std::size_t close = value.find('"', pos + 1);
            if (close == std::string_view::npos)
                close = value.size();
            parameter.assign(value.substr(pos + 1, close - pos - 1));
            end = value.find(';', close);
        } else {
            end = value.find(';', pos);
            parameter = TrimBlanks(value.substr(pos, end == std::string_view::npos ? end : end - pos));
        }
        // The boundary keeps its case because delimiter lines must match it exactly. Smime-type
        // and name are lower-cased so that they compare with lower-case literals.
        if (attribute == "boundary")
            result.boundary = parameter;
        else if (attribute == "smime-type")
            result.smimeType = common::LowerCaseDbcs(parameter);
        else if (attribute == "name")
            result.name = common::LowerCaseDbcs(parameter);
    }
    return result;
}

std::string DecodeBody(std::string_view body, const std::string& transferEncoding) {
    // Only base64 (any case, blanks around it ignored) is decoded. Any other encoding, or none,
    // leaves the body as it stands.
    if (common::LowerCaseDbcs(TrimBlanks(transferEncoding)) == "base64")
        return common::Base64DecodeText(body);
    return std::string(body);
}

// Splits an entity at its blank line.
void SplitHeader(std::string_view bytes, std::string_view& header, std::string_view& body) {
    // Example: "A: 1\r\n\r\nX" gives header "A: 1\r\n", keeping the last field's line break, and
    // body "X". With no empty line the whole entity is header and the body is empty.
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        if (NextLine(bytes, pos).empty()) {
            header = bytes.substr(0, start);
            body = bytes.substr(pos);
            return;
        }
    }
    header = bytes;
    body = {};
}

// RFC 2046 5.1.1: the positions of the delimiter lines "--boundary" (each at a line start); the
// close delimiter ends the list. Each entry: where the line begins, where the next line begins.
struct Delimiter {
    std::size_t lineStart;
    std::size_t nextLine;
};

std::vector<Delimiter> FindDelimiters(std::string_view body, const std::string& boundary, std::size_t most) {
    std::vector<Delimiter> found;
    const std::string dashes = "--" + boundary;
    std::size_t pos = 0;
    // The caller asks for three: the opening, the separating and the closing delimiter of a
    // two-part body.
    while (found.size() < most) {
        std::size_t at = body.find(dashes, pos);
        if (at == std::string_view::npos)
            break;
        pos = at + dashes.size();
        // A match that is not at a line start is skipped, and the search continues behind it.
        if (at != 0 && body[at - 1] != '\n')
            continue;
        const std::size_t after = at + dashes.size();
        const bool close = body.substr(after, 2) == "--";
        std::size_t lineEnd = at;
        // Read from the match, the line is the delimiter line itself, and lineEnd becomes the
        // start of the line after it.
        const std::string_view line = NextLine(body, lineEnd);
        // Only blanks may follow on the line ("--b2" is another boundary's line).
        const std::size_t rest = SkipBlanks(line, dashes.size() + (close ? 2 : 0));
        if (rest != line.size())
            continue;
        found.push_back({at, lineEnd});
        // A close delimiter ends the list, so one met early leaves fewer entries than asked for.
        if (close)
            break;
    }
    return found;
}

// The bytes before a delimiter line belong to the part but the line break in front of it does not.
std::size_t PartEnd(std::string_view body, std::size_t delimiterStart) {
    // Example: for "text\r\n--b", with the delimiter at 6, the part ends at 4, just after "text".
    // A lone LF is dropped as well.
    std::size_t end = delimiterStart;
    if (end > 0 && body[end - 1] == '\n')
        --end;
    if (end > 0 && body[end - 1] == '\r')
        --end;
    return end;
}

} // namespace

SmimeEntity ReadSmimeEntity(std::string_view bytes) {
    SmimeEntity entity;
    SplitHeader(bytes, entity.header, entity.body);
    const HeaderFields fields = ReadFields(entity.header);
    entity.from = TrimBlanks(fields.from);
    const ContentType type = ParseContentType(fields.contentType);

    // The name parameter is lower-cased, so "SMIME.P7M" counts too.
    const bool pkcs7 = type.type == "application/pkcs7-mime" || type.type == "application/x-pkcs7-mime" ||
                       (type.type == "application/octet-stream" && type.name.rfind("smime.p7m", 0) == 0);
    if (pkcs7) {
        entity.kind = SmimeEntity::Kind::kPkcs7;
        entity.blob = DecodeBody(entity.body, fields.transferEncoding);
        return entity;
    }
    // Anything else stays kPlain, with only header, body and from filled in.
    if (type.type != "multipart/signed" || type.boundary.empty())
        return entity;
    const std::vector<Delimiter> delimiters = FindDelimiters(entity.body, type.boundary, 3);
    // Without opening, separating and closing delimiters the entity is left kPlain.
    if (delimiters.size() < 3)
        return entity;
    // The signed part runs from the line after the opening delimiter to the line break before the
    // separator. It stays a view so that its bytes remain exactly as signed.
    const std::size_t firstStart = delimiters[0].nextLine;
    entity.signedPart =
        entity.body.substr(firstStart, PartEnd(entity.body, delimiters[1].lineStart) - firstStart);
    const std::size_t secondStart = delimiters[1].nextLine;
    const std::string_view signature =
        entity.body.substr(secondStart, PartEnd(entity.body, delimiters[2].lineStart) - secondStart);
    std::string_view signatureHeader, signatureBody;
    SplitHeader(signature, signatureHeader, signatureBody);
    // The signature part's own header decides its transfer encoding; the outer header's does not.
    entity.blob = DecodeBody(signatureBody, ReadFields(signatureHeader).transferEncoding);
    entity.kind = SmimeEntity::Kind::kMultipartSigned;
    return entity;
}

std::string HeaderWithoutContentFields(std::string_view header) {
    std::string out;
    out.reserve(header.size());
    bool skipping = false;
    std::size_t pos = 0;
    while (pos < header.size()) {
        const std::size_t start = pos;
        const std::string_view line = NextLine(header, pos);
        // A field's first line, or an empty line, decides whether to skip. Continuation lines
        // follow that decision, so a folded Content-Type goes with all its lines.
        if (line.empty() || !IsSpaceOrTab(line.front()))
            skipping = common::MatchPrefixNoCase(line, "content-") != 0;
        if (!skipping)
            out.append(header.substr(start, pos - start));
    }
    return out;
}

} // namespace parser
