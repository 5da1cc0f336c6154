// The texts of the properties sheet: the route of the Received lines, the states of a mail, the
// description of a folder-tree row, the header block, the plain copy of a scrambled mail and the
// server a mail came from.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <istream>
#include <streambuf>

#include "common/SecretBox.h"
#include "store/ListIds.h"
#include "store/PropertyFolder.h"
#include "store/PropertyFolderFacts.h"
#include "store/PropertyHeader.h"
#include "store/PropertyOther.h"
#include "store/PropertyPages.h"
#include "store/PropertyRoute.h"
#include "support/TempDir.h"

using namespace store;

namespace {

// A Received line from `from` to `by` with the comments servers add.
std::string Hop(const std::string& from, const std::string& by) {
    // Each hop also repeats the sender inside a comment with an address, and ends with an id and a
    // date. The expected routes show that only the "from" and "by" hosts are taken.
    return "Received: from " + from + " (" + from + " [192.0.2.1]) by " + by +
           " (Postfix) with ESMTP id 1; Wed, 16 Dec 2026 10:00:00 +0900";
}

// Lines are joined with CRLF, with no separator before the first line or after the last.
std::string Join(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\r\n") + line;
    return text;
}

struct RouteCase {
    const char* name;
    std::string received;
    std::string route;
};

// The route starts with a heading line and an empty line, then lists hosts from the oldest sender
// to the newest receiver. A hop whose sender differs from the previous hop's receiver gets
// question marks in front of its sender. Case is ignored in that comparison. A sender given as an
// address, or a previous receiver of "unknown", makes no gap. In the field-name case, the
// lowercase line comes first and so counts as newest. Its hop a to b therefore follows b to c,
// with a gap before a.example.
TEST(PropertyRouteTest, WritesHopsOldestFirst) {
    const std::string head = "送信者　↓\r\n\r\n";
    const RouteCase cases[] = {
        {"none", "", "メール経路情報はありません"},
        {"one hop", Hop("a.example", "b.example"), head + "a.example\r\nb.example\r\n"},
        // Newest first in the header; each hop's sender is the previous receiver.
        {"chain", Join({Hop("b.example", "c.example"), Hop("a.example", "b.example")}),
         head + "a.example\r\nb.example\r\nc.example\r\n"},
        {"sender repeats the receiver in other case",
         Join({Hop("B.EXAMPLE", "c.example"), Hop("a.example", "b.example")}),
         head + "a.example\r\nb.example\r\nc.example\r\n"},
        {"a gap is marked", Join({Hop("x.example", "c.example"), Hop("a.example", "b.example")}),
         head + "a.example\r\nb.example\r\n?????????x.example\r\nc.example\r\n"},
        // An address against a host name: the same host seen two ways, no gap.
        {"address and name join", Join({Hop("192.0.2.7", "c.example"), Hop("a.example", "b.example")}),
         head + "a.example\r\nb.example\r\nc.example\r\n"},
        {"after unknown no gap", Join({Hop("x.example", "c.example"), Hop("a.example", "unknown")}),
         head + "a.example\r\nunknown\r\nc.example\r\n"},
        // Words inside comments are no hosts; a hop with neither host is skipped.
        {"comments and empty hops",
         Join({"Received: (qmail 1 invoked by uid 0); 16 Dec 2026", Hop("a.example", "b.example")}),
         head + "a.example\r\nb.example\r\n"},
        {"by before from and folded", "Received: by b.example (Postfix)\r\n from a.example",
         head + "a.example\r\nb.example\r\n"},
        {"case of the field name",
         "received: from a.example by b.example\r\nRECEIVED: from b.example by c.example",
         head + "b.example\r\nc.example\r\n"
                "?????????a.example\r\nb.example\r\n"},
    };
    for (const RouteCase& c : cases)
        EXPECT_EQ(BuildRouteText(c.received), c.route) << c.name;
}

// Builds 101 hops listed newest first. Hop i goes from h(i-1) to h(i), so h100 to h101 is first in
// the text and h0 to h1 is last.
TEST(PropertyRouteTest, KeepsTheNewestHundredHops) {
    std::string received;
    for (int i = 101; i >= 1; --i)
        received += (received.empty() ? "" : "\r\n") +
                    Hop("h" + std::to_string(i - 1) + ".example", "h" + std::to_string(i) + ".example");
    // Only the newest 100 hops are kept, so h1 becomes the first sender. Each later sender equals
    // the previous receiver, so no question mark appears anywhere.
    const std::string route = BuildRouteText(received);
    // Hop 1 (h0 to h1) is the oldest of 101 and is left out; the rest run h1 to h101 in order.
    EXPECT_EQ(route.find("h0.example"), std::string::npos);
    EXPECT_EQ(route.rfind("送信者　↓\r\n\r\nh1.example\r\nh2.example\r\n", 0), 0u);
    EXPECT_TRUE(route.ends_with("h100.example\r\nh101.example\r\n"));
    EXPECT_EQ(route.find("?"), std::string::npos);
    size_t lines = 0;
    for (char c : route)
        lines += c == '\n';
    EXPECT_EQ(lines, 2u + 1u + 100u); // the title, its empty line, h1 and one "by" per hop
}

// Default facts give five blocks (encryption, backup, reply, mark, read state) in their negative
// form. Each block is a heading line followed by a line indented by five spaces.
TEST(PropertyOtherTest, ListsEveryState) {
    MailStateFacts plain;
    EXPECT_EQ(BuildOtherText(plain), "暗号化\r\n     暗号化されていません。\r\n"
                                     "バックアップ\r\n     バックアップされていません。\r\n"
                                     "返信\r\n     返信していません。\r\n"
                                     "マーク\r\n     マークは付加されていません。\r\n"
                                     "未既読\r\n     未読です。\r\n");
    MailStateFacts full;
    // These flags, together with reply state 3, mark 1 and scrambled, turn every block positive.
    // They also add four closing lines, each preceded by an empty line.
    full.flags = 0x1 | 0x4000000 | 0x2000 | 0x4000 | 0x800000 | 0x20;
    full.replyState = 3;
    full.mark = 1;
    full.scrambled = true;
    EXPECT_EQ(BuildOtherText(full),
              "暗号化\r\n     暗号化されて保存しています。\r\n"
              "バックアップ\r\n     バックアップされました。\r\n"
              "返信\r\n     [↑]転送しました。\r\n"
              "マーク\r\n     ★ が付加されています。\r\n"
              "未既読\r\n     既読です。\r\n"
              "\r\n宛先に自分が指定されています。\r\n\r\nCCに自分が指定されています。\r\n"
              "\r\n英語メールです。\r\n\r\nHTMLメールです。\r\n");
    // Shown from the backup, the backup block says nothing and is left out.
    full.inBackupList = true;
    EXPECT_EQ(BuildOtherText(full).find("バックアップ"), std::string::npos);
    // Reply states 1, 2, 4 and 5 each give their own line; state 3 is covered above.
    const std::pair<int, const char*> replies[] = {{1, "[→]返信しました。"},
                                                   {2, "[⇒]全員へ返信しました。"},
                                                   {4, "[↓]回送しました。"},
                                                   {5, "[⇔]自動回送しました。"}};
    for (auto [state, line] : replies) {
        MailStateFacts facts;
        facts.replyState = state;
        EXPECT_NE(BuildOtherText(facts).find(line), std::string::npos) << state;
    }
}

// One description case: the row's facts, what was found at its location, and the whole expected
// text.
struct FolderCase {
    const char* name;
    FolderRowFacts facts;
    LocationLook look;
    std::string text;
};

// Every row has the mail root /d/Mail, the data folder /d and 3 folders in use. With foldersInUse
// at 3, each expected text ends with the note that 47 more folders can be created.
FolderRowFacts Row(int itemId) {
    FolderRowFacts facts;
    facts.itemId = itemId;
    facts.mailRoot = "/d/Mail";
    facts.dataFolder = "/d";
    facts.foldersInUse = 3;
    return facts;
}

TEST(PropertyFolderTest, DescribesEachKindOfRow) {
    const std::string left = "\r\n\r\nあと 47 個のフォルダを作成できます。";
    // This location exists and carries a creation time. An empty LocationLook in the cases below
    // means nothing was found: the missing trash reports that, while the sent list prints no
    // creation line even though it exists.
    const LocationLook there{true, "2026/12/16 10:00:00"};
    FolderRowFacts user = Row(21003);
    user.folderKind = kFolderOutside;
    user.folderPath = "/ext/box";
    user.sortingByServer = true;
    user.broadcastRoster = true;
    user.forwardingOn = true; // the pending items are not shown: no forwarding
    FolderRowFacts receive = Row(21000);
    receive.receiveFolder = true;
    receive.folderPath = "/d/Mail/Recv/acct";
    receive.inBulkBackup = true;
    receive.forwardingOn = true;
    receive.pendingTreeItemShown = true;
    FolderRowFacts home = Row(1633);
    home.webHomeUrl = "https://home.example/";
    home.webHomeName = "Home";
    FolderRowFacts tab = Row(1633);
    tab.rowNumber = 2;
    tab.webEntry = WebEntryFacts{"https://mail.example/", "Mail", "me", true};
    FolderRowFacts addedTab = Row(1632);
    addedTab.webNodeKind = 2;
    addedTab.rowNumber = 1;
    addedTab.webEntry = WebEntryFacts{"https://a.example/", "", "", false};
    // The web tab shows its password only as asterisks. The added tab, which has no ID and no
    // password, reports both as not set.
    const FolderCase cases[] = {
        {"outside user folder", user, there,
         "メールフォルダ   "
         "(外部フォルダ/固定ドライブ)\r\n\r\nメールを個別に保存するためのフォルダです\r\n\r\n"
         "サーバー自動振り分けが設定されています\r\n一斉バックアップの対象になっていません\r\n"
         "同報メールの対象になっています\r\n自動回送メールの対象になっていません\r\n"
         "\r\n\r\n存在場所\r\n/ext/box\r\n作成日付\r\n2026/12/16 10:00:00" +
             left},
        {"receive folder", receive, there,
         "受信リストフォルダ\r\n\r\n受信メールをサーバー毎に保存するためのフォルダです\r\n\r\n"
         "一斉バックアップの対象になっています\r\n自動回送メールの対象になっています\r\n"
         "\r\n\r\n存在場所\r\n/d/Mail/Recv/acct\r\n作成日付\r\n2026/12/16 10:00:00" +
             left},
        {"missing trash",
         Row(kTrashListId),
         {},
         "ごみ箱フォルダ\r\n\r\n\r\n\r\n存在場所\r\n/d/Mail/"
         "Dust\r\nこのフォルダまたはファイルは存在していません。" +
             left},
        {"sent items have no creation time", Row(kSentListId), there,
         "送信済みフォルダ\r\n\r\n\r\n\r\n存在場所\r\n/d/Mail/Send" + left},
        {"broadcast", Row(kTreeBroadcastId), there,
         "同報メールフォルダ\r\n\r\n同報メールを操作するフォルダです\r\n\r\n\r\n存在場所\r\n/d/Doho" + left},
        {"address list has no location", Row(kAddressListId), {}, "宛先リストフォルダ\r\n\r\n" + left},
        {"unknown row", Row(40000), {}, "情報はありません" + left},
        {"web home", home, {}, "Webホームページ\r\n\r\nURL: https://home.example/\r\nName: Home" + left},
        {"web tab hides its password",
         tab,
         {},
         "Webタブページ\r\n\r\nURL: https://mail.example/\r\nName: Mail\r\n\r\nID: me\r\nPassword: ********" +
             left},
        {"added tab",
         addedTab,
         {},
         "追加タブページ\r\n\r\nhttps://a.example/"
         "\r\n\r\nIDの設定はありません\r\nパスワードの設定はありません\r\n\r\n" +
             left},
    };
    for (const FolderCase& c : cases)
        EXPECT_EQ(BuildFolderText(c.facts, c.look), c.text) << c.name;
}

// User folder 21004 with forwardingOn alone is reported as not covered by forwarding. Only when
// the pending tree item is also shown is it reported as covered.
TEST(PropertyFolderTest, PendingFolderMentionsForwardingOnlyWhenShown) {
    FolderRowFacts folder = Row(21004);
    folder.forwardingOn = true;
    EXPECT_NE(DescribeFolderRow(folder).text.find("自動回送メールの対象になっていません"), std::string::npos);
    folder.pendingTreeItemShown = true;
    EXPECT_NE(DescribeFolderRow(folder).text.find("自動回送メールの対象になっています"), std::string::npos);
}

// A mail served from memory that remembers how many bytes were asked of it.
class CountingSource : public std::streambuf {
public:
    explicit CountingSource(std::string text) : m_text(std::move(text)) {}
    size_t served() const { return m_served; }

protected:
    // Copies up to count bytes from the current position and adds them to the served total.
    // underflow returns end of file at once, so only bulk reads through sgetn receive any bytes.
    std::streamsize xsgetn(char* out, std::streamsize count) override {
        const size_t n = std::min(static_cast<size_t>(count), m_text.size() - m_served);
        std::memcpy(out, m_text.data() + m_served, n);
        m_served += n;
        return static_cast<std::streamsize>(n);
    }
    int_type underflow() override { return traits_type::eof(); }

private:
    std::string m_text;
    size_t m_served = 0;
};

// 8 MiB of body follow the header, and at most 64 KiB may be served. Reading must therefore stop
// near the empty line rather than read on into the body.
TEST(PropertyHeaderTest, ReadsNoFurtherThanTheChunkThatEndsTheHeader) {
    const std::string header = "From: a@example.com\r\nSubject: s\r\n\r\n";
    CountingSource source(header + std::string(8 * 1024 * 1024, 'b'));
    std::istream in(&source);
    EXPECT_EQ(ReadHeaderBlock(in), header);
    EXPECT_LE(source.served(), 64u * 1024u) << "the body of a large mail is not read";
}

class PropertyFileTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // The same box keyed to the temp dir both scrambles the test mails and opens them again.
    common::SecretBox secrets{dir.path()};
};

