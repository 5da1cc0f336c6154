#include "parser/AttachmentNames.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "common/PathUtil.h"
#include "common/TextUtil.h"

namespace fs = std::filesystem;

namespace parser {

namespace {

// The longest extension that is kept whole when a name is cut; a longer "extension" is just text.
constexpr std::size_t kMaxExtensionBytes = 32;

// Numbers run below this; a name with more parts than that gets no path.
constexpr int kMaxNumber = 10000;

// The longest prefix of `text` of at most `maxBytes` bytes that ends between two characters.
std::string_view CutAtCharBoundary(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t length = common::Utf8CharLengthAt(text, end);
        if (length == 0)
            length = 1;
        if (end + length > maxBytes)
            break;
        end += length;
    }
    return text.substr(0, end);
}

// Where the extension of a name begins (its dot), or npos; a leading dot begins none.
std::size_t ExtensionStart(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kMaxExtensionBytes)
        return std::string_view::npos;
    return dot;
}

std::string CutKeepingExtension(std::string_view name, std::size_t maxBytes) {
    if (name.size() <= maxBytes)
        return std::string(name);
    std::size_t dot = ExtensionStart(name);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    std::string_view stem = name.substr(0, name.size() - extension.size());
    std::string cut(CutAtCharBoundary(stem, maxBytes - extension.size()));
    cut += extension;
    return cut;
}

// True when `path` names an entry directly inside `folder`.
bool IsDirectlyInside(const fs::path& path, const fs::path& folder) {
    return path.lexically_normal().parent_path() == folder.lexically_normal() && path.filename() != "." &&
           path.filename() != "..";
}

// The candidate for `safe` numbered `number`: the name itself for 1, else " (number)" before
// its extension, the stem cut so that the whole stays within the limit.
std::string NumberedName(const std::string& safe, int number) {
    if (number == 1)
        return safe;
    std::size_t dot = ExtensionStart(safe);
    std::string_view whole(safe);
    std::string_view stem = whole.substr(0, dot == std::string::npos ? safe.size() : dot);
    std::string_view extension = dot == std::string::npos ? std::string_view() : whole.substr(dot);
    std::string suffix = " (" + std::to_string(number) + ")";
    std::string candidate(
        CutAtCharBoundary(stem, kMaxAttachmentNameBytes - suffix.size() - extension.size()));
    candidate += suffix;
    candidate += extension;
    return candidate;
}

} // namespace

std::string MakeAttachmentFileName(std::string_view name) {
    std::string safe = common::MakeSafeFileName(name);
    // A name made only of dots became underscores above; one that begins with a dot would be a
    // hidden file, one with a dash an option to a program it is handed to.
    if (!safe.empty() && (safe[0] == '.' || safe[0] == '-'))
        safe.insert(safe.begin(), '_');
    if (safe.empty())
        safe.assign(1, '_');
    return CutKeepingExtension(safe, kMaxAttachmentNameBytes);
}

std::optional<fs::path> AttachmentNames::ClaimPath(std::string_view name, const Claim& claim) {
    std::string safe = MakeAttachmentFileName(name);
    // Every number below the remembered one was taken when it was last tried, and still is.
    int& next = m_nextNumber.try_emplace(safe, 1).first->second;
    for (int number = next; number < kMaxNumber; ++number) {
        fs::path path = m_folder / NumberedName(safe, number);
        if (!IsDirectlyInside(path, m_folder))
            return std::nullopt;
        switch (claim(path)) {
        case NameClaim::kClaimed:
            next = number + 1;
            return path;
        case NameClaim::kFailed:
            next = number;
            return std::nullopt;
        case NameClaim::kTaken:
            break;
        }
    }
    next = kMaxNumber;
    return std::nullopt;
}

std::optional<fs::path> AttachmentNames::ReservePath(std::string_view name) {
    return ClaimPath(name, [](const fs::path& path) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            return NameClaim::kClaimed;
        }
        return errno == EEXIST ? NameClaim::kTaken : NameClaim::kFailed;
    });
}

std::optional<fs::path> ReserveAttachmentPath(const fs::path& folder, std::string_view name) {
    return AttachmentNames(folder).ReservePath(name);
}

std::optional<fs::path> MakePrivateFolder(const fs::path& parent) {
    // The parent is nearly always there: it is looked for only when the folder cannot be made.
    const std::string pattern = (parent / "p-XXXXXX").string();
    std::string folder = pattern;
    if (::mkdtemp(folder.data()) != nullptr)
        return fs::path(folder);
    if (errno != ENOENT)
        return std::nullopt;
    std::error_code ec;
    fs::create_directories(parent, ec);
    folder = pattern;
    if (::mkdtemp(folder.data()) == nullptr)
        return std::nullopt;
    return fs::path(folder);
}

} // namespace parser
