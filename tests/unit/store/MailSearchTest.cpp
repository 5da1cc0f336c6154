// The search: the word test, the body lines of a mail as the parser decodes them, the order of
// lists and cells, a stop, the sort of hits and the history file.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "common/TextUtil.h"
#include "common/WildcardMatch.h"
#include "platform/Codepage.h"
#include "store/MailSearch.h"
#include "store/SearchHistory.h"
#include "store/SearchMatcher.h"
#include "support/TempDir.h"

namespace {

using store::SearchMatcher;
using store::SearchMode;
using testsupport::TempDir;
using testsupport::WriteFile;

// One row of the matcher table: the name goes to SCOPED_TRACE, and the word, mode and case flag
// build the matcher that is run over text. No answer is stored, because the expected result comes
// from the reference calls in the loop.
struct MatchRow {
    const char* name;
    const char* word;
    SearchMode mode;
    bool caseSensitive;
    const char* text;
};

// The matcher folds the word once; its answers and offsets are MatchSearchText's.
TEST(SearchMatcherTest, AnswersAsTheWildcardMatcher) {
    // The rows hold only inputs. Both the match and the offset in contains mode are worked out
    // again through ParseWildcardPattern and MatchSearchText, so the table never states an offset.
    const MatchRow rows[] = {
        {"inside", "abc", SearchMode::kContains, false, "xxABCyy"},
        {"absent", "abc", SearchMode::kContains, false, "xxAByy"},
        {"case kept", "abc", SearchMode::kContains, true, "xxABCyy abc"},
        {"case missing", "abc", SearchMode::kContains, true, "xxABCyy"},
        {"last place counts", "ab", SearchMode::kContains, false, "ab ab ab"},
        {"inner star", "red*apple", SearchMode::kContains, false, "a red big Apple"},
        {"inner star wrong order", "red*apple", SearchMode::kContains, false, "apple red"},
        {"japanese", "林檎", SearchMode::kContains, false, "青い林檎です"},
        {"text shorter", "abcdef", SearchMode::kContains, false, "abc"},
        {"exact equal", "Kiwi", SearchMode::kExact, false, "kiwi"},
        {"exact longer", "kiwi", SearchMode::kExact, false, "kiwi pie"},
        {"exact case", "Kiwi", SearchMode::kExact, true, "kiwi"},
        {"exact star is a letter", "a*b", SearchMode::kExact, false, "a*b"},
        {"exact star matches no other", "a*b", SearchMode::kExact, false, "axb"},
    };
    for (const MatchRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto matcher = SearchMatcher::Make(row.word, row.mode, row.caseSensitive);
        ASSERT_TRUE(matcher);
        // Preset to 99 so that a match that leaves the offset unwritten fails the offset check.
        // The offset is compared only when a match is expected.
        std::size_t offset = 99;
        const bool matched = matcher->Matches(row.text, &offset);
        // Exact mode is checked against plain string equality after LowerCaseDbcs on both sides,
        // unless case counts. That is why "a*b" equals "a*b" but not "axb": the star is a letter
        // here. No offset is checked in this mode.
        if (row.mode == SearchMode::kExact) {
            const std::string text = row.caseSensitive ? row.text : common::LowerCaseDbcs(row.text);
            const std::string word = row.caseSensitive ? row.word : common::LowerCaseDbcs(row.word);
            EXPECT_EQ(matched, text == word);
            continue;
        }
        // Contains mode is the word wrapped in stars, e.g. "red*apple" becomes "*red*apple*".
        // Every contains row must parse to 1, and the parsed flags, first and second are fed to
        // MatchSearchText.
        const std::string pattern = "*" + std::string(row.word) + "*";
        int flags = 0;
        std::string first, second;
        ASSERT_EQ(common::ParseWildcardPattern(pattern, flags, first, second), 1);
        std::size_t expectedOffset = 0;
        // A return of 0 counts as a match, and expectedOffset receives the reference offset.
        const bool expected = common::MatchSearchText(row.text, pattern, flags, first, second,
                                                      row.caseSensitive, &expectedOffset) == 0;
        EXPECT_EQ(matched, expected);
        if (expected) {
            EXPECT_EQ(offset, expectedOffset);
        }
    }
}

// Refused words: an empty word, two stars side by side, two separate stars, and a star at either
// end. A single inner star is accepted. "a**b" is refused in exact mode too, even though exact
// mode treats a star as a letter.
TEST(SearchMatcherTest, RefusesEmptyWordsAndBadStars) {
    for (const char* word : {"", "a**b", "a*b*c", "*abc", "abc*"})
        EXPECT_FALSE(SearchMatcher::Make(word, SearchMode::kContains, false)) << word;
    EXPECT_FALSE(SearchMatcher::Make("a**b", SearchMode::kExact, false));
    EXPECT_TRUE(SearchMatcher::Make("a*b", SearchMode::kContains, false));
}

class MailFileSearchTest : public testing::Test {
protected:
    // Each call rewrites the same file name in the temp folder and matches without case. The
    // matcher is dereferenced unchecked, so the word must be one that Make accepts.
    std::vector<store::SearchHit> Search(const std::string& mail, const char* word,
                                         SearchMode mode = SearchMode::kContains) {
        WriteFile(m_dir / "m00_00000000.eml", mail);
        const auto matcher = SearchMatcher::Make(word, mode, false);
        return store::SearchMailFile((m_dir / "m00_00000000.eml").string(), *matcher, nullptr, nullptr);
    }
    TempDir m_dir;
};

TEST_F(MailFileSearchTest, GivesCcToAndTheFirstBodyLineInThatOrder) {
    const auto hits = Search("To: kiwi@example.jp\r\nCc: Kiwi Team <team@example.jp>\r\nSubject: s\r\n\r\n"
                             "one\r\ntwo kiwi\r\nthree kiwi\r\n",
                             "kiwi");
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].kind, store::kHitCc);
    EXPECT_EQ(hits[0].text, "Kiwi Team <team@example.jp>");
    EXPECT_EQ(hits[1].kind, store::kHitTo);
    EXPECT_EQ(hits[2].kind, store::kHitBodyLine);
    EXPECT_EQ(hits[2].line, 1);
    EXPECT_EQ(hits[2].offset, 4);
    EXPECT_EQ(hits[2].text, "two kiwi");
}

