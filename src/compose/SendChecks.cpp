/*
 * Checks a send item before it goes. A blank To returns at once, with no questions asked.
 * Otherwise the body and subject questions are each asked when that field is empty, even after a
 * Cancel. Missing attachments are asked about until the first Cancel.
 */
#include "compose/SendChecks.h"

#include "common/PathUtil.h"
#include "common/TextUtil.h"

namespace compose {

std::string CheckRequiredFields(const common::SendItemRecord& record, const AskOkCancel& ask) {
    if (common::TrimSpaces(record.to).empty())
        return kNoRecipientText;
    std::string result;
    if (record.body.empty() && !ask(kEmptyBodyQuestion))
        result = kSendCancelText;
    if (record.subject.empty() && !ask(kEmptySubjectQuestion))
        result = kSendCancelText;
    std::size_t start = 0;
    const std::string& list = record.attachments;
    while (start < list.size()) {
        std::size_t end = list.find('|', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string path = common::TrimSpaces(list.substr(start, end - start));
        start = end + 1;
        // Empty fields, such as the one after a trailing '|', are skipped.
        if (path.empty() || common::FileExists(path))
            continue;
        if (!ask(kBadAttachmentQuestion)) {
            result = kSendCancelText;
            break;
        }
    }
    return result;
}

} // namespace compose
