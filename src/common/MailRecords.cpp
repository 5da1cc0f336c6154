/*
 * Clears a mail header for reuse while carrying its received date and caller text across.
 */
#include "common/MailRecords.h"

#include <utility>

namespace common {

void CMailHeader::Reset() {
    std::string keptReceivedDate = std::move(receivedDate);
    std::string keptCallerText = std::move(callerText);
    *this = CMailHeader{};
    receivedDate = std::move(keptReceivedDate);
    callerText = std::move(keptCallerText);
}

} // namespace common
