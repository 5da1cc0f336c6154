#pragma once
// The junk-mail tests of a received mail: a snapshot of the junk settings (flag word, keyword
// rules, exemptions) and of the registered junk senders, made on the user-interface thread and
// read by the receive worker without touching the settings or a list again.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/AccountRecords.h"
#include "common/MailRecords.h"

namespace store {
class ListRows;
}

namespace transport {

// Bits of the junk flag word ("SpamFlag") that switch tests on; the mark-read and server-deletion
// bits are kJunkMarkRead and kJunkDeleteOnServer (ReceiveHost.h).
enum JunkFlag : uint32_t {
    kJunkAllEnglish = 0x1,      // reason 5: Subject and body hold no byte above ASCII
    kJunkGb2312 = 0x2,          // reason 2: the raw Subject opens a GB2312 encoded word
    kJunkIso8859 = 0x4,         // reason 3: the raw Subject opens an ISO-8859 encoded word
    kJunkIgnoreCaseBox = 0x400, // the last state of the page's case box (rules carry their own)
    kJunkEmptyMail = 0x800,     // reason 1: no Subject and no body
};

// Bits of one keyword rule's flags.
enum JunkRuleFlag : int {
    kJunkRuleAtStart = 0x100,    // the Subject begins with the keyword
    kJunkRuleAnywhere = 0x200,   // the keyword occurs anywhere in the Subject
    kJunkRuleIgnoreCase = 0x400, // A-Z compared as a-z
};

// The reasons a mail is junk (the code goes into its file name).
enum JunkReason : int {
    kNotJunk = 0,
    kJunkReasonEmpty = 1,
    kJunkReasonGb2312 = 2,
    kJunkReasonIso8859 = 3,
    kJunkReasonKeyword = 4,
    kJunkReasonEnglish = 5,
    kJunkReasonSender = 6,
};

// Bytes of a junk-sender row's text that take part in the comparison.
inline constexpr std::size_t kJunkSenderBytes = 260;

class JunkRules {
public:
    // No junk folder: every test answers 0.
    JunkRules() = default;
    // `junkFolderShown`: the junk handling is active only while the junk folder is in the tree.
    JunkRules(const common::CConditionList& rules, const common::CSpamExemptions& exemptions,
              const std::vector<std::string>& junkSenders, bool junkFolderShown);

    // The tests without exemptions: the reason 1-6, 0 for none. `body` is the decoded body text,
    // null when the mail has none.
    int TestJunkHeader(const common::CMailHeader& header, const std::string* body) const;
    // The same, then the exemptions (sender, To, Cc, exempt words) clear the reason.
    int TestJunkMail(const common::CMailHeader& header, const std::string* body) const;
    // True when the address is registered (A-Z compared as a-z).
    bool IsJunkSender(std::string_view address) const;

private:
    struct KeywordRule {
        std::string keyword; // lowered when the rule ignores case
        int flags = 0;
    };
    bool IsExempt(const common::CMailHeader& header, const std::string* body) const;

    bool m_active = false;
    uint32_t m_flagWord = 0;
    std::vector<KeywordRule> m_rules;
    std::string m_exemptFrom, m_exemptTo, m_exemptCc;
    std::vector<std::string> m_exemptWords; // lowered, up to the first empty slot
    std::unordered_set<std::string> m_senders;
};

// The text of a reason code; empty for any other code.
std::string GetJunkReasonText(int code);
// The key of an address in the junk-sender index: its first 260 bytes, A-Z lowered.
std::string JunkSenderKey(std::string_view address);
// The registered addresses: the first column of each row of the junk-sender list.
std::vector<std::string> JunkSenderAddresses(const store::ListRows& rows);

} // namespace transport