TEST_F(MailFileSearchTest, ReadsTheTextAsTheMailShowsIt) {
    struct Row {
        const char* name;
        std::string mail;
        const char* word;
        // A row with -1 expects no hit at all; any other row expects exactly one hit, the body
        // line.
        int line; // -1: no body hit
        const char* text;
    };
    const std::string multipart =
        "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
        "Content-Type: text/plain\r\n\r\n \r\n\r\n--b\r\n"
        "Content-Type: text/plain\r\n\r\nfirst\r\nkiwi here\r\n--b\r\n"
        "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"a.bin\"\r\n\r\n"
        "bWFuZ28gbWFuZ28K\r\n--b--\r\n";
    const Row rows[] = {
        {"a blank part counts no lines", multipart, "kiwi", 1, "kiwi here"},
        {"an attachment is not text", multipart, "mango", -1, ""},
        {"base64 lines split at their line ends",
         "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
         "b25lCnR3byBtYW5nbwp0aHJlZQo=\r\n",
         "mango", 1, "two mango"},
        {"a soft line break joins", "Content-Transfer-Encoding: quoted-printable\r\n\r\nab=\r\ncd\r\n",
         "abcd", 0, "abcd"},
        {"iso-2022-jp", "Content-Type: text/plain; charset=iso-2022-jp\r\n\r\nx\r\n\x1b$BNS8i\x1b(B\r\n",
         "林檎", 1, "林檎"},
        {"a flowed line goes on",
         "Content-Type: text/plain; format=flowed\r\n\r\nthe kiwi \r\nfruit\r\nend\r\n", "kiwi fruit", 0,
         "the kiwi fruit"},
        {"dot stuffing undone", "\r\nx\r\n..\r\n", ".", 1, "."},
        {"html only",
         "Content-Type: text/html\r\n\r\n<html><body><p>Hi</p><b>kiwi</b> &amp; co<br>x</body></html>\r\n",
         "kiwi & co", 2, "kiwi & co"},
        {"html title and comments skipped",
         "Content-Type: text/html\r\n\r\n<html><title>kiwi</title><!-- kiwi\r\nkiwi -->plain</html>\r\n",
         "kiwi", -1, ""},
        {"html waits for a text part",
         "Content-Type: multipart/alternative; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/html\r\n\r\n"
         "<p>kiwi</p>\r\n--b\r\nContent-Type: text/plain\r\n\r\nno fruit\r\n--b--\r\n",
         "kiwi", -1, ""},
        {"a lone CR ends a line", "\r\none\rtwo kiwi\r\n", "kiwi", 1, "two kiwi"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A Subject header is put before every row. Rows that begin with "\r\n" therefore have no
        // other header, and "s" never holds the searched word.
        const auto hits = Search("Subject: s\r\n" + row.mail, row.word);
        if (row.line < 0) {
            EXPECT_TRUE(hits.empty());
            continue;
        }
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].line, row.line);
        EXPECT_EQ(hits[0].text, row.text);
    }
}

