#pragma once
// The local images an HTML body made by the program shows: found in "<img src" and
// "<body background", copied into the item folder and pointed at by their stored names.

#include <string>
#include <string_view>
#include <vector>

namespace store {

// The program marks the HTML pages it makes with this line in their head.
inline constexpr const char* kAuthorMetaLine = "<META content=Author name=\"Velmarquist\">\r\n";

// True when the author line stands before the first "</head" (letters without case).
bool HasAuthorMetaTag(std::string_view html);

struct InlineImage {
    std::string reference;  // the attribute's value, "file://" removed
    std::string storedName; // its name in the item folder
};

// The local image references of the body, each once, with their stored names: the reference's
// file name, or the count of entries before it and the file name when an earlier entry has that
// name. Web and other URL references are not listed.
std::vector<InlineImage> CollectInlineImages(std::string_view html);

// The body with every listed reference's attribute value replaced by its stored name.
std::string PointImagesAtStoredNames(std::string_view html, const std::vector<InlineImage>& images);

// Copies each image into `itemFolder` under its stored name (overwriting); a reference that names
// no file is taken below `sourceItemFolder`; a failed copy is tried once more with %XX escapes
// decoded and otherwise ignored.
void CopyInlineImages(const std::vector<InlineImage>& images, const std::string& itemFolder,
                      const std::string& sourceItemFolder);

} // namespace store
