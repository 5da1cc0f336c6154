/*
 * Extracts the header block of a stored mail, up to and including its first empty line, from a
 * string, a stream or a file, and writes an unscrambled copy of a scrambled mail to a private work
 * file. HeaderEnd is the one scanner behind every reader. HeaderBlockOf cuts an in-memory text,
 * and ReadHeaderBlock reads a stream chunk by chunk until HeaderEnd finds the end.
 * ReadMailHeaderBlock picks between them by whether the file is scrambled. PlainMailCopy keeps the
 * path of its work file in m_path and deletes that file on Write, on Remove and on destruction.
 */
#include "store/PropertyHeader.h"

#include <fstream>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/SecretBox.h"

namespace store {

namespace {

constexpr size_t kReadChunk = 16 * 1024;

// Where the header of `text` ends (past its empty line), or npos while it has not ended.
size_t HeaderEnd(std::string_view text) {
    // Both kinds of empty line are searched in the whole text and the earlier one wins:
    // "a\n\nb\r\n\r\n" ends at 3 (lf 1 + 2), while "a\r\n\r\nb\n\n" ends at 5 (crlf 1 + 4).
    const size_t crlf = text.find("\r\n\r\n");
    const size_t lf = text.find("\n\n");
    if (crlf != std::string_view::npos && (lf == std::string_view::npos || crlf < lf))
        return crlf + 4;
    return lf == std::string_view::npos ? std::string_view::npos : lf + 2;
}

} // namespace

std::string_view HeaderBlockOf(std::string_view mail) {
    const size_t end = HeaderEnd(mail);
    return end == std::string_view::npos ? mail : mail.substr(0, end);
}

std::string ReadHeaderBlock(std::istream& in) {
    std::string text;
    char chunk[kReadChunk];
    // The loop ends at end of stream or on a read error; the bytes of a short last read still
    // count through gcount, and a stream with no empty line yields everything read.
    while (in) {
        in.read(chunk, sizeof chunk);
        // The empty line may straddle two chunks: look again from just before the new bytes.
        const size_t from = text.size() < 3 ? 0 : text.size() - 3;
        text.append(chunk, static_cast<size_t>(in.gcount()));
        const size_t end = HeaderEnd(std::string_view(text).substr(from));
        if (end != std::string_view::npos) {
            // HeaderEnd measured from `from`, so the cut is at from + end, and the bytes read past
            // the empty line are dropped.
            text.resize(from + end);
            return text;
        }
    }
    return text;
}

std::optional<std::string> ReadMailHeaderBlock(const std::filesystem::path& path, bool scrambled,
                                               const common::SecretBox& secrets) {
    // A scrambled file must be unscrambled whole before its header can be found; a failed read or
    // unscramble gives nullopt, as does a plain file that will not open.
    if (scrambled) {
        std::optional<std::string> sealed = common::ReadFileBytes(path);
        if (!sealed)
            return std::nullopt;
        std::optional<std::string> plain = secrets.UnscrambleText(*sealed);
        if (!plain)
            return std::nullopt;
        // Copied into a string because the view points into `plain`, which goes away on return.
        return std::string(HeaderBlockOf(*plain));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return ReadHeaderBlock(in);
}

PlainMailCopy::~PlainMailCopy() {
    Remove();
}

bool PlainMailCopy::Write(const std::filesystem::path& mailPath, const std::filesystem::path& dataFolder,
                          const common::SecretBox& secrets) {
    // Removing first means a failed Write leaves no copy behind and path() empty.
    Remove();
    std::optional<std::string> sealed = common::ReadFileBytes(mailPath);
    if (!sealed)
        return false;
    std::optional<std::string> plain = secrets.UnscrambleText(*sealed);
    if (!plain)
        return false;
    std::error_code error;
    const std::filesystem::path path = common::GetWorkTempPath(dataFolder, "Tempc.eml");
    // Errors from the directory creation, the removal and the permission change land in `error`
    // and are not checked; only the atomic write decides the result.
    std::filesystem::create_directories(path.parent_path(), error);
    // A copy left by a run that ended early is replaced; the new file is made private.
    std::filesystem::remove(path, error);
    if (!common::WriteFileAtomically(path, *plain))
        return false;
    // perm_options::replace sets exactly owner read and write, so any group or other bits are
    // dropped.
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, error);
    // The path is recorded only after a successful write, so Remove and the destructor delete only
    // a file this object wrote.
    m_path = path;
    return true;
}

void PlainMailCopy::Remove() {
    // An empty path means no copy is held, so repeat calls and the destructor after Remove do
    // nothing.
    if (m_path.empty())
        return;
    std::error_code error;
    std::filesystem::remove(m_path, error);
    m_path.clear();
}

} // namespace store
