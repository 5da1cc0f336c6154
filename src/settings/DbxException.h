#pragma once
// The one error of the ".dbx" store reader: every fault found in a store file (an offset outside
// the file, a wrong marker, a loop, a text without its end) is raised as one of these, with an
// English text. Callers treat the store or the message as unreadable.

#include <stdexcept>

namespace settings {

class DbxException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace settings
