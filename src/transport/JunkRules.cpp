/*
 * Takes a snapshot of the junk settings when constructed: keyword rules with their keywords
 * already lowered where needed, lowered exempt words, and a hash set of sender keys. The snapshot
 * is then tested against a mail's header and body in a fixed order, where the first test that hits
 * gives the reason code. TestJunkMail runs those tests first and then lets the exemptions clear
 * any reason found. The free functions give the reason texts, the key form used for the sender
 * set, and the addresses read from the list rows.
 */
#include "transport/JunkRules.h"

#include <algorithm>

#include "common/AddressSplit.h"
#include "common/TextUtil.h"
#include "store/ListRows.h"

namespace transport {

namespace {

// Both openings are compared without letter case, and only against the start of the raw Subject.
constexpr std::string_view kGb2312Opening = "=?GB2312?";
constexpr std::string_view kIso8859Opening = "=?ISO-8859-";
// The To and Cc fields keep their "To: " and "Cc: ".
constexpr std::size_t kFieldPrefixLength = 4;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// A field of 4 bytes or less holds only its "To: " or "Cc: ", so it has no address. An address is
// exempt when IsNotInCommaList reports it is present in the list.
bool IsExemptAddressIn(std::string_view field, const std::string& exemptList) {
    if (exemptList.empty() || field.size() <= kFieldPrefixLength)
        return false;
    for (const common::AddressListItem& item : common::SplitAddressList(field.substr(kFieldPrefixLength)))
        if (!common::IsNotInCommaList(exemptList, item.address))
            return true;
    return false;
}

} // namespace

JunkRules::JunkRules(const common::CConditionList& rules, const common::CSpamExemptions& exemptions,
                     const std::vector<std::string>& junkSenders, bool junkFolderShown)
    : m_active(junkFolderShown), m_flagWord(rules.flagWord), m_exemptFrom(exemptions.fromText),
      m_exemptTo(exemptions.toText), m_exemptCc(exemptions.ccText) {
    // keywords and flags are read with the same index, so flags needs at least as many slots as
    // keywords. Empty slots are skipped here (continue), unlike the exempt words below.
    for (std::size_t i = 0; i < rules.keywords.size(); ++i) {
        if (rules.keywords[i].empty())
            continue;
        const int flags = rules.flags[i];
        if (!(flags & (kJunkRuleAtStart | kJunkRuleAnywhere)))
            continue; // matches nothing
        // Keywords of ignore-case rules are lowered once here, so each test only has to lower the
        // Subject.
        m_rules.push_back(
            {flags & kJunkRuleIgnoreCase ? common::LowerCaseDbcs(rules.keywords[i]) : rules.keywords[i],
             flags});
    }
    for (const std::string& word : exemptions.keywords) {
        // The exempt words stop at the first empty slot, while the keyword rules above skip empty
        // slots and go on.
        if (word.empty())
            break; // the words after an empty slot are not used
        m_exemptWords.push_back(common::LowerCaseDbcs(word));
    }
    m_senders.reserve(junkSenders.size());
    // Empty addresses are never inserted. The keys use JunkSenderKey, the same form IsJunkSender
    // looks up.
    for (const std::string& address : junkSenders)
        if (!address.empty())
            m_senders.insert(JunkSenderKey(address));
}

// The test order decides which reason wins. For example, an empty Subject and body with
// kJunkEmptyMail set give 1 even when the sender is registered.
int JunkRules::TestJunkHeader(const common::CMailHeader& header, const std::string* body) const {
    if (!m_active)
        return kNotJunk;
    const std::string& subject = header.subject;
    // A null body and an empty body both count as no body.
    if ((m_flagWord & kJunkEmptyMail) && subject.empty() && (!body || body->empty()))
        return kJunkReasonEmpty;
    if ((m_flagWord & kJunkGb2312) && common::MatchPrefixNoCase(header.rawSubject, kGb2312Opening))
        return kJunkReasonGb2312;
    if ((m_flagWord & kJunkIso8859) && common::MatchPrefixNoCase(header.rawSubject, kIso8859Opening))
        return kJunkReasonIso8859;
    if (!m_rules.empty()) {
        // The Subject is lowered once and shared by every ignore-case rule.
        const std::string lowered = common::LowerCaseDbcs(subject);
        for (const KeywordRule& rule : m_rules) {
            const std::string& text = rule.flags & kJunkRuleIgnoreCase ? lowered : subject;
            // A rule with both AtStart and Anywhere set is tested only as AtStart.
            if (rule.flags & kJunkRuleAtStart) {
                if (StartsWith(text, rule.keyword))
                    return kJunkReasonKeyword;
            } else if (!text.empty() && text.find(rule.keyword) != std::string::npos) {
                return kJunkReasonKeyword;
            }
        }
    }
    // The reader marks a body without a byte above ASCII; a body at hand tells the same itself.
    const bool asciiBody = (header.flags & common::kHeaderAllAscii) || (body && !common::HasNonAscii(*body));
    // With a null body and no kHeaderAllAscii flag, asciiBody is false, so such a mail is never
    // reason 5.
    if ((m_flagWord & kJunkAllEnglish) && !common::HasNonAscii(subject) && asciiBody)
        return kJunkReasonEnglish;
    if (IsJunkSender(header.fromAddress))
        return kJunkReasonSender;
    return kNotJunk;
}

int JunkRules::TestJunkMail(const common::CMailHeader& header, const std::string* body) const {
    const int reason = TestJunkHeader(header, body);
    // The exemptions are only checked after a reason has been found, so clean mail never pays for
    // them.
    if (reason == kNotJunk || IsExempt(header, body))
        return kNotJunk;
    return reason;
}

bool JunkRules::IsExempt(const common::CMailHeader& header, const std::string* body) const {
    if (!common::IsNotInCommaList(m_exemptFrom, header.fromAddress))
        return true;
    if (IsExemptAddressIn(header.toLine, m_exemptTo) || IsExemptAddressIn(header.ccLine, m_exemptCc))
        return true;
    if (m_exemptWords.empty())
        return false;
    // Each text is lowered here, and the exempt words were lowered at construction, so the
    // substring match ignores case.
    auto holdsWord = [this](std::string_view text) {
        if (text.empty())
            return false;
        const std::string lowered = common::LowerCaseDbcs(text);
        return std::any_of(m_exemptWords.begin(), m_exemptWords.end(),
                           [&](const std::string& word) { return lowered.find(word) != std::string::npos; });
    };
    // The body is searched only when the Subject holds no exempt word.
    return holdsWord(header.subject) || (body && holdsWord(*body));
}

bool JunkRules::IsJunkSender(std::string_view address) const {
    // An empty address or an empty set answers false without building a key.
    return !address.empty() && !m_senders.empty() && m_senders.count(JunkSenderKey(address)) != 0;
}

std::string GetJunkReasonText(int code) {
    switch (code) {
    case kJunkReasonEmpty:
        return "Subjectも本文も無し";
    case kJunkReasonGb2312:
        return "GB2312コードで作成";
    case kJunkReasonIso8859:
        return "ISO8859コードで作成";
    case kJunkReasonKeyword:
        return "Subject内文字列に迷惑メールキーワードが存在";
    case kJunkReasonEnglish:
        return "Subjectも本文も英文";
    case kJunkReasonSender:
        return "発信者が登録されたメールアドレス";
    default:
        return {};
    }
}

// A 300-byte address gives a key made of its first 260 bytes, lowered.
std::string JunkSenderKey(std::string_view address) {
    return common::LowerCaseDbcs(address.substr(0, std::min(address.size(), kJunkSenderBytes)));
}

std::vector<std::string> JunkSenderAddresses(const store::ListRows& rows) {
    std::vector<std::string> addresses;
    // The first column of each row is taken, row 0 upward. Count() is read again on every pass.
    addresses.reserve(static_cast<std::size_t>(rows.Count()));
    for (int row = 0; row < rows.Count(); ++row)
        addresses.emplace_back(rows.Cell(row, 0));
    return addresses;
}

} // namespace transport
