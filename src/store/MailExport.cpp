#include "store/MailExport.h"

#include <cerrno>
#include <cstring>

#include "common/AtomicFile.h"

namespace store {

std::string ExportMailFile(const std::filesystem::path& mailPath, const std::filesystem::path& target,
                           const common::SecretBox& secrets) {
    std::optional<std::string> bytes = common::ReadFileBytes(mailPath);
    if (!bytes)
        return "メールファイルを読み込めませんでした\n" + mailPath.string();
    // A sealed text carries its own mark, so a sealed file goes out plain whatever its name says.
    if (common::SecretBox::IsScrambledText(*bytes)) {
        std::optional<std::string> plain = secrets.UnscrambleText(*bytes);
        if (!plain)
            return "保護されたメールを開けませんでした\n" + mailPath.string();
        bytes = std::move(plain);
    }
    // A user's copy needs no forcing to disk; the rename still keeps a half-written file from
    // ever standing under the name.
    if (!common::WriteWorkFile(target, *bytes))
        return "ファイルを作成できませんでした\n" + target.string() + "\n" + std::strerror(errno);
    return {};
}

} // namespace store
