#pragma once
// The one way a name taken from a mail becomes a file in an attachment folder: a plain, short,
// harmless file name, a path that stays inside its folder, and a free name for every part.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// The path in `folder` for `name` (sanitised first) that `claim` takes: the name itself, then with
// " (2)" before its extension, " (3)" and so on while the claim answers kTaken. Nothing when the
// name would leave the folder, a claim failed or no number was free.
std::optional<std::filesystem::path>
ClaimAttachmentPath(const std::filesystem::path& folder, std::string_view name,
                    const std::function<NameClaim(const std::filesystem::path&)>& claim);

// The path in `folder` for `name` that no file takes yet, numbered as ClaimAttachmentPath numbers
// it. The file is created empty, so two parts never get the same path. Nothing when the name
// would leave the folder or nothing could be created.
std::optional<std::filesystem::path> ReserveAttachmentPath(const std::filesystem::path& folder,
                                                           std::string_view name);

// A fresh folder "p-XXXXXX" under `parent` (made first when missing) that belongs to one parse
// alone; nothing when it cannot be made.
std::optional<std::filesystem::path> MakePrivateFolder(const std::filesystem::path& parent);

} // namespace parser
