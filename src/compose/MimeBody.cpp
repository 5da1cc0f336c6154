/*
 * Builds the MIME header lines and multipart body of an HTML mail in one string. BuildMimeBody
 * first lets ImagePolicy decide which local image references may be embedded and gives each file a
 * content id. It then picks one of four nestings from whether images and attachments exist and
 * derives every boundary from a single random value. It writes the text part, then the HTML part
 * with its image sources rewritten to those ids, then the image and attachment parts. All state,
 * including the random engine, is local to one call.
 */
#include "compose/MimeBody.h"

#include <cstdio>
#include <random>
#include <string_view>
#include <system_error>

#include "common/AppSettings.h"
#include "common/Base64.h"
#include "common/BodyEncoding.h"
#include "common/JisConvert.h"
#include "common/KanaWidth.h"
#include "compose/HtmlImages.h"
#include "compose/HtmlTags.h"
#include "compose/HtmlText.h"
#include "mime/CAppOctetStream.h"

namespace fs = std::filesystem;

namespace compose {

namespace {

// RFC 5322 allows 998 octets a line; a 7bit part must keep to it.
constexpr std::size_t kMaxLineOctets = 998;

class Random15 {
public:
    // A given seed makes boundaries and content ids repeatable; without one the engine is seeded
    // from random_device.
    explicit Random15(std::optional<uint32_t> seed) : m_engine(seed ? *seed : std::random_device{}()) {}
    unsigned Next() { return std::uniform_int_distribution<unsigned>(0, 32767)(m_engine); }

private:
    std::mt19937 m_engine;
};

// %08u pads each number to eight digits: (5, 5) gives "----=_NextPart_00000005.00000005".
std::string Boundary(unsigned first, unsigned second) {
    char text[48];
    std::snprintf(text, sizeof text, "----=_NextPart_%08u.%08u", first, second);
    return text;
}

// Two random values become sixteen hex digits and a fixed domain part; CollectImages retries when
// an id is already used.
std::string ContentId(unsigned r1, unsigned r2) {
    char text[48];
    std::snprintf(text, sizeof text, "%08x%08x@velmarquist", r2 * 77, r1 * 135);
    return text;
}

// Every line end (CR-LF, lone CR or LF) as CR-LF.
std::string CrLfLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // A CR directly followed by LF counts as one line end: "a\r\nb\rc\n" becomes
            // "a\r\nb\r\nc\r\n".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Lines are measured between LF characters, so a CR before the LF counts toward the 998; the final
// unterminated line is checked as well.
bool LinesFit(std::string_view text) {
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
        if (end - start > kMaxLineOctets)
            return false;
        start = end + 1;
    }
    return text.size() - start <= kMaxLineOctets;
}

// The page with the charset of its META content type (or META charset) in the head set to `charset`.
std::string SetMetaCharset(std::string_view page, std::string_view charset) {
    // Each matching attribute, from its begin to its end offset, is replaced by name="value":
    // charset="x" becomes charset="utf-8", and an http-equiv content-type META gets
    // content="text/html; charset=utf-8". META tags of neither kind are copied unchanged.
    std::string out;
    std::size_t copied = 0;
    html::ForEachHeadMeta(page, [&](const html::Tag& tag) {
        const html::Attribute* target = html::FindAttribute(tag, "charset");
        std::string value = std::string(charset);
        if (!target) {
            const html::Attribute* equiv = html::FindAttribute(tag, "http-equiv");
            if (!equiv || !html::NameIs(equiv->rawValue, "content-type"))
                return false;
            target = html::FindAttribute(tag, "content");
            if (!target)
                return false;
            value = "text/html; charset=" + value;
        }
        out.append(page.substr(copied, target->begin - copied));
        out.append(target->name);
        out += "=\"" + value + "\"";
        copied = target->end;
        return false;
    });
    out.append(page.substr(copied));
    return out;
}

// Where a local image reference leads, when it may be embedded: an inserted image, or a file
// inside the item folder. Any other local file is never read.
class ImagePolicy {
public:
    // Inserted paths that cannot be made canonical are dropped and can never be embedded.
    ImagePolicy(const fs::path& folder, const std::set<fs::path>& inserted) : m_folder(folder) {
        std::error_code error;
        if (!folder.empty())
            m_canonicalFolder = fs::weakly_canonical(folder, error);
        for (const fs::path& path : inserted) {
            const fs::path canonical = fs::weakly_canonical(path, error);
            if (!error)
                m_inserted.insert(canonical);
        }
    }

