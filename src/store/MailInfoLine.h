#pragma once
// The one-line note above a shown mail: who sent it to whom and when ("today", "yesterday" ...),
// the junk reason of a junk mail, or the S/MIME state.

#include <ctime>
#include <functional>
#include <string>

#include "common/MailRecords.h"

namespace store {

struct MailInfoLineInput {
    int viewKind = 0;
    uint32_t optionsWord = 0; // the note is only written with kOptionNoHeaderTable set
    bool certificateViewerAvailable = true;
    std::time_t now = 0; // "today"; 0 takes the clock
    // The junk reason text of a code the receive run wrote into the name; empty for none.
    std::function<std::string(int code)> junkReasonText;
};

// The note for a shown mail (its header with filePath set); empty when there is nothing to say.
std::string BuildMailInfoLine(const common::CMailHeader& header, const MailInfoLineInput& input);

// The junk reason code in a junk mail's file name: the two characters before "_" and the flag
// characters after it; -1 when the name has no such number.
int JunkReasonCodeOfName(const std::string& fileName);

} // namespace store
