#include "store/ListFileResult.h"

namespace store {

// Only a missing list, an unknown path or a failed write gives the message. kFolderMissing,
// kNoOldFile and every other status answer empty.
std::string ListFileMessage(const ListFileResult& result) {
    switch (result.status) {
    case ListFileStatus::kNoList:
    case ListFileStatus::kNoPath:
    case ListFileStatus::kFailed:
        return kListFileFailedMessage;
    default:
        return {};
    }
}

} // namespace store
