#pragma once
// The one way a name taken from a mail becomes a file in an attachment folder: a plain, short,
// harmless file name, a path that stays inside its folder, and a free name for every part.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace parser {

// The longest attachment file name in bytes, extension included.
inline constexpr std::size_t kMaxAttachmentNameBytes = 200;

// A plain file name made from any text of a mail (file name, part name, content id): the
// characters a file name cannot hold replaced as MakeSafeFileName does, a leading "." or "-"
// behind "_", an empty name (or "." and "..") replaced, at most kMaxAttachmentNameBytes bytes cut
// between characters with the extension kept.
std::string MakeAttachmentFileName(std::string_view name);

// What a claim of a candidate path came to.
enum class NameClaim { kClaimed, kTaken, kFailed };

// The free names of one attachment folder: the path for a name (sanitised first) is the name
// itself, then with " (2)" before its extension, " (3)" and so on while the claim answers kTaken.
// Names once taken stay taken, so the number each name last got is kept and its next part starts
// the search there: a mail of thousands of parts of one name costs linear time, with the very
// names a search from "(1)" would give.
class AttachmentNames {
public:
    using Claim = std::function<NameClaim(const std::filesystem::path&)>;

    explicit AttachmentNames(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    // The path `claim` took; nothing when the name would leave the folder, a claim failed or no
    // number was free.
    std::optional<std::filesystem::path> ClaimPath(std::string_view name, const Claim& claim);
    // A path no file takes yet, created empty so two parts never get the same path.
    std::optional<std::filesystem::path> ReservePath(std::string_view name);

    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::unordered_map<std::string, int> m_nextNumber; // by sanitised name: where its search starts
};

// One reserved path in `folder` with no memory of earlier names: the files already there are
// tried one after another.
std::optional<std::filesystem::path> ReserveAttachmentPath(const std::filesystem::path& folder,
                                                           std::string_view name);

// A fresh folder "p-XXXXXX" under `parent` (made first when missing) that belongs to one parse
// alone; nothing when it cannot be made.
std::optional<std::filesystem::path> MakePrivateFolder(const std::filesystem::path& parent);

} // namespace parser
