// The junk tests over tables of header, body and settings: each reason, their order, the keyword
// rules, the exemptions and the junk-sender index.

#include <gtest/gtest.h>

#include <optional>

#include "parser/MailHeaderRead.h"
#include "store/ListRows.h"
#include "transport/JunkRules.h"

using namespace transport;

namespace {

// Junk settings built step by step.
struct Settings {
    // The bits of kJunk* tests to switch on, copied into the condition list's flagWord.
    uint32_t flagWord = 0;
    // Keyword and kJunkRule* flag pairs, which Make copies into the list's slots by index. An
    // empty keyword keeps its slot, so rules after it still count, as RuleAfterAnEmptySlotCounts
    // shows.
    std::vector<std::pair<std::string, int>> rules;
    std::string exemptFrom, exemptTo, exemptCc;
    // As ExemptWordAfterEmptySlotUnused shows, a word placed after an empty slot is ignored by
    // TestJunkMail.
    std::vector<std::string> exemptWords; // slots in order; "" leaves a slot empty
    std::vector<std::string> senders;
    // This is JunkRules' last argument. False makes both tests answer 0 even with every test on
    // and a registered sender, per JunkFolderHiddenSwitchesAllOff.
    bool shown = true;

    Settings& Flags(uint32_t word) {
        flagWord = word;
        return *this;
    }
    Settings& Rule(std::string keyword, int flags) {
        rules.emplace_back(std::move(keyword), flags);
        return *this;
    }
    Settings& ExemptFrom(std::string list) {
        exemptFrom = std::move(list);
        return *this;
    }
    Settings& ExemptTo(std::string list) {
        exemptTo = std::move(list);
        return *this;
    }
    Settings& ExemptCc(std::string list) {
        exemptCc = std::move(list);
        return *this;
    }
    Settings& ExemptWords(std::vector<std::string> words) {
        exemptWords = std::move(words);
        return *this;
    }
    Settings& Sender(std::string address) {
        senders.push_back(std::move(address));
        return *this;
    }
    Settings& Hidden() {
        shown = false;
        return *this;
    }

    // Slot i of the keyword and exemption arrays gets entry i of the vectors; slots past the
    // vectors' ends keep their default values.
    JunkRules Make() const {
        common::CConditionList list;
        list.flagWord = flagWord;
        for (std::size_t i = 0; i < rules.size(); ++i) {
            list.keywords[i] = rules[i].first;
            list.flags[i] = rules[i].second;
        }
        common::CSpamExemptions exemptions;
        exemptions.fromText = exemptFrom;
        exemptions.toText = exemptTo;
        exemptions.ccText = exemptCc;
        for (std::size_t i = 0; i < exemptWords.size(); ++i)
            exemptions.keywords[i] = exemptWords[i];
        return JunkRules(list, exemptions, senders, shown);
    }
};

// A received mail's header and body; the raw Subject is the decoded one unless set.
struct Mail {
    // A nullopt body means the mail has no body at all, unlike "". Both count as empty mail when
    // the subject is also empty (NoSubjectNoBody, NoSubjectEmptyBody).
    explicit Mail(std::string subjectText, std::optional<std::string> bodyText)
        : subject(std::move(subjectText)), body(std::move(bodyText)) {}
    std::string subject;
    std::optional<std::string> body;
    std::string rawSubject;
    std::string from = "a@example.com";
    std::string to, cc;
    uint32_t flags = 0;

    Mail& Raw(std::string text) {
        rawSubject = std::move(text);
        return *this;
    }
    Mail& From(std::string address) {
        from = std::move(address);
        return *this;
    }
    Mail& To(std::string line) {
        to = std::move(line);
        return *this;
    }
    Mail& Cc(std::string line) {
        cc = std::move(line);
        return *this;
    }
    Mail& HeaderFlags(uint32_t word) {
        flags = word;
        return *this;
    }