    // An absolute path is allowed as is, or else only its file name is looked for inside the
    // folder; a relative path is resolved against the folder. With no folder, only inserted images
    // can resolve.
    std::optional<fs::path> Resolve(const std::string& reference) const {
        const fs::path given(reference);
        if (given.is_absolute()) {
            if (auto found = Allowed(given))
                return found;
            return m_folder.empty() ? std::nullopt : Allowed(m_folder / given.filename());
        }
        return m_folder.empty() ? std::nullopt : Allowed(m_folder / given);
    }

private:
    std::optional<fs::path> Allowed(const fs::path& path) const {
        std::error_code error;
        if (!fs::is_regular_file(path, error))
            return std::nullopt;
        // canonical resolves symbolic links and "..", so "../x.png" or a link pointing outside the
        // folder is not counted as inside it.
        const fs::path canonical = fs::canonical(path, error);
        if (error)
            return std::nullopt;
        if (m_inserted.contains(canonical) || IsInsideFolder(canonical))
            return canonical;
        return std::nullopt;
    }

    // Components are compared rather than string prefixes, so "/a/bc/x" is not inside "/a/b"; the
    // folder itself is not inside, because at least one more component must follow.
    bool IsInsideFolder(const fs::path& canonical) const {
        if (m_canonicalFolder.empty())
            return false;
        auto file = canonical.begin();
        for (const fs::path& part : m_canonicalFolder) {
            if (part.empty())
                continue; // the trailing empty part of "dir/"
            if (file == canonical.end() || *file != part)
                return false;
            ++file;
        }
        return file != canonical.end();
    }

    fs::path m_folder;
    fs::path m_canonicalFolder;
    std::set<fs::path> m_inserted;
};

// The inline images of the page: each embeddable local file once, the latest found first.
ImageList CollectImages(std::string_view page, const ImagePolicy& policy, Random15& random) {
    // Each loop finds the next reference after the previous one and ends when the path comes back
    // empty; non-local references and spellings already listed are skipped.
    ImageList list;
    for (ImageReference reference = FindNextImageReference(page); !reference.path.empty();
         reference = FindNextImageReference(page, reference.next)) {
        if (!IsLocalReference(reference.path) || !FindImageContentId(reference.path, list).empty())
            continue;
        const std::optional<fs::path> file = policy.Resolve(reference.path);
        if (!file)
            continue;
        std::string id;
        for (const ImageFile& image : list)
            if (image.file == *file)
                id = image.contentId; // the same file under another spelling: one part
        const bool newFile = id.empty();
        // New ids are drawn until none of the listed images uses the same one.
        while (id.empty()) {
            const unsigned r1 = random.Next();
            const unsigned r2 = random.Next();
            id = ContentId(r1, r2);
            for (const ImageFile& image : list)
                if (image.contentId == id)
                    id.clear();
        }
        // A second spelling goes last so that the parts are written once, from the first entries.
        if (newFile)
            list.insert(list.begin(), ImageFile{reference.path, id, *file});
        else
            list.push_back(ImageFile{reference.path, id, *file});
    }
    return list;
}

// Empty segments are skipped: "a||b|" gives {"a", "b"} and "" gives nothing. The loop ends because
// start passes the size after the last bar.
std::vector<std::string> SplitBars(std::string_view list) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t bar = list.find('|', start);
        if (bar == std::string_view::npos)
            bar = list.size();
        if (bar > start)
            paths.emplace_back(list.substr(start, bar - start));
        start = bar + 1;
    }
    return paths;
}

// The text part: ISO-2022-JP when it carries every character, else UTF-8 in base64.
void AppendTextPart(std::string& out, std::string_view page) {
    // Utf8ToCp932ForJis clears `lossless` when some character has no mapping, and that choice
    // selects the encoding below.
    const std::string text = HtmlToPlainText(page);
    bool lossless = true;
    std::string cp932 = common::Utf8ToCp932ForJis(text, &lossless);
    if (lossless) {
        const std::string jis =
            common::EncodeBodyToJis(common::HalfWidthKanaToFullWidth(cp932), false, 0, true);
        // The intermediate copy is freed before the part is appended, lowering peak memory for a
        // large page.
        cp932.clear();
        cp932.shrink_to_fit();
        out += "Content-Type: text/plain;\tcharset=\"iso-2022-jp\"\r\n";
        // Text that looks like a boundary or is too long for one line goes quoted-printable.
        if (LinesFit(jis) && jis.find("=_NextPart_") == std::string::npos) {
            out += "Content-Transfer-Encoding: 7bit\r\n\r\n";
            out += jis;
        } else {
            out += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
            AppendQuotedPrintable(out, jis);
        }
    } else {
        out += "Content-Type: text/plain;\tcharset=\"utf-8\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        common::AppendBase64Lines(out, CrLfLines(text));
    }
    out += "\r\n";
}

