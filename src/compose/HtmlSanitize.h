#pragma once
// The cleaner every page goes through before the HTML editor or the preview shows it (drafts,
// imported and broadcast bodies alike): no script can run from it. Remote loads are the view's
// business, not this function's.

#include <string>
#include <string_view>

namespace compose {

// The page without <script>, <iframe>, <object>, <embed>, <applet> (with their content, except
// <object>/<applet> fallback text is dropped too), <noscript>/<noembed>/<noframes>/<xmp> and
// comments; every on* event attribute and every attribute whose value is a javascript: or
// vbscript: URL is removed. "<" inside <style>, <title> and <textarea> text is dropped or escaped so
// that no parsing context can read a tag there. Tags left unchanged keep their exact bytes.
std::string SanitizeHtmlForEditing(std::string_view html);

} // namespace compose
