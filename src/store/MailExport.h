#pragma once
// A stored mail copied out of the program as a plain ".eml" file: a mail stored sealed is opened
// and written as its plain text, any other is copied byte for byte. An existing target is
// replaced only once the new file is whole.

#include <filesystem>
#include <string>

#include "common/SecretBox.h"

namespace store {

// Writes the mail `mailPath` to `target`. Answers an empty text on success, else why the target
// was not written (the mail cannot be read, a sealed mail does not open, the target cannot be
// written); a failure leaves an old target as it was.
std::string ExportMailFile(const std::filesystem::path& mailPath, const std::filesystem::path& target,
                           const common::SecretBox& secrets);

} // namespace store
