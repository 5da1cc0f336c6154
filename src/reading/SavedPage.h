#pragma once
// The page of a shown mail made to stand alone when the user saves it: the pictures it takes from
// work files (the decoded parts, which the next display deletes) are carried inside the page.

#include <filesystem>
#include <string>
#include <string_view>

namespace reading {

// `page` with every "file:" address of a picture (a "src" or "background" attribute, a CSS
// url()) that names a readable file below `root` replaced by a "data:" address holding the
// file's bytes in base64. Links and addresses of other files stay as they are.
std::string EmbedPageImages(std::string_view page, const std::filesystem::path& root);

} // namespace reading