// A mail far larger than its longest line: one line is read at a time, and the read ends at the
// first hit (the attachment after it is never decoded).
TEST_F(MailFileSearchTest, StopsAtTheFirstHitOfABigMail) {
    std::string mail =
        "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n";
    for (int i = 0; i < 20000; ++i)
        mail += "filler line number " + std::to_string(i) + "\r\n";
    mail += "the kiwi\r\n--b\r\nContent-Type: text/plain\r\n\r\nkiwi again\r\n--b--\r\n";
    const auto hits = Search(mail, "kiwi");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].line, 20000);
}

TEST(SendItemSearchTest, GivesCcFromAndTheFirstBodyLine) {
    TempDir dir;
    const std::string record =
        "Date: 09:05 03/04/2024\r\nFrom: kiwi@example.jp\r\nCc: kiwi-team@example.jp\r\n"
        "To: x@example.jp\r\nTextFile: Send/S000001/Mail.txt\r\n";
    WriteFile(dir / "Mail/Send/S000001.txt", platform::Utf8ToCp932(record));
    WriteFile(dir / "Mail/Send/S000001/Mail.txt", platform::Utf8ToCp932("a\r\nb kiwi\r\nkiwi\r\n"));
    store::SendItemFileEnv env;
    env.mailRoot = dir / "Mail";
    env.dataFolder = dir.path();
    const auto matcher = SearchMatcher::Make("kiwi", SearchMode::kContains, false);
    const auto hits = store::SearchSendItemFile((dir / "Mail/Send/S000001.txt").string(), *matcher, env);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].kind, store::kHitCc);
    EXPECT_EQ(hits[1].kind, store::kHitFrom);
    EXPECT_EQ(hits[2].line, 1);
    EXPECT_EQ(hits[2].offset, 2);
}

// A sent item that redirects a mail: with HTML that mail's text is searched, without HTML the
// record's own body.
TEST(SendItemSearchTest, ARedirectedHtmlMailGivesTheBody) {
    TempDir dir;
    WriteFile(dir / "Mail/Recv/in/html_00000000.eml",
              "Subject: s\r\nContent-Type: text/html\r\n\r\n<p>first</p><p>kiwi in html</p>\r\n");
    WriteFile(dir / "Mail/Recv/in/text_00000000.eml", "Subject: s\r\n\r\nkiwi in text\r\n");
    store::SendItemFileEnv env;
    env.mailRoot = dir / "Mail";
    env.dataFolder = dir.path();
    const auto matcher = SearchMatcher::Make("kiwi", SearchMode::kContains, false);
    // Each pass rewrites the same record and the same own body; only MailFile changes. The HTML
    // mail's hit is its second paragraph, and the plain-text mail's text is never used.
    for (const char* mail : {"html", "text"}) {
        SCOPED_TRACE(mail);
        const std::string record = "Date: 09:05 03/04/2024\r\nTo: x@example.jp\r\nMailFile: Recv/in/" +
                                   std::string(mail) + "_00000000.eml\r\nTextFile: Send/S000001/Mail.txt\r\n";
        WriteFile(dir / "Mail/Send/S000001.txt", platform::Utf8ToCp932(record));
        WriteFile(dir / "Mail/Send/S000001/Mail.txt", "own kiwi body\r\n");
        const auto hits = store::SearchSendItemFile((dir / "Mail/Send/S000001.txt").string(), *matcher, env);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].text, std::string(mail) == "html" ? "kiwi in html" : "own kiwi body");
    }
}