// The pieces the HTML part is converted in, so that no whole copy of a large page is made: each
// ends after a line end or a ">", where no character and no ISO-2022-JP run is open.
constexpr std::size_t kPieceBytes = 64 * 1024;

// For a 200 KB page starting at 0, the search begins at 64 KB and cuts just after the next LF or
// '>'; if none follows, the piece runs to the end.
std::size_t PieceEnd(std::string_view page, std::size_t start) {
    if (page.size() - start <= kPieceBytes)
        return page.size();
    const std::size_t at = start + kPieceBytes;
    const std::size_t cut = page.find_first_of("\n>", at);
    return cut == std::string_view::npos ? page.size() : cut + 1;
}

// The HTML part: ISO-2022-JP lines in quoted-printable, or UTF-8 when ISO-2022-JP cannot carry it.
void AppendHtmlPart(std::string& out, std::string_view page) {
    // When FindEndTag finds no head, headEnd is 0, so the rewritten head is empty and the whole
    // page passes unchanged.
    std::size_t headEnd = html::FindEndTag(page, 0, "head");
    headEnd = headEnd == std::string_view::npos ? 0 : headEnd;
    const std::size_t mark = out.size();
    // ISO-2022-JP is tried first; the first piece that loses a character stops the loop, the
    // output is cut back to `mark`, and the part is written again as UTF-8.
    for (const bool jis : {true, false}) {
        out.resize(mark);
        out += jis ? "Content-Type: text/html;\tcharset=\"iso-2022-jp\"\r\n"
                   : "Content-Type: text/html;\tcharset=\"utf-8\"\r\n";
        out += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
        const std::string head = SetMetaCharset(page.substr(0, headEnd), jis ? "iso-2022-jp" : "utf-8");
        std::size_t lineLength = 0;
        bool lossless = true;
        std::string bytes;
        // `start` indexes the rewritten head followed by the page after headEnd. With a 300-byte
        // head and headEnd 280, start 300 maps to page offset 280.
        for (std::size_t start = 0, end = 0; start < head.size() + page.size() - headEnd && lossless;
             start = end) {
            const std::string_view rest = start < head.size() ? std::string_view(head).substr(start)
                                                              : page.substr(headEnd + start - head.size());
            // The head goes in one piece, and the page in PieceEnd pieces.
            const std::size_t length = start < head.size() ? rest.size() : PieceEnd(rest, 0);
            end = start + length;
            const std::string_view piece = rest.substr(0, length);
            bytes.clear();
            if (jis)
                common::AppendSjisLinesAsJis(bytes, common::Utf8ToCp932ForJis(piece, &lossless), true);
            else
                bytes = CrLfLines(piece);
            // lineLength carries across pieces, so quoted-printable soft breaks count the line
            // already begun in the previous piece.
            AppendQuotedPrintable(out, bytes, lineLength);
        }
        if (lossless)
            break;
    }
    out += "\r\n";
}

} // namespace