    common::CMailHeader Header() const {
        common::CMailHeader header;
        header.subject = subject;
        // Falling back to the decoded subject means only cases that call Raw have a charset marker
        // seen in the raw Subject alone.
        header.rawSubject = rawSubject.empty() ? subject : rawSubject;
        header.fromAddress = from;
        header.toLine = to;
        header.ccLine = cc;
        header.flags = flags;
        return header;
    }
};

// The name becomes the gtest parameter name, so each must be unique and made of letters, digits
// and underscores.
struct Case {
    std::string name;
    Settings settings;
    Mail mail;
    int withoutExemptions; // TestJunkHeader
    int withExemptions;    // TestJunkMail
};

// Switching on all four flag tests lets EmptyComesFirst show that reason 1 wins when the empty
// test and the all-English test both apply.
constexpr uint32_t kAllTests = kJunkAllEnglish | kJunkGb2312 | kJunkIso8859 | kJunkEmptyMail;
const std::string kJapanese = "こんにちは";
// A keyword rule needs a kind bit (anywhere or at start); case folding alone matches nothing, per
// RuleWithoutKindMatchesNothing.
constexpr int kAnyCase = kJunkRuleAnywhere | kJunkRuleIgnoreCase;

// The expected numbers read as reasons: 1 empty mail, 2 GB2312 raw Subject, 3 ISO-8859 raw
// Subject, 4 keyword, 5 all English, 6 registered sender. A keyword beats a registered sender
// (KeywordBeforeSender gives 4). Exemptions change only the second number and clear even reason 6.
std::vector<Case> Cases() {
    using S = Settings;
    const std::nullopt_t none = std::nullopt;
    return {
        {"AllOffNoRulesIsNeverJunk", S(), Mail("", none), 0, 0},
        {"AllOffButARegisteredSender", S().Sender("spam@example.com"),
         Mail("hi", kJapanese).From("spam@example.com"), 6, 6},
        {"SenderComparedWithoutCase", S().Sender("Spam@Example.COM"),
         Mail("hi", kJapanese).From("spam@example.com"), 6, 6},
        {"JunkFolderHiddenSwitchesAllOff", S().Flags(kAllTests).Sender("a@example.com").Hidden(),
         Mail("", none), 0, 0},
        {"NoSubjectNoBody", S().Flags(kJunkEmptyMail), Mail("", none), 1, 1},
        {"NoSubjectEmptyBody", S().Flags(kJunkEmptyMail), Mail("", ""), 1, 1},
        {"NoSubjectButBody", S().Flags(kJunkEmptyMail), Mail("", kJapanese), 0, 0},
        {"Gb2312InSmallLetters", S().Flags(kJunkGb2312), Mail(kJapanese, kJapanese).Raw("=?gb2312?B?xxxx?="),
         2, 2},
        {"Gb2312NotAtTheStart", S().Flags(kJunkGb2312), Mail(kJapanese, kJapanese).Raw("Re: =?GB2312?B?xx?="),
         0, 0},
        {"Gb2312TestOff", S().Flags(kJunkIso8859), Mail(kJapanese, kJapanese).Raw("=?GB2312?B?xxxx?="), 0, 0},
        {"Iso8859AnyPart", S().Flags(kJunkIso8859), Mail("x", kJapanese).Raw("=?iso-8859-15?Q?x?="), 3, 3},
        {"EmptyComesFirst", S().Flags(kAllTests), Mail("", none), 1, 1},
        {"SaleAnywhereIgnoringCase", S().Rule("SALE", kAnyCase), Mail("big summer sale now", kJapanese), 4,
         4},
        {"SaleAtStartDoesNotMatchLater", S().Rule("SALE", kJunkRuleAtStart | kJunkRuleIgnoreCase),
         Mail("big summer sale now", kJapanese), 0, 0},
        {"SaleAtStartMatchesTheStart", S().Rule("SALE", kJunkRuleAtStart | kJunkRuleIgnoreCase),
         Mail("sale now", kJapanese), 4, 4},
        {"SaleWithCaseMissesSmallLetters", S().Rule("SALE", kJunkRuleAnywhere), Mail("big sale", kJapanese),
         0, 0},
        {"JapaneseKeyword", S().Rule("当選", kJunkRuleAnywhere), Mail("【ご当選】のお知らせ", kJapanese), 4,
         4},
        {"RuleAfterAnEmptySlotCounts", S().Rule("", 0).Rule("win", kJunkRuleAnywhere),
         Mail("you win", kJapanese), 4, 4},
        {"RuleWithoutKindMatchesNothing", S().Rule("win", kJunkRuleIgnoreCase), Mail("win", kJapanese), 0, 0},
        {"EnglishSubjectAndBody", S().Flags(kJunkAllEnglish), Mail("hello", "plain text"), 5, 5},
        {"EnglishSubjectJapaneseBody", S().Flags(kJunkAllEnglish), Mail("hello", kJapanese), 0, 0},
        {"JapaneseSubjectEnglishBody", S().Flags(kJunkAllEnglish), Mail(kJapanese, "plain"), 0, 0},
        {"EnglishByTheReadersMark", S().Flags(kJunkAllEnglish),
         Mail("hello", none).HeaderFlags(common::kHeaderAllAscii), 5, 5},
        {"KeywordBeforeSender", S().Rule("x", kJunkRuleAnywhere).Sender("a@example.com"),
         Mail("x", kJapanese), 4, 4},
        // Exemptions.
        {"ExemptSender", S().Flags(kJunkAllEnglish).ExemptFrom("b@x.jp,a@example.com"), Mail("hi", "x"), 5,
         0},
        {"ExemptTo", S().Flags(kJunkAllEnglish).ExemptTo("me@x.jp"),
         Mail("hi", "x").To("To: other@y.jp, Me <me@x.jp>"), 5, 0},
        {"ToAddressNotExempt", S().Flags(kJunkAllEnglish).ExemptTo("me@x.jp"),
         Mail("hi", "x").To("To: you@x.jp"), 5, 5},
        {"ExemptCc", S().Flags(kJunkAllEnglish).ExemptCc("list@x.jp"),
         Mail("hi", "x").To("To: you@x.jp").Cc("Cc: list@x.jp"), 5, 0},
        {"CcAddressAgainstToListNotExempt", S().Flags(kJunkAllEnglish).ExemptTo("list@x.jp"),
         Mail("hi", "x").Cc("Cc: list@x.jp"), 5, 5},
        {"ExemptWordInSubjectAnyCase", S().Flags(kJunkAllEnglish).ExemptWords({"Invoice"}),
         Mail("your INVOICE", "x"), 5, 0},
        {"ExemptWordInBody", S().Flags(kJunkAllEnglish).ExemptWords({"zzz", "order"}),
         Mail("hi", "Your Order 12"), 5, 0},
        {"ExemptWordAfterEmptySlotUnused", S().Flags(kJunkAllEnglish).ExemptWords({"zzz", "", "order"}),
         Mail("hi", "your order"), 5, 5},
        {"ExemptSenderAlsoForRegisteredSender", S().ExemptFrom("a@example.com").Sender("a@example.com"),
         Mail("hi", kJapanese), 6, 0},
    };
}

class JunkRulesTable : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(JunkRulesTable, AnswersItsReason) {
    const Case& c = GetParam();
    const JunkRules rules = c.settings.Make();
    const common::CMailHeader header = c.mail.Header();
    // A mail without a body is passed as a null pointer, so both tests must handle a missing body.
    const std::string* body = c.mail.body ? &*c.mail.body : nullptr;
    EXPECT_EQ(rules.TestJunkHeader(header, body), c.withoutExemptions);
    EXPECT_EQ(rules.TestJunkMail(header, body), c.withExemptions);
}

// The lambda returns each case's name, which gtest uses as the test's name.
INSTANTIATE_TEST_SUITE_P(Junk, JunkRulesTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JunkRulesTest, ReadsTheRawSubjectOfAParsedMail) {
    // The decoder reads GB2312, so only the header's raw Subject still shows the charset.
    const std::string mail = "From: x@example.cn\r\nSubject: =?gb2312?B?xOO6ww==?=\r\nTo: me@example.jp\r\n"
                             "\r\nbody\r\n";
    common::CMailHeader header;
    const std::string body = parser::ReadReceivedMail("/tmp/none.eml", mail, header);
    EXPECT_EQ(header.rawSubject, "=?gb2312?B?xOO6ww==?=");
    EXPECT_NE(header.subject, header.rawSubject);
    // After a real parse only the raw Subject still holds the gb2312 marker, so a result of
    // kJunkReasonGb2312 proves the test reads rawSubject.
    EXPECT_EQ(Settings().Flags(kJunkGb2312).Make().TestJunkMail(header, &body), kJunkReasonGb2312);
}

// The sender list is built from the rows' first column only. Lookups ignore case, an empty row
// never matches the empty address, and addresses are cut to 260 bytes.
TEST(JunkRulesTest, SenderIndexTakesTheListsFirstColumnCutAt260Bytes) {
    store::ListRows rows;
    const std::string longAddress = std::string(300, 'a') + "@example.com";
    rows.Append({{"one@example.com", "ignored"}});
    rows.Append({{longAddress}});
    rows.Append({{""}});
    // An empty condition list and empty exemptions leave IsJunkSender as the only thing being
    // checked.
    const JunkRules rules({}, {}, JunkSenderAddresses(rows), true);
    EXPECT_TRUE(rules.IsJunkSender("ONE@example.com"));
    EXPECT_FALSE(rules.IsJunkSender("ignored"));
    EXPECT_FALSE(rules.IsJunkSender(""));
    // The 300-'a' entry is cut to its first 260 'a's, so any address sharing those 260 bytes
    // matches whatever follows.
    EXPECT_TRUE(rules.IsJunkSender(std::string(260, 'a') + "@other")) << "only 260 bytes are compared";
}

// Reason texts exist for numbers 1 to 6; 0 and the out-of-range 7 both give an empty text.
TEST(JunkRulesTest, ReasonTexts) {
    EXPECT_EQ(GetJunkReasonText(1), "Subjectも本文も無し");
    EXPECT_EQ(GetJunkReasonText(4), "Subject内文字列に迷惑メールキーワードが存在");
    EXPECT_EQ(GetJunkReasonText(6), "発信者が登録されたメールアドレス");
    EXPECT_EQ(GetJunkReasonText(0), "");
    EXPECT_EQ(GetJunkReasonText(7), "");
}
