#pragma once
// The copy of a received mail in the pending folder "Resv" that a redirect or an automatic
// forward sends.

#include <filesystem>
#include <string>

namespace store {

// Copies `mailFile` to "<mail root>/Resv/<title>.eml", or when that name is taken to the first
// free "<mail root>/Resv/<n><title>.eml" (n from 0); an existing file is never replaced, also
// when another writer takes the name meanwhile. The copy's path, empty when it failed.
std::string CopyToPendingFolder(const std::string& mailFile, const std::filesystem::path& mailRoot);

} // namespace store
