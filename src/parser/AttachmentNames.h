#pragma once
// The one way a name taken from a mail becomes a file in an attachment folder: a plain, short,
// harmless file name, a path that stays inside its folder, and a free name for every part.

#include <filesystem>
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

// The path in `folder` for `name` (sanitised first) that no file takes yet: the second of a name
// gets " (2)" before its extension, the third " (3)" and so on. The file is created empty, so two
// parts never get the same path. Nothing when the name would leave the folder or nothing could
// be created.
std::optional<std::filesystem::path> ReserveAttachmentPath(const std::filesystem::path& folder,
                                                           std::string_view name);

// A fresh folder "p-XXXXXX" under `parent` (made first when missing) that belongs to one parse
// alone; nothing when it cannot be made.
std::optional<std::filesystem::path> MakePrivateFolder(const std::filesystem::path& parent);

} // namespace parser
