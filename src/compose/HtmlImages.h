#pragma once
// The image references of an HTML mail body: finding them (<img src> and <body background>),
// telling local files from remote, inline and data images, and rewriting them for sending (cid:)
// or storing (the stored file names). On UTF-8 text.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace compose {

struct ImageReference {
    std::string path;     // the value with character references decoded; a file URL as its path
    std::size_t next = 0; // after the tag that holds it; the end of the text when none was found
};

// The first image reference from `pos`: the src of an <img> tag or the background of a <body> tag.
// An empty path (and `next` at the end) when there is none.
ImageReference FindNextImageReference(std::string_view html, std::size_t pos = 0);

// True for a reference that names a local file: no URL scheme, or "file:". http:, https:, data:,
// cid: and every other scheme are not local.
bool IsLocalReference(std::string_view path);
// The path of a "file:" URL ("file:///a/b%20c" is "/a/b c"); other text as it is.
std::string PathOfFileUrl(std::string_view url);

// One inline image of a mail: the reference as written in the page, its content id (or stored
// file name) and the file that was found for it.
struct ImageFile {
    std::string path;
    std::string contentId;
    std::filesystem::path file;
};
using ImageList = std::vector<ImageFile>;

// The content id of the entry whose path is `path`; empty when there is none.
std::string FindImageContentId(std::string_view path, const ImageList& list);

enum class ImageRewrite {
    Send,  // each listed local image becomes "cid:<id>"; an unlisted local image loses its reference
    Store, // each listed local image becomes `folder`/<id> (or <id> alone without a folder)
};

// The page with its local image references rewritten; remote, data and cid images stay as they are.
std::string RewriteImageSources(std::string_view html, const std::filesystem::path& folder, ImageRewrite mode,
                                const ImageList& list);

} // namespace compose