class RunSearchTest : public testing::Test {
protected:
    void SetUp() override {
        WriteFile(m_dir / "a.eml", "Subject: s\r\n\r\nkiwi in the body\r\n");
        WriteFile(m_dir / "b.eml", "Subject: s\r\n\r\nno fruit\r\n");
    }
    // A mail list: columns subject, file, flags.
    store::SearchListSnapshot MailList(int listId, const char* label, std::vector<std::string> subjects) {
        store::SearchListSnapshot list;
        list.listId = listId;
        list.label = label;
        list.fileKind = store::SearchFileKind::kMail;
        list.fileColumn = 1;
        list.flagColumn = 2;
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            const std::string file = (m_dir / (i % 2 == 0 ? "a.eml" : "b.eml")).string();
            list.rows.push_back({store::ListRow({subjects[i], file, "1234"}), file});
        }
        return list;
    }
    TempDir m_dir;
};

// List one: row 0 matches in its subject cell (kind 1), and row 1 is b.eml with no hit. List two:
// row 0 is a.eml and matches in its body. The address row matches "Kiwi Farmer" with kind 2 and no
// file. The backup month is loaded through the callback, its label is built as "バックアップ(2023年
// 01月)", and its hit carries "2023年/01月".
TEST_F(RunSearchTest, WalksTheListsInOrderAndACellEndsItsRow) {
    store::SearchRequest request;
    request.word = "kiwi";
    request.lists.push_back(MailList(21000, "受信リスト(A)", {"kiwi subject", "plain"}));
    request.lists.push_back(MailList(1031, "迷惑メールフォルダ", {"plain", "plain"}));
    store::SearchListSnapshot address;
    address.listId = 1260;
    address.label = "宛先リスト";
    address.rows.push_back({store::ListRow({"", "Kiwi Farmer", "farmer@example.jp"}), ""});
    request.lists.push_back(address);
    request.backupMonths.push_back({"month", "2023年", "01月", 2023, 1});
    request.loadBackupMonth = [&](const store::BackupMonthRef&) {
        return std::optional<store::SearchListSnapshot>(MailList(41000, "", {"plain"}));
    };
    std::vector<std::string> labels;
    store::SearchProgress progress;
    progress.listBegins = [&](const std::string& label) { labels.push_back(label); };

    const store::SearchOutcome outcome = store::RunMailSearch(request, progress, nullptr);

    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(labels, (std::vector<std::string>{"受信リスト(A)", "迷惑メールフォルダ", "宛先リスト",
                                                "バックアップ(2023年 01月)"}));
    ASSERT_EQ(outcome.hits.size(), 4u);
    // The subject cell comes before the file column: the row ends there.
    EXPECT_EQ(outcome.hits[0].place, "一覧表");
    EXPECT_EQ(outcome.hits[0].kind, 1);
    EXPECT_EQ(outcome.hits[1].label, "迷惑メールフォルダ");
    EXPECT_EQ(outcome.hits[1].place, "本文中");
    EXPECT_EQ(outcome.hits[1].row, 0);
    EXPECT_EQ(outcome.hits[2].label, "宛先リスト");
    EXPECT_EQ(outcome.hits[2].kind, 2);
    EXPECT_EQ(outcome.hits[2].filePath, "");
    EXPECT_EQ(outcome.hits[3].listId, 41000);
    EXPECT_EQ(outcome.hits[3].backupMonth, "2023年/01月");
}

// The flags cell "1234" holds "23" but is not searched. The subject "plain" and a.eml's body hold
// no "23", so nothing is found.
TEST_F(RunSearchTest, TheFlagsWordIsNoText) {
    store::SearchRequest request;
    request.word = "23";
    request.lists.push_back(MailList(21000, "受信リスト(A)", {"plain"}));
    EXPECT_TRUE(store::RunMailSearch(request, {}, nullptr).hits.empty());
}

TEST_F(RunSearchTest, AStopKeepsTheHitsFoundBefore) {
    store::SearchRequest request;
    request.word = "kiwi";
    request.lists.push_back(MailList(21000, "受信リスト(A)", {"a", "b", "c", "d", "e", "f"}));
    std::atomic<bool> cancel{false};
    store::SearchProgress progress;
    // The first hit sets the cancel flag. Row 0 (a.eml) is kept, the search reports it stopped,
    // and row 2, which is a.eml again, gives no hit.
    progress.hitFound = [&](const store::SearchHit&) { cancel = true; };
    const store::SearchOutcome outcome = store::RunMailSearch(request, progress, &cancel);
    EXPECT_TRUE(outcome.stopped);
    ASSERT_EQ(outcome.hits.size(), 1u);
    EXPECT_EQ(outcome.hits[0].row, 0);
}

