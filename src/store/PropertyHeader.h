#pragma once
// The header block of a stored mail for the properties sheet, and the plain copy of a scrambled
// mail that the desktop opens in its place.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace common {
class SecretBox;
}

namespace store {

// The text up to and including the line end of the first empty line ("\r\n\r\n", or "\n\n" in
// a file with bare line ends); the whole text when it has none.
std::string_view HeaderBlockOf(std::string_view mail);

// The header block read from `in`, which is read no further than the chunk that holds its end.
std::string ReadHeaderBlock(std::istream& in);

// The header block of the mail file. A plain file is read only as far as its header goes; a
// scrambled one is opened whole (it is sealed as one piece). Nothing when the file cannot be
// read or a scrambled file does not open.
std::optional<std::string> ReadMailHeaderBlock(const std::filesystem::path& path, bool scrambled,
                                               const common::SecretBox& secrets);

// The unscrambled text of a scrambled mail in a private work file (mode 0600, "Tempc.eml" in
// the work folder) while the object lives; the file is removed when it goes, so no plain copy
// of a mail the user keeps scrambled stays behind.
class PlainMailCopy {
public:
    PlainMailCopy() = default;
    PlainMailCopy(const PlainMailCopy&) = delete;
    PlainMailCopy& operator=(const PlainMailCopy&) = delete;
    ~PlainMailCopy();

    // Writes the copy of `mailPath` (a previous copy is removed first); false when the mail
    // cannot be read or opened or the file cannot be written.
    bool Write(const std::filesystem::path& mailPath, const std::filesystem::path& dataFolder,
               const common::SecretBox& secrets);
    // Removes the copy now.
    void Remove();
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace store
