#pragma once
// The states of a received mail as the properties sheet lists them: stored scrambled, backed up,
// answered, marked, read, and what the parser noticed about it.

#include <cstdint>
#include <string>

namespace store {

struct MailStateFacts {
    uint32_t flags = 0;        // the mail's flags word (file-name digits and parser bits)
    int replyState = 0;        // 0-5
    int mark = 0;              // 0-8
    bool scrambled = false;    // the file is stored scrambled
    bool inBackupList = false; // shown from the backup, where "backed up" says nothing
};

// One titled block per state, each line ending in CR LF.
std::string BuildOtherText(const MailStateFacts& facts);

// The text without a received mail.
inline constexpr const char* kNoOtherInfoText = "その他情報はありません";

} // namespace store
