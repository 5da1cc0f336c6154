/*
 * Gives a compose window a numbered folder of its own. Every listed attachment that lies inside
 * the parser's folder is copied into it, and the list is returned with those paths swapped for the
 * copies. Paths are compared after resolving them on disk, and any failure keeps the original
 * path.
 */
#include "compose/AttachmentCopies.h"

#include <string_view>

namespace compose {

namespace fs = std::filesystem;

namespace {

// The part of `path` below `folder`; empty when it does not lie below it.
fs::path RelativeBelow(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    // Resolving ".", ".." and links first keeps a path such as parser/../x from counting as
    // inside.
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec)
        return {};
    const fs::path file = fs::weakly_canonical(path, ec);
    if (ec)
        return {};
    const fs::path relative = file.lexically_relative(base);
    // An empty result (no common root) or one starting with ".." lies outside the folder.
    if (relative.empty() || *relative.begin() == "..")
        return {};
    return relative;
}

std::string CopyOne(const std::string& path, const fs::path& parserFolder, const fs::path& windowFolder) {
    const fs::path relative = RelativeBelow(path, parserFolder);
    // A path that is the parser folder itself comes out as "." and is not copied.
    if (relative.empty() || relative == ".")
        return path;
    const fs::path target = windowFolder / relative;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // overwrite_existing lets a second copy of the same name replace the first.
    if (ec || !fs::copy_file(path, target, fs::copy_options::overwrite_existing, ec) || ec)
        return path;
    return target.string();
}

} // namespace

fs::path CreateWindowFolder(const fs::path& workFolder) {
    std::error_code ec;
    fs::create_directories(workFolder, ec);
    for (int n = 0; n < 10000; ++n) {
        const fs::path folder = workFolder / ("Compose" + std::to_string(n));
        // create_directory answers false for a folder that is there already.
        if (fs::create_directory(folder, ec))
            return folder;
        // Only an error with the folder still absent ends the search; a name already taken moves
        // on to the next number.
        if (ec && !fs::exists(folder))
            return {};
        ec.clear();
    }
    return {};
}

std::string CopyParsedAttachments(const std::string& attachments, const fs::path& parserFolder,
                                  const fs::path& windowFolder) {
    // Without a window folder the list stays as given.
    if (attachments.empty() || windowFolder.empty())
        return attachments;
    std::string result;
    size_t start = 0;
    while (true) {
        const size_t bar = attachments.find('|', start);
        const std::string path = attachments.substr(start, bar == std::string::npos ? bar : bar - start);
        // Every field after the first gets its "|" back, empty ones included, so "a||b" keeps
        // three fields.
        if (start > 0)
            result += '|';
        result += path.empty() ? path : CopyOne(path, parserFolder, windowFolder);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return result;
}

} // namespace compose
