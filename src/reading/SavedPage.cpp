#include "reading/SavedPage.h"

#include <algorithm>
#include <array>
#include <optional>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/Base64.h"
#include "common/PercentEscapes.h"
#include "common/TextUtil.h"
#include "store/SendItemPaths.h"

namespace reading {

namespace {

namespace fs = std::filesystem;

// No picture of a mail comes near this; a bigger file stays a link.
constexpr std::uintmax_t kMaxEmbeddedBytes = 32 * 1024 * 1024;

// True when the address starting at the end of `before` is where a picture is taken from.
bool IsPictureContext(std::string_view before) {
    static constexpr std::array<std::string_view, 6> kOpeners = {"src=\"",       "src='",  "background=\"",
                                                                 "background='", "url(\"", "url(&quot;"};
    for (std::string_view opener : kOpeners)
        if (common::EndsWithNoCase(before, opener))
            return true;
    return common::EndsWithNoCase(before, "url(") || common::EndsWithNoCase(before, "url('");
}

std::string_view MediaTypeOf(const std::string& bytes, const fs::path& path) {
    auto starts = [&bytes](std::string_view magic) { return std::string_view(bytes).starts_with(magic); };
    if (starts("\x89PNG"))
        return "image/png";
    if (starts("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (starts("GIF8"))
        return "image/gif";
    if (starts("BM"))
        return "image/bmp";
    if (bytes.size() > 12 && starts("RIFF") && bytes.compare(8, 4, "WEBP") == 0)
        return "image/webp";
    if (common::EqualsNoCase(path.extension().string(), ".svg"))
        return "image/svg+xml";
    return "application/octet-stream";
}

// The data address of the file a "file:" address names, or nothing to leave it.
std::optional<std::string> DataAddress(std::string_view fileUrl, const fs::path& root) {
    std::string_view rest = fileUrl.substr(5); // after "file:"
    while (rest.starts_with("//"))
        rest.remove_prefix(1);
    const fs::path path = common::DecodePercentEscapes(rest);
    std::error_code ec;
    if (!path.is_absolute() || !fs::is_regular_file(path, ec) ||
        fs::file_size(path, ec) > kMaxEmbeddedBytes || !store::IsPathInside(path, root))
        return std::nullopt;
    const std::optional<std::string> bytes = common::ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return "data:" + std::string(MediaTypeOf(*bytes, path)) + ";base64," + common::Base64Encode(*bytes);
}

// The length of the address at the start of `text`: up to a quote, a parenthesis, an entity,
// a blank or the end of the tag.
std::size_t AddressLength(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size()) {
        const char c = text[n];
        if (c == '"' || c == '\'' || c == ')' || c == '&' || c == '>' || c == '<' ||
            static_cast<unsigned char>(c) <= ' ')
            break;
        ++n;
    }
    return n;
}

} // namespace

std::string EmbedPageImages(std::string_view page, const fs::path& root) {
    std::string out;
    out.reserve(page.size());
    std::size_t pos = 0;
    while (pos < page.size()) {
        const std::size_t at = page.find("file:", pos);
        if (at == std::string_view::npos)
            break;
        const std::size_t length = AddressLength(page.substr(at));
        out.append(page.substr(pos, at - pos));
        std::optional<std::string> data;
        if (IsPictureContext(page.substr(0, at)))
            data = DataAddress(page.substr(at, length), root);
        out.append(data ? std::string_view(*data) : page.substr(at, length));
        pos = at + std::max<std::size_t>(length, 5);
    }
    if (pos < page.size())
        out.append(page.substr(pos));
    return out;
}

} // namespace reading