TEST_F(RunSearchTest, ARefusedWordSearchesNothing) {
    store::SearchRequest request;
    // "ki**wi" is a word Make refuses. The outcome is marked refused and no list is searched.
    request.word = "ki**wi";
    request.lists.push_back(MailList(21000, "受信リスト(A)", {"a"}));
    const store::SearchOutcome outcome = store::RunMailSearch(request, {}, nullptr);
    EXPECT_TRUE(outcome.refused);
    EXPECT_TRUE(outcome.hits.empty());
}

TEST(SearchHitSortTest, SortsByColumnTextWithoutCaseAndReverses) {
    std::vector<store::SearchHit> hits(3);
    hits[0].text = "beta";
    hits[1].text = "Alpha";
    hits[2].text = "gamma";
    // Column 2 sorts by hit text without case: "Alpha" < "beta" < "gamma". true gives this rising
    // order, false reverses it.
    store::SortSearchHits(hits, 2, true);
    EXPECT_EQ(hits[0].text, "Alpha");
    EXPECT_EQ(hits[2].text, "gamma");
    store::SortSearchHits(hits, 2, false);
    EXPECT_EQ(hits[0].text, "gamma");
    EXPECT_EQ(hits[2].text, "Alpha");
}

TEST(SearchHistoryTest, NinetyNineWordsRoundTripInShiftJisLines) {
    TempDir dir;
    store::SearchHistory history;
    history.lastWord = "林檎 5";
    history.caseSensitive = true;
    history.exact = true;
    // Add puts the newest word at the front. Adding 99 down to 1 leaves "林檎 1" first, so it is
    // written as Search1, and "林檎 5" sits at index 4.
    for (int i = 99; i >= 1; --i)
        history.Add("林檎 " + std::to_string(i));
    ASSERT_TRUE(store::SaveSearchHistory(dir / "srchist.txt", history));

    const std::string bytes = *common::ReadFileBytes(dir / "srchist.txt");
    // The file is CP932 with CRLF line ends. UpLow holds the case flag and AllSame holds the exact
    // flag, each written as 1 when set.
    EXPECT_TRUE(bytes.starts_with(
        platform::Utf8ToCp932("LastWord=林檎 5\r\nUpLow=1\r\nAllSame=1\r\nSearch1=林檎 1\r\n")));
    EXPECT_TRUE(bytes.ends_with("\r\n"));

    const store::SearchHistory loaded = store::LoadSearchHistory(dir / "srchist.txt");
    EXPECT_EQ(loaded.words, history.words);
    EXPECT_EQ(loaded.lastWord, "林檎 5");
    EXPECT_EQ(loaded.LastWordIndex(), 4);
    EXPECT_TRUE(loaded.caseSensitive);
    EXPECT_TRUE(loaded.exact);
}

TEST(SearchHistoryTest, ReadsEntriesOneToNinetyNineAndKnownKeysOnly) {
    TempDir dir;
    // Only Search1 to Search99 are read, and the number, not the file order, sets the position.
    // "search3" is skipped because key case matters. AllSame=2 does not set exact. With no
    // LastWord key, LastWordIndex is -1.
    WriteFile(dir / "srchist.txt", "LastKey=x\r\nSearch2=b\r\nSearch1=a\r\nSearch100=z\r\nSearch0=y\r\n"
                                   "AllSame=2\r\nsearch3=c\r\n");
    const store::SearchHistory loaded = store::LoadSearchHistory(dir / "srchist.txt");
    EXPECT_EQ(loaded.words, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(loaded.exact);
    EXPECT_EQ(loaded.LastWordIndex(), -1);

    // A missing file loads as an empty history with its flags off.
    const store::SearchHistory missing = store::LoadSearchHistory(dir / "none.txt");
    EXPECT_TRUE(missing.words.empty());
    EXPECT_FALSE(missing.caseSensitive);
}

TEST(SearchHistoryTest, AddsAWordOnceWithoutRegardToCase) {
    store::SearchHistory history;
    // "KIWI" matches "Kiwi" without case, so it is not added again. The first spelling stays where
    // it was, and "mango", added later, stays in front.
    history.Add("Kiwi");
    history.Add("mango");
    history.Add("KIWI");
    EXPECT_EQ(history.words, (std::vector<std::string>{"mango", "Kiwi"}));
}

} // namespace