TEST_F(PropertyFileTest, HeaderBlockStopsAtTheFirstEmptyLine) {
    // Both CRLF and bare LF line ends are accepted. Text with no empty line is returned whole.
    EXPECT_EQ(HeaderBlockOf("A: 1\r\nB: 2\r\n\r\nbody\r\n\r\nmore"), "A: 1\r\nB: 2\r\n\r\n");
    EXPECT_EQ(HeaderBlockOf("A: 1\nB: 2\n\nbody"), "A: 1\nB: 2\n\n");
    EXPECT_EQ(HeaderBlockOf("A: 1\r\n"), "A: 1\r\n");
    // A large body is never read: the header ends across the first chunk boundary.
    const std::string header = "Subject: " + std::string(16 * 1024 - 12, 'x') + "\r\n\r\n";
    const std::filesystem::path mail = dir / "big_00000000.eml";
    testsupport::WriteFile(mail, header + std::string(3 * 1024 * 1024, 'b'));
    EXPECT_EQ(ReadMailHeaderBlock(mail, false, secrets), header);
    // A missing file gives nullopt, not an empty string.
    EXPECT_EQ(ReadMailHeaderBlock(dir / "missing.eml", false, secrets), std::nullopt);
}

TEST_F(PropertyFileTest, ScrambledMailOpensAndItsPlainCopyGoes) {
    const std::string plain = "From: a@example.com\r\nSubject: s\r\n\r\nsecret body\r\n";
    const std::filesystem::path mail = dir / "m_00100000.eml";
    testsupport::WriteFile(mail, secrets.ScrambleText(plain));
    // With the scrambled flag set, the header is cut from the unscrambled text.
    EXPECT_EQ(ReadMailHeaderBlock(mail, true, secrets), "From: a@example.com\r\nSubject: s\r\n\r\n");
    std::filesystem::path copyPath;
    {
        PlainMailCopy copy;
        ASSERT_TRUE(copy.Write(mail, dir.path(), secrets));
        copyPath = copy.path();
        EXPECT_EQ(copyPath.filename(), "Tempc.eml");
        EXPECT_EQ(testsupport::ReadFile(copyPath), plain);
        struct stat st {};
        ASSERT_EQ(::stat(copyPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(std::filesystem::exists(copyPath));
    // A file that ScrambleText did not produce cannot be opened, and Write returns false.
    PlainMailCopy broken;
    testsupport::WriteFile(dir / "bad_00100000.eml", "not sealed");
    EXPECT_FALSE(broken.Write(dir / "bad_00100000.eml", dir.path(), secrets));
}

TEST(PropertyServerTest, DecidesByTheAccountsReceiveFolder) {
    common::AccountTable accounts;
    FolderTable folders;
    accounts[1].identName = "one";
    accounts[3].identName = "three";
    // Two receive folders, for slots 1 and 3: a count would call slot 3 unknown.
    auto addReceive = [&](int entry, int slot, const char* name) {
        ListPane& pane = folders.Entry(entry);
        pane.inUse = true;
        pane.ordinal = entry;
        pane.folderKind = kFolderAccountReceive;
        pane.accountIndex = static_cast<uint8_t>(slot);
        pane.displayName = name;
    };
    addReceive(0, 1, "one");
    addReceive(1, 3, "three");
    testsupport::TempDir dir;
    common::SecretBox secrets{dir.path()};
    const PropertyLookups lookups{accounts, folders, secrets};
    // The folder name after Recv in the mail path decides the text. "three" is found although it
    // is the second receive folder.
    EXPECT_EQ(ReceiveServerText("/d/Mail/Recv/three/m.eml", lookups), "three から受信しました");
    EXPECT_EQ(ReceiveServerText("/d/Mail/Recv/one/m.eml", lookups), "one から受信しました");
    // Slot 0, where an unknown folder falls back, receives nothing.
    EXPECT_EQ(ReceiveServerText("/d/Mail/Recv/other/m.eml", lookups), "受信サーバーは不明です");
}

} // namespace

namespace {

// Entry 4 is the only folder in use, so foldersInUse is 1. Sorting kind 2 counts as sorting by
// server only once serverText names a server.
TEST(PropertyFolderFactsTest, GathersAFoldersSwitchesAndLooksAtItsLocation) {
    testsupport::TempDir dir;
    ListSet lists;
    lists.paths().dataFolder = dir.path();
    lists.paths().mailRoot = dir / "Mail";
    ListPane& folder = lists.folders().Entry(4);
    folder.listId = 21004;
    folder.inUse = true;
    folder.folderKind = kFolderUser;
    folder.folderPath = (dir / "Mail/Recv/box").string();
    folder.settings.sorting.kind = 2; // by the receiving server, which needs a server named
    folder.settings.forwarding.options = 0x1;
    folder.settings.inBulkBackup = true;
    common::AppSettings settings;

    FolderTreeRowRef row;
    row.itemId = 21004;
    FolderRowFacts facts = GatherFolderRowFacts(row, lists, settings);
    EXPECT_FALSE(facts.receiveFolder);
    EXPECT_FALSE(facts.sortingByServer) << "no server named";
    EXPECT_TRUE(facts.forwardingOn);
    EXPECT_TRUE(facts.inBulkBackup);
    EXPECT_EQ(facts.foldersInUse, 1);
    EXPECT_EQ(facts.folderPath, folder.folderPath);
    folder.settings.sorting.serverText = "pop.example";
    EXPECT_TRUE(GatherFolderRowFacts(row, lists, settings).sortingByServer);

    // LookAtLocation reports a missing folder as absent. After the folder is created it reports it
    // as present, and BuildFolderText places that time under the creation-date heading.
    EXPECT_FALSE(LookAtLocation(facts.folderPath).exists);
    std::filesystem::create_directories(facts.folderPath);
    const LocationLook look = LookAtLocation(facts.folderPath);
    EXPECT_TRUE(look.exists);
    EXPECT_EQ(look.createdText.size(), 19u) << look.createdText; // "2026/12/16 10:00:00"
    EXPECT_NE(BuildFolderText(facts, look).find("作成日付\r\n" + look.createdText), std::string::npos);
}

} // namespace

namespace {

TEST(PropertyPagesTest, AnAddressListItemShowsItsDateAccountAndAddresses) {
    testsupport::TempDir dir;
    common::AccountTable accounts;
    FolderTable folders;
    common::SecretBox secrets{dir.path()};
    const PropertyLookups lookups{accounts, folders, secrets};
    testsupport::WriteFile(dir / "g.txt", "12345");
    // The item carries a date, an account and two addresses, each with an address, a name and a
    // place.
    AddressItemFacts group{
        "10:00 01/02/2024", "home", {{"a@example.jp", "A", "To"}, {"b@example.jp", "", "To"}}};
    ItemPropertyInput input;
    input.title = "宛先リスト内のアイテム(グループリスト)";
    input.filePath = (dir / "g.txt").string();
    input.listId = kAddressListId;
    input.addressItem = &group;
    // The size comes from the 5 bytes of g.txt. The attachment field is present but empty. An
    // address-list item has no header, route or other text, so each of those shows its "none"
    // line.
    const ItemPropertyPages pages = BuildItemPropertyPages(input, lookups);
    const std::vector<std::pair<std::string, std::string>> fields = {{"Date:", "10:00 01/02/2024"},
                                                                     {"ﾒｰﾙｻｰﾊﾞｰ", "home"},
                                                                     {"ｻｲｽﾞ", "5 バイト"},
                                                                     {"添付ﾌｧｲﾙ", ""},
                                                                     {"ﾌｧｲﾙ", input.filePath}};
    EXPECT_EQ(pages.fields, fields);
    ASSERT_EQ(pages.addresses.size(), 2u);
    EXPECT_EQ(pages.addresses[1].address, "b@example.jp");
    EXPECT_FALSE(pages.receivedMail);
    EXPECT_EQ(pages.header, "ヘッダー情報はありません");
    EXPECT_EQ(pages.route, "メール経路情報はありません");
    EXPECT_EQ(pages.other, "その他情報はありません");
}

// The send record fills the fields. Date and server get "sent" wording, and X-Priority: 2 shows as
// high. Attachments separated by | show only their file names, joined by ", ". A missing file is 0
// bytes.
TEST(PropertyPagesTest, ASendItemShowsItsRecordAndItsAddressesInOrder) {
    testsupport::TempDir dir;
    common::AccountTable accounts;
    FolderTable folders;
    common::SecretBox secrets{dir.path()};
    const PropertyLookups lookups{accounts, folders, secrets};
    common::SendItemRecord record;
    record.server = "home";
    record.date = "10:00 01/02/2024";
    record.from = "me@example.jp";
    record.to = "a@example.jp, \"B, C\" <b@example.jp>";
    record.bcc = "z@example.jp";
    record.priority = "X-Priority: 2";
    record.attachments = "/x/one.txt|/y/two.pdf";
    ItemPropertyInput input;
    input.filePath = (dir / "missing.txt").string();
    input.listId = kSentListId;
    input.sendItem = &record;
    const ItemPropertyPages pages = BuildItemPropertyPages(input, lookups);
    // Returns "(none)" for an absent label, so a missing field fails its comparison visibly.
    auto field = [&](const std::string& label) {
        for (const auto& [name, value] : pages.fields)
            if (name == label)
                return value;
        return std::string("(none)");
    };
    EXPECT_EQ(field("Date:"), "10:00 01/02/2024 に送信しました");
    EXPECT_EQ(field("ﾒｰﾙｻｰﾊﾞｰ"), "home から送信しました");
    EXPECT_EQ(field("重要度"), "高");
    EXPECT_EQ(field("添付ﾌｧｲﾙ"), "one.txt, two.pdf");
    EXPECT_EQ(field("ｻｲｽﾞ"), "0 バイト");
    std::vector<std::string> places;
    for (const PropertyAddress& row : pages.addresses)
        places.push_back(row.address + " " + row.place);
    // To addresses come first in their written order, and the quoted name with a comma is not
    // split. Bcc follows, and From comes last.
    EXPECT_EQ(places, (std::vector<std::string>{"a@example.jp To", "b@example.jp To", "z@example.jp Bcc",
                                                "me@example.jp From"}));
}

} // namespace
