/*
 * Exercises the plain record types: resetting a mail header, the account table helpers, the
 * defaults of new records, the URL history table and the web tab table. The history and tab tables
 * keep one array per field, indexed by slot, so each test fills chosen slots through a helper and
 * then checks every array at that slot and at its neighbours. CountingBrowser counts how many
 * browser objects a CWebTabTable destroys, which shows which tab operations release a slot's
 * browser.
 */
#include "common/AccountRecords.h"
#include "common/MailRecords.h"
#include "common/WebTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace common;

namespace {

// Reset must empty every text field in the list and zero the flags and counters, yet leave
// receivedDate and callerText as they were.
TEST(RecordsTest, MailHeaderResetKeepsReceivedDateAndCallerText) {
    // Pointers to members let one loop set each text field and a later loop check it; a failure
    // names the field by its index in this list.
    const std::vector<std::string CMailHeader::*> emptied = {
        &CMailHeader::markText,        &CMailHeader::date,          &CMailHeader::fromAddress,
        &CMailHeader::fromName,        &CMailHeader::workText1,     &CMailHeader::workText2,
        &CMailHeader::toLine,          &CMailHeader::ccLine,        &CMailHeader::replyTo,
        &CMailHeader::subject,         &CMailHeader::receivedLines, &CMailHeader::filePath,
        &CMailHeader::attachmentNames, &CMailHeader::threadTopic,   &CMailHeader::threadIndex,
        &CMailHeader::otherLines,      &CMailHeader::mailer,        &CMailHeader::messageId,
        &CMailHeader::references,
    };
    CMailHeader header;
    for (auto field : emptied)
        header.*field = "x";
    header.receivedDate = "12:34 05/06/2024";
    header.callerText = "caller";
    header.flags = kHeaderHasAttachment | kHeaderSigned;
    header.parserWord = 3;
    header.size = 123456789012;
    header.mark = 8;
    header.replyState = 6;

    header.Reset();

    for (size_t i = 0; i < emptied.size(); ++i)
        EXPECT_TRUE((header.*emptied[i]).empty()) << "text field " << i;
    EXPECT_EQ(header.receivedDate, "12:34 05/06/2024");
    EXPECT_EQ(header.callerText, "caller");
    EXPECT_EQ(header.flags, 0u);
    EXPECT_EQ(header.parserWord, 0);
    EXPECT_EQ(header.size, 0);
    EXPECT_EQ(header.mark, 0);
    EXPECT_EQ(header.replyState, 0);
}

// An account counts only if its index is above `after` and it has both a POP server and
// kAccountReceives. Slots 10, 20 and 30 each miss one of these, so only 0, 3 and 49 count: after 2
// leaves 3 and 49, giving 2, and after 3 leaves 49 alone.
TEST(RecordsTest, CountReceiveAccountsAfter) {
    AccountTable accounts;
    auto receiving = [&](int i) {
        accounts[i].popServer = "pop.example.jp";
        accounts[i].options = kAccountReceives;
    };
    receiving(0);
    receiving(3);
    receiving(49);
    accounts[10].popServer = "pop.example.jp"; // has a server but does not receive
    accounts[20].options = kAccountReceives;   // receives but has no server
    accounts[30].popServer = "pop.example.jp";
    accounts[30].options = kAccountDeleteReceived;

    struct Row {
        int after;
        int count;
    };
    // Negative values count from the start, and a value past the last slot gives 0.
    for (Row row :
         std::vector<Row>{{-1, 3}, {-10, 3}, {0, 2}, {2, 2}, {3, 1}, {47, 1}, {48, 1}, {49, 0}, {60, 0}}) {
        SCOPED_TRACE(row.after);
        EXPECT_EQ(CountReceiveAccountsAfter(accounts, row.after), row.count);
    }
}

// IsImapAccount goes by popPort alone: 143 and 993 give true, while 110, 995 and 0 give false. An
// index of -1 or kAccountCount gives false rather than reading outside the table.
TEST(RecordsTest, IsImapAccount) {
    AccountTable accounts;
    const std::vector<std::pair<int, bool>> ports = {
        {143, true}, {993, true}, {110, false}, {995, false}, {0, false}};
    for (size_t i = 0; i < ports.size(); ++i)
        accounts[i].popPort = ports[i].first;
    for (size_t i = 0; i < ports.size(); ++i)
        EXPECT_EQ(IsImapAccount(accounts, static_cast<int>(i)), ports[i].second) << ports[i].first;
    accounts[49].popPort = 993;
    EXPECT_TRUE(IsImapAccount(accounts, 49));
    EXPECT_FALSE(IsImapAccount(accounts, -1));
    EXPECT_FALSE(IsImapAccount(accounts, kAccountCount));
}

// New records start from fixed values. Forwarding defaults to limits of 20 and 200 and to its
// marker text, a new account carries the guard word but is not in use, and every history slot has
// tabKeys and comboRows at -1 rather than 0.
TEST(RecordsTest, NewRecordDefaults) {
    CAutoForwardSettings forward;
    EXPECT_EQ(forward.options, 0u);
    EXPECT_EQ(forward.countLimit, 20);
    EXPECT_EQ(forward.sizeLimit, 200);
    EXPECT_EQ(forward.forwardText, "_auto_forward_");
    EXPECT_TRUE(forward.forwardTo.empty());
    EXPECT_TRUE(forward.ftp.host.empty());
    EXPECT_TRUE(forward.ftp.anonymousPassword.empty());
    EXPECT_EQ(forward.ftp.options, 0u);

    CMailAccount account;
    EXPECT_EQ(account.guardWord, kAccountGuardWord);
    EXPECT_FALSE(account.IsInUse());

    CUrlHistoryTable history;
    EXPECT_EQ(history.entryCount, 0);
    for (int i = 0; i < kWebSlotCount; ++i) {
        EXPECT_EQ(history.tabFlags[i], 0);
        EXPECT_EQ(history.tabKeys[i], -1);
        EXPECT_EQ(history.comboRows[i], -1);
    }
}

// Fills every array at slot i with values built from tag, so equal tags give identical entries and
// a copied value shows which slot it came from.
void fillEntry(CUrlHistoryTable& table, int i, const std::string& tag) {
    table.iconFiles[i] = tag + ".ico";
    table.urls[i] = "https://" + tag + ".example.jp/";
    table.names[i] = tag + " \xE3\x83\xA1\xE3\x83\xBC\xE3\x83\xAB"; // メール
    table.logins[i] = tag + "-user";
    table.passwords[i] = tag + "-secret";
    table.tabFlags[i] = 1;
    table.tabKeys[i] = 7;
    table.comboRows[i] = 4;
}

TEST(RecordsTest, UrlHistoryClearAndCopyEntry) {
    CUrlHistoryTable table;
    fillEntry(table, 4, "a");
    fillEntry(table, 5, "b");

    // The first argument is the destination: slot 3 takes slot 5's values in every array, and slot
    // 5 keeps its own.
    table.CopyEntry(3, 5);
    EXPECT_EQ(table.iconFiles[3], "b.ico");
    EXPECT_EQ(table.urls[3], table.urls[5]);
    EXPECT_EQ(table.names[3], table.names[5]);
    EXPECT_EQ(table.logins[3], "b-user");
    EXPECT_EQ(table.passwords[3], "b-secret");
    EXPECT_EQ(table.tabFlags[3], 1);
    EXPECT_EQ(table.tabKeys[3], 7);
    EXPECT_EQ(table.comboRows[3], 4);
    EXPECT_EQ(table.urls[5], "https://b.example.jp/"); // the source stays

    // ClearEntry puts the slot back to the state of a new table: strings empty, tabFlags 0,
    // tabKeys and comboRows -1.
    table.ClearEntry(5);
    EXPECT_TRUE(table.iconFiles[5].empty());
    EXPECT_TRUE(table.urls[5].empty());
    EXPECT_TRUE(table.names[5].empty());
    EXPECT_TRUE(table.logins[5].empty());
    EXPECT_TRUE(table.passwords[5].empty());
    EXPECT_EQ(table.tabFlags[5], 0);
    EXPECT_EQ(table.tabKeys[5], -1);
    EXPECT_EQ(table.comboRows[5], -1);
    // Neighbours keep theirs.
    EXPECT_EQ(table.urls[4], "https://a.example.jp/");
    EXPECT_EQ(table.urls[3], "https://b.example.jp/");
}

// Only the address (compared case by case), login, password and tab flag decide whether two
// entries differ; name, icon, tabKeys and comboRows are ignored. Each row checks both argument
// orders.
TEST(RecordsTest, UrlHistoryEntriesDiffer) {
    struct Row {
        const char* name;
        // Capture-free lambdas in the table convert to this plain function pointer.
        void (*change)(CUrlHistoryTable&, int);
        bool differ;
    };
    const std::vector<Row> rows = {
        {"same", [](CUrlHistoryTable&, int) {}, false},
        {"name_icon_and_integers_do_not_count",
         [](CUrlHistoryTable& t, int i) {
             t.names[i] = "other";
             t.iconFiles[i] = "other.ico";
             t.tabKeys[i] = 2;
             t.comboRows[i] = 9;
         },
         false},
        {"address", [](CUrlHistoryTable& t, int i) { t.urls[i] += "x"; }, true},
        {"address_case", [](CUrlHistoryTable& t, int i) { t.urls[i] = "https://A.example.jp/"; }, true},
        {"login", [](CUrlHistoryTable& t, int i) { t.logins[i] = "other"; }, true},
        {"password", [](CUrlHistoryTable& t, int i) { t.passwords[i].clear(); }, true},
        {"flag", [](CUrlHistoryTable& t, int i) { t.tabFlags[i] = 0; }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CUrlHistoryTable table;
        fillEntry(table, 0, "a");
        fillEntry(table, 1, "a");
        row.change(table, 1);
        EXPECT_EQ(table.EntriesDiffer(0, 1), row.differ);
        EXPECT_EQ(table.EntriesDiffer(1, 0), row.differ);
    }
}

// The whole target is overwritten, including slots the source never filled: target slot 10 becomes
// empty with tabKeys -1, and entryCount takes the source's 2.
TEST(RecordsTest, CopyUrlHistoryTableCopiesEverything) {
    CUrlHistoryTable source;
    fillEntry(source, 0, "a");
    fillEntry(source, 29, "z");
    source.entryCount = 2;
    CUrlHistoryTable target;
    fillEntry(target, 10, "old");
    target.entryCount = 11;

    CopyUrlHistoryTable(target, source);
    EXPECT_EQ(target.entryCount, 2);
    EXPECT_EQ(target.passwords[29], "z-secret");
    EXPECT_EQ(target.urls[0], "https://a.example.jp/");
    EXPECT_TRUE(target.urls[10].empty());
    EXPECT_EQ(target.tabKeys[10], -1);
}

// A browser that counts its destructions.
class CountingBrowser : public IWebTabBrowser {
public:
    // Keeps a reference to the test's counter, so the counter must outlive every browser made with
    // it.
    explicit CountingBrowser(int& destroyed) : m_destroyed(destroyed) {}
    ~CountingBrowser() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

// Gives slot i a browser it owns, plus values offset from base, so a moved slot can be recognised:
// base 50 yields 51 to 54. The icon texts are set so that ClearTab can be shown to keep them.
void fillTab(CWebTabTable& tabs, int i, int& destroyed, int base) {
    tabs.browsers[i] = std::make_unique<CountingBrowser>(destroyed);
    tabs.fetchedFaviconUrls[i] = "http://tab" + std::to_string(i) + ".example.jp/favicon.ico";
    tabs.canGoBack[i] = base + 1;
    tabs.canGoForward[i] = base + 2;
    tabs.loading[i] = base + 3;
    tabs.pagesLoaded[i] = base + 4;
    tabs.iconFileNames[i] = "T" + std::to_string(i) + ".ico";
    tabs.iconPageUrls[i] = "http://tab" + std::to_string(i) + ".example.jp/";
    tabs.faviconUrls[i] = tabs.fetchedFaviconUrls[i];
    tabs.iconPaths[i] = "/tmp/icons/T" + std::to_string(i) + ".ico";
}

// MoveTab(2, 5) destroys slot 2's browser, hands slot 5's browser and state to slot 2, and leaves
// slot 5 with no browser and no fetched favicon URL.
TEST(RecordsTest, MoveTabFiveIntoSlotTwo) {
    int destroyed = 0;
    {
        CWebTabTable tabs;
        fillTab(tabs, 2, destroyed, 10);
        fillTab(tabs, 5, destroyed, 50);
        // A raw pointer kept so the test can confirm the same object moved.
        IWebTabBrowser* five = tabs.browsers[5].get();

        tabs.MoveTab(2, 5);
        EXPECT_EQ(destroyed, 1); // slot 2's own browser
        EXPECT_EQ(tabs.browsers[2].get(), five);
        EXPECT_EQ(tabs.fetchedFaviconUrls[2], "http://tab5.example.jp/favicon.ico");
        EXPECT_EQ(tabs.canGoBack[2], 51);
        EXPECT_EQ(tabs.canGoForward[2], 52);
        EXPECT_EQ(tabs.loading[2], 53);
        EXPECT_EQ(tabs.pagesLoaded[2], 54);
        EXPECT_EQ(tabs.browsers[5], nullptr);
        EXPECT_TRUE(tabs.fetchedFaviconUrls[5].empty());

        // Moving a tab onto itself keeps it.
        tabs.MoveTab(2, 2);
        // The count stays at 1, so when source and destination are the same slot the browser is
        // not released before it is taken.
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(tabs.browsers[2].get(), five);
        EXPECT_EQ(tabs.fetchedFaviconUrls[2], "http://tab5.example.jp/favicon.ico");
    }
    EXPECT_EQ(destroyed, 2); // the table destroys what it still owns
}

// ClearTab releases the browser and zeroes the navigation state, but keeps the icon file name,
// icon page URL, favicon URL and icon path. Slot 8 is left untouched.
TEST(RecordsTest, ClearTabKeepsIconTexts) {
    int destroyed = 0;
    CWebTabTable tabs;
    fillTab(tabs, 7, destroyed, 0);
    fillTab(tabs, 8, destroyed, 0);

    tabs.ClearTab(7);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(tabs.browsers[7], nullptr);
    EXPECT_TRUE(tabs.fetchedFaviconUrls[7].empty());
    EXPECT_EQ(tabs.canGoBack[7], 0);
    EXPECT_EQ(tabs.canGoForward[7], 0);
    EXPECT_EQ(tabs.loading[7], 0);
    EXPECT_EQ(tabs.pagesLoaded[7], 0);
    EXPECT_EQ(tabs.iconFileNames[7], "T7.ico");
    EXPECT_EQ(tabs.iconPageUrls[7], "http://tab7.example.jp/");
    EXPECT_EQ(tabs.faviconUrls[7], "http://tab7.example.jp/favicon.ico");
    EXPECT_EQ(tabs.iconPaths[7], "/tmp/icons/T7.ico");
    EXPECT_NE(tabs.browsers[8], nullptr);

    tabs.ClearTab(7); // an empty slot clears again without harm
    EXPECT_EQ(destroyed, 1);
}

} // namespace