MimeBodyResult BuildMimeBody(const MimeBodyInput& input) {
    MimeBodyResult result;
    Random15 random(input.seed);
    const ImagePolicy policy(input.folder, input.insertedImages);
    const ImageList images = CollectImages(input.html, policy, random);
    const std::vector<std::string> attachments = SplitBars(input.attachments);
    // Bit 2 marks images and bit 1 attachments: both give kind 3, only attachments kind 1.
    const int kind = (images.empty() ? 0 : 2) | (attachments.empty() ? 0 : 1);

    // With r = 100 the boundaries are 100.100, 101.100 and 102.100. In kind 0 the alternative part
    // is the outer one; in kind 3 related uses the second and alternative the third; otherwise
    // alternative uses the second.
    const unsigned r = random.Next();
    const std::string outer = Boundary(r, r);
    const std::string second = kind == 0 ? outer : Boundary(r + 1, r);
    const std::string third = Boundary(r + 2, r);
    const std::string& alternative = kind == 3 ? third : second;
    const std::string& related = kind == 3 ? second : outer;

    // One allocation for the whole message: a doubling of a body this size would be the peak.
    std::uintmax_t expected = input.html.size() + input.html.size() / 2 + 8192;
    for (const ImageFile& image : images) {
        std::error_code error;
        expected += mime::CAppOctetStream::Base64FileTextSize(fs::file_size(image.file, error)) + 512;
    }
    for (const std::string& path : attachments) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(path, error);
        expected += error ? 0 : mime::CAppOctetStream::Base64FileTextSize(size) + 512;
    }
    std::string& out = result.text;
    out.reserve(expected);
    out += "MIME-Version: 1.0\r\n";
    switch (kind) {
    case 0:
        out += "Content-Type: multipart/alternative;\r\n       boundary=\"" + outer + "\"\r\n";
        break;
    case 2:
        out += "Content-Type: multipart/related;\r\n       type=\"multipart/alternative\";\r\n      "
               "boundary=\"" +
               outer + "\"\r\n";
        break;
    default:
        out += "Content-Type: multipart/mixed;\r\n       boundary=\"" + outer + "\"\r\n";
    }
    if (!input.headerLine1.empty())
        out += input.headerLine1 + "\r\n";
    if (!input.headerLine2.empty())
        out += input.headerLine2 + "\r\n";
    out += std::string("X-Mailer: Velmarquist ") + common::kProgramVersion + "\r\n\r\n";
    out += "This is a multi-part message in MIME format.\r\n\r\n";
    out += "--" + outer + "\r\n";
    if (kind == 3) {
        out += "Content-Type: multipart/related;\r\n       type=\"multipart/alternative\";\r\n       "
               "boundary=\"" +
               second + "\"\r\n\r\n\r\n";
        out += "--" + second + "\r\n";
    }
    if (kind != 0) {
        out += "Content-Type: multipart/alternative;\r\n       boundary=\"" + alternative + "\"\r\n\r\n\r\n";
        out += "--" + alternative + "\r\n";
    }

    // The text part is made from the unrewritten page; only the HTML part gets image sources
    // pointing at content ids.
    AppendTextPart(out, input.html);
    out += "--" + alternative + "\r\n";
    AppendHtmlPart(out, RewriteImageSources(input.html, {}, ImageRewrite::Send, images));
    // In kind 0 the alternative boundary is the outer one, which is closed at the end instead.
    if (kind != 0)
        out += "\r\n--" + alternative + "--\r\n";

    mime::CAppOctetStream agent;
    if (!input.mimeTypesFile.empty())
        agent.SetMimeTypesFile(input.mimeTypesFile);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const ImageFile& image = images[i];
        bool written = false;
        // Later entries for the same file are other spellings whose part was already written.
        for (std::size_t j = 0; j < i; ++j)
            written = written || images[j].file == image.file;
        if (written)
            continue;
        const std::size_t mark = out.size();
        out += "\r\n--" + related + "\r\n";
        // A part that cannot be written is cut back to `mark`, so no dangling boundary remains,
        // and the file is not reported as embedded.
        if (agent.AppendPart(image.file.string(), "Content-ID: <" + image.contentId + ">\r\n", 0, 0, out))
            result.embeddedImages.push_back(image.file);
        else
            out.resize(mark);
    }
    // In kind 2 the related boundary is the outer one, closed at the end.
    if (kind == 3)
        out += "\r\n--" + second + "--\r\n";

    for (const std::string& path : attachments) {
        std::error_code error;
        fs::path file(path);
        // A path that is not a file is retried under its file name inside the item folder.
        if (!fs::is_regular_file(file, error) && !input.folder.empty())
            file = input.folder / file.filename();
        const std::size_t mark = out.size();
        out += "\r\n--" + outer + "\r\n";
        // A missing attachment clears success but does not stop the rest from being written.
        if (!fs::is_regular_file(file, error) || !agent.AppendPart(file.string(), "", 0, 0, out)) {
            out.resize(mark);
            result.missingAttachments.push_back(path);
            result.success = false;
        }
    }
    out += "\r\n--" + outer + "--\r\n";
    return result;
}

} // namespace compose
