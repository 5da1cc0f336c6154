#pragma once
// The Auto-Submitted fields of a received header (RFC 3834 section 5): whether a mail says that a
// machine sent it, so that forwarding never answers one machine with another.

#include <cstddef>
#include <string>
#include <string_view>

namespace compose {

// The length of "name:" when `line` begins a field of that name (letters without case, blanks
// allowed before the colon as in RFC 5322 section 4.5.3); 0 otherwise.
std::size_t FieldNameLength(std::string_view line, std::string_view name);

// The value with each comment (nested parentheses, quoted pairs inside) replaced by one blank.
std::string DropComments(std::string_view value);

// True when any Auto-Submitted field of the CR-LF joined header lines holds a keyword other than
// "no" (an empty one included).
bool HasAutoSubmittedField(std::string_view headerLines);

} // namespace compose
