// Reading ".dbx" message files: the listed messages and their rows' headers, message texts across
// blocks, and every kind of lie a damaged or hostile file can tell ending in a DbxException, not
// in a loop, a crash or a read outside the file.

#include <gtest/gtest.h>

#include <random>

#include "common/MailItem.h"
#include "settings/DbxException.h"
#include "settings/DbxFileHeader.h"
#include "settings/DbxIndexReader.h"
#include "settings/DbxIndexedInfo.h"
#include "settings/DbxMappedFile.h"
#include "settings/DbxMessageList.h"
#include "settings/DbxMessageText.h"
#include "store/MailRowBuilder.h"
#include "support/DbxWriter.h"
#include "support/TempDir.h"

using settings::DbxException;
using testsupport::DbxImage;
using testsupport::DbxTestMessage;
using testsupport::MakeMessageDbx;

namespace {

// Overwrites the four bytes at offset at with the little-endian bytes of value, so a lie can
// change one pointer, length or count in place while the file keeps its size (when at + 4 lies
// inside it).
void Patch32(std::string& bytes, uint32_t at, uint32_t value) {
    bytes.replace(at, 4, testsupport::LittleEndian(value, 4));
}

// Everything the program reads of a message file: its list and each listed message's text.
void ReadWhole(std::string_view file) {
    // The listing is read first and the texts only for what it lists, so a lie in the index stops
    // the read before any text is touched; any DbxException from either step reaches ErrorOf.
    const settings::DbxMessageListing listing = settings::ReadDbxMessageList(file);
    settings::DbxReader reader(file);
    for (const settings::DbxListedMessage& message : listing.messages)
        settings::DbxMessageText text(reader, message.textOffset);
}

// The error text a read raises; "" when it raises none.
template <typename Read> std::string ErrorOf(Read read) {
    // Only DbxException is caught: any other exception or crash still fails the test, which is how
    // the lie tests tell a refusal from a fault.
    try {
        read();
    } catch (const DbxException& e) {
        return e.what();
    }
    return "";
}

// One message's file, with where its parts lie.
struct OneMessage {
    // The parts are appended in dependency order: the text first, then the record that points at
    // the text's offset, then the index root holding the record, and SetIndex records that root
    // with a count of one; the saved offsets let each lie patch a field relative to its part.
    explicit OneMessage(const DbxTestMessage& message = {}) {
        DbxImage image(false);
        text = image.AppendText(message.text, message.blockSize);
        record = image.AppendObject(testsupport::MessageFields(1, message, text));
        root = image.AppendIndex({record});
        image.SetIndex(root, 1);
        bytes = image.Finish();
    }
    // The finished file; the three offsets below point into it.
    std::string bytes;
    uint32_t text = 0;
    uint32_t record = 0;
    uint32_t root = 0;
};

// Message 2 is read but not present and is skipped, so listing indices 0 to 3 are messages 0, 1, 3
// and 4; message 3's sent time gives no date while one tick less (message 4) still gives one.
TEST(DbxMessageListTest, ListsPresentMessagesWithTheirRowTexts) {
    std::vector<DbxTestMessage> messages(5);
    messages[0].subject = "\x93\xfa\x96\x7b\x8c\xea"; // "日本語" in CP932
    messages[0].senderName = "\x8e\x52\x93\x63";      // "山田"
    messages[0].priority = 1;
    messages[1].flags = 0x01; // present, unread
    messages[1].priority = 5;
    messages[2].flags = 0x80; // read but not present: not listed
    messages[3].sent = uint64_t{0x4000000} << 32;
    messages[4].sent = (uint64_t{0x4000000} << 32) - 1;
    const std::string file = MakeMessageDbx(messages);

    const settings::DbxMessageListing listing = settings::ReadDbxMessageList(file);
    ASSERT_EQ(listing.messages.size(), 4u);
    const common::CMailHeader first = settings::MakeDbxMailHeader(listing.messages[0]);
    EXPECT_EQ(first.subject, "日本語");
    EXPECT_EQ(first.fromName, "山田");
    EXPECT_EQ(first.fromAddress, "taro@example.jp");
    EXPECT_EQ(first.toLine, "To: Hanako");
    // Message 0 keeps the default flags, which read as read, and priority 1 adds the high-priority
    // flag; priority 5 below gives low priority.
    EXPECT_EQ(first.flags, common::kMailFlagRead | common::kHeaderHighPriority);
    EXPECT_EQ(first.date, store::FormatDeletedTime(1704164645));
    EXPECT_EQ(first.receivedDate, store::FormatDeletedTime(1704164706));
    EXPECT_EQ(first.filePath, std::to_string(listing.messages[0].textOffset));

    EXPECT_EQ(settings::MakeDbxMailHeader(listing.messages[1]).flags, common::kHeaderLowPriority);
    const common::CMailHeader noDate = settings::MakeDbxMailHeader(listing.messages[2]);
    EXPECT_EQ(noDate.date, "");
    EXPECT_EQ(noDate.receivedDate, "");
    EXPECT_NE(settings::MakeDbxMailHeader(listing.messages[3]).date, "") << "the last time that is a date";
}

// FILETIME counts 100-nanosecond ticks from 1601, so tick 0 is 11,644,473,600 seconds before 1970,
// and adding 9,999,999 ticks, just under one second, still yields the same second: the conversion
// truncates.
TEST(DbxMessageListTest, FileTimesConvertExactly) {
    EXPECT_EQ(settings::FileTimeToUnixTime(testsupport::FileTimeOf(0)), 0);
    EXPECT_EQ(settings::FileTimeToUnixTime(testsupport::FileTimeOf(1704164645) + 9'999'999), 1704164645);
    EXPECT_EQ(settings::FileTimeToUnixTime(0), -11'644'473'600);
    EXPECT_EQ(settings::FormatDbxTime(testsupport::FileTimeOf(1704164645)),
              store::FormatDeletedTime(1704164645));
}

// Checking every 331st message and the last one checks that the walk down the nodes keeps the
// index order, not only the count.
TEST(DbxMessageListTest, ManyMessagesKeepTheIndexOrderAcrossNodes) {
    // 3000 values need three levels of nodes.
    std::vector<DbxTestMessage> messages(3000);
    for (std::size_t n = 0; n < messages.size(); ++n)
        messages[n].subject = "m" + std::to_string(n);
    const settings::DbxMessageListing listing = settings::ReadDbxMessageList(MakeMessageDbx(messages));
    ASSERT_EQ(listing.messages.size(), messages.size());
    for (std::size_t n = 0; n < messages.size(); n += 331)
        EXPECT_EQ(listing.messages[n].subject, messages[n].subject);
    EXPECT_EQ(listing.messages.back().subject, "m2999");
}

// The first file holds two messages but no index and the second holds none: both list nothing
// rather than failing.
TEST(DbxMessageListTest, AnEmptyIndexListsNothing) {
    const std::vector<DbxTestMessage> messages(2);
    EXPECT_TRUE(settings::ReadDbxMessageList(MakeMessageDbx(messages, true)).messages.empty());
    EXPECT_TRUE(settings::ReadDbxMessageList(MakeMessageDbx({})).messages.empty());
}

// The callback is called before each record with the number done so far; it returns false at done
// == 3, so the calls see 0, 1, 2 and 3, three messages are kept and the listing is marked stopped.
TEST(DbxMessageListTest, ProgressSeesEachRecordAndCanStop) {
    const std::string file = MakeMessageDbx(std::vector<DbxTestMessage>(10));
    std::vector<std::size_t> seen;
    const settings::DbxMessageListing listing =
        settings::ReadDbxMessageList(file, [&](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, 10u);
            seen.push_back(done);
            return done < 3;
        });
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(listing.messages.size(), 3u);
    EXPECT_TRUE(listing.stopped);
}

// With 37-byte blocks the text spans many blocks, so equality shows they are joined in chain order
// with no block header bytes left in.
TEST(DbxMessageTextTest, BlocksJoinInChainOrder) {
    DbxTestMessage message;
    message.text = "Subject: long\r\n\r\n";
    for (int line = 0; line < 40; ++line)
        message.text += "line " + std::to_string(line) + "\r\n";
    message.blockSize = 37;
    const OneMessage file(message);
    settings::DbxReader reader(file.bytes);
    const settings::DbxMessageText text(reader, file.text);
    EXPECT_EQ(text.Text(), message.text);
    EXPECT_EQ(text.Length(), message.text.size());
}

TEST(DbxMessageTextTest, AWrongSecondMarkerIsRefused) {
    DbxImage image(false);
    const uint32_t first = image.AppendText(std::string(300, 'x'), 100, 1);
    const std::string bytes = image.Finish();
    settings::DbxReader reader(bytes);
    // The third argument to AppendText damages one block of the chain, and following the chain
    // must hit it and refuse.
    EXPECT_EQ(ErrorOf([&] { settings::DbxMessageText(reader, first); }), "Wrong object marker !");
}

// The header and blank line take 14 bytes, "ab" ends at 16 and the NUL sits at 16, so the stored
// text is 19 bytes long while the mail file stops before the NUL.
TEST(DbxMessageTextTest, AMailFileIsTheTextUpToItsFirstNul) {
    DbxTestMessage message;
    message.text = std::string("Subject: a\r\n\r\nab\0cd", 19);
    const OneMessage file(message);
    settings::DbxReader reader(file.bytes);
    EXPECT_EQ(settings::DbxMessageText(reader, file.text).Length(), 19u);
    EXPECT_EQ(settings::TakeOutDbxMessage(file.bytes, file.text), "Subject: a\r\n\r\nab");
    const std::string withoutIndex = MakeMessageDbx({message}, true);
    // Without an index the take-out refuses the file before it reads the text at the given offset.
    EXPECT_EQ(ErrorOf([&] { settings::TakeOutDbxMessage(withoutIndex, file.text); }),
              "No messages in the file !");
}

// One way to damage the one-message file: a name for the test, the byte patch, and the exact error
// text the whole read must then raise.
struct Lie {
    const char* name;
    void (*mutate)(OneMessage& file);
    const char* error;
};

// Each lie patches one field of the text block, the record, the index root or the file header,
// chosen so that one check fails with its own message; a block chain that points back at itself is
// stopped by the text outgrowing its length or, when the block adds no bytes, by the cap on chain
// length.
const Lie kLies[] = {
    {"ChainPointsToItself", [](OneMessage& f) { Patch32(f.bytes, f.text + 12, f.text); },
     "Wrong text length !"},
    {"EmptyBlockPointsToItself",
     [](OneMessage& f) {
         // A zero block length makes each pass add nothing, so only the chain-length cap can stop
         // the loop.
         Patch32(f.bytes, f.text + 8, 0);
         Patch32(f.bytes, f.text + 12, f.text);
     },
     "Block chain too long !"},
    {"NextBlockOutsideTheFile", [](OneMessage& f) { Patch32(f.bytes, f.text + 12, 0xFFFFFF00); },
     "Error reading from input stream !"},
    {"BlockLengthOutsideTheFile", [](OneMessage& f) { Patch32(f.bytes, f.text + 8, 0xFFFFFFF0); },
     "Error reading from input stream !"},
    {"BlockWithoutText", [](OneMessage& f) { Patch32(f.bytes, f.text + 8, 0); }, "No text found !"},
    {"BlockMarker", [](OneMessage& f) { Patch32(f.bytes, f.text, f.text + 16); }, "Wrong object marker !"},
    {"NodeIsItsOwnChild",
     [](OneMessage& f) {
         // The root names itself as its child, so only the check for nodes already visited ends
         // the walk.
         Patch32(f.bytes, f.root + 8, f.root);
         Patch32(f.bytes, f.root + 20, 0);
     },
     "Index node met twice !"},
    {"CountBeyondTheFile", [](OneMessage& f) { Patch32(f.bytes, 0xC4, 0xFFFFFFFF); },
     "To many values to read !"},
    {"CountAboveTheValues", [](OneMessage& f) { Patch32(f.bytes, 0xC4, 2); },
     "Wrong number of values found!"},
    {"RootOutsideTheFile", [](OneMessage& f) { Patch32(f.bytes, 0xE4, 0xFFFFFF00); },
     "Error reading node from input stream !"},
    {"FiftyTwoEntries", [](OneMessage& f) { f.bytes[f.root + 17] = 52; }, "Wrong value for entries !"},
    {"WrongParent", [](OneMessage& f) { Patch32(f.bytes, f.root + 12, 8); }, "Wrong parent !"},
    {"RecordOutsideTheFile", [](OneMessage& f) { Patch32(f.bytes, f.root + 24, 0xFFFFFFF0); },
     "Object leaves the file !"},
    {"RecordMarker", [](OneMessage& f) { Patch32(f.bytes, f.record, f.record + 4); },
     "Wrong object marker !"},
    {"BodyLengthWraps", [](OneMessage& f) { Patch32(f.bytes, f.record + 4, 0xFFFFFFFF); },
     "Object leaves the file !"},
    {"FieldTableBeyondTheBody", [](OneMessage& f) { f.bytes[f.record + 10] = static_cast<char>(255); },
     "Field table leaves the object !"},
    // The third field (the sent time) lies in the data area.
    {"FieldOffsetBeyondTheData", [](OneMessage& f) { Patch32(f.bytes, f.record + 12 + 8, 0xFFFF0002); },
     "Wrong field offset !"},
    {"FieldId127", [](OneMessage& f) { f.bytes[f.record + 12] = static_cast<char>(0xFF); }, "Index to big !"},
    {"HeaderCut", [](OneMessage& f) { f.bytes.resize(9000); }, "File too short for its header !"},
};

class DbxLieTest : public ::testing::TestWithParam<Lie> {};

// The unpatched file must read cleanly first, so the error seen afterwards comes from the patch
// alone.
TEST_P(DbxLieTest, IsRefused) {
    OneMessage file;
    ASSERT_EQ(ErrorOf([&] { ReadWhole(file.bytes); }), "");
    GetParam().mutate(file);
    EXPECT_EQ(ErrorOf([&] { ReadWhole(file.bytes); }), GetParam().error);
}

// Tests are named after each lie, so every lie name must stay a valid test identifier and unique.
INSTANTIATE_TEST_SUITE_P(Lies, DbxLieTest, ::testing::ValuesIn(kLies),
                         [](const ::testing::TestParamInfo<Lie>& info) { return info.param.name; });

// With 200 messages the root has a child node; its offset is read from the root at +8.
TEST(DbxIndexTest, AChildNamingAnAncestorIsRefused) {
    std::string file = MakeMessageDbx(std::vector<DbxTestMessage>(200));
    settings::DbxReader reader(file);
    const uint32_t root = settings::ReadMessageIndexLocation(reader).root;
    const uint32_t child =
        settings::LoadLittle32(reinterpret_cast<const unsigned char*>(file.data()) + root + 8);
    ASSERT_NE(child, 0u);
    // Pointing the child's first entry back at the root with a count of one makes a cycle two
    // nodes long, which the visited check must catch as it does a node that is its own child.
    Patch32(file, child + 24 + 4, root); // the child's first entry's subtree is the root again
    Patch32(file, child + 24 + 8, 1);
    EXPECT_EQ(ErrorOf([&] { ReadWhole(file); }), "Index node met twice !");
}

// Each node's marker is its own offset, its parent is set at +12 and its only child at +8 with a
// count of one, and the deepest node holds one entry; constructing the reader alone must refuse
// the depth before any value is read.
TEST(DbxIndexTest, ATreeDeeperThanAnyRealOneIsRefused) {
    // A chain of nodes, each the only child of the one before, the last holding one value.
    DbxImage image(false);
    const int depth = settings::DbxIndexReader::kMaxDepth + 1;
    std::vector<uint32_t> nodes;
    for (int level = 0; level < depth; ++level)
        nodes.push_back(image.Reserve(DbxImage::kNodeSize));
    for (int level = 0; level < depth; ++level) {
        const uint32_t at = nodes[level];
        image.Put32(at, at);
        image.Put32(at + 12, level == 0 ? 0 : nodes[level - 1]);
        if (level + 1 < depth) {
            image.Put32(at + 8, nodes[level + 1]);
            image.Put32(at + 20, 1);
        } else {
            image.Put8(at + 17, 1);
            image.Put32(at + 24, at);
        }
    }
    image.SetIndex(nodes[0], 1);
    const std::string file = image.Finish();
    settings::DbxReader reader(file);
    EXPECT_EQ(ErrorOf([&] { settings::DbxIndexReader(reader, nodes[0], 1); }), "Index too deep !");
}

// Field 3 holds eight bytes: Integer returns its low four, 0x05060708, while Time returns all
// eight; field 2, two bytes long, is read as 0x0201. FieldName and FieldTypeOf look up the index
// alone, so field 2 is typed kTime whatever this record stores there.
TEST(DbxIndexedInfoTest, FieldsReadByTheirKind) {
    DbxImage image(false);
    const uint32_t at = image.AppendObject({testsupport::IntegerField(1, 0x123456),
                                            {2, std::string("\x01\x02", 2), false},
                                            testsupport::TimeField(3, 0x0102030405060708),
                                            testsupport::TextField(5, "subject"),
                                            {6, "no end", false}});
    const std::string file = image.Finish();
    const settings::DbxMessageInfo info(file, at);
    EXPECT_EQ(info.EntryCount(), 5);
    EXPECT_EQ(info.Integer(1), 0x123456u);
    EXPECT_EQ(info.Integer(2), 0x0201u) << "a short value is read at its own length";
    EXPECT_EQ(info.Integer(3), 0x05060708u);
    EXPECT_EQ(info.Time(3), 0x0102030405060708u);
    EXPECT_EQ(info.Text(5), "subject");
    // "subject" is seven bytes plus the NUL, so the value is eight while Text returns seven.
    EXPECT_EQ(info.Value(5).size(), 8u) << "the NUL belongs to the value";
    EXPECT_FALSE(info.Has(7));
    EXPECT_EQ(info.Integer(7), 0u);
    EXPECT_EQ(info.Text(7), "");
    EXPECT_EQ(ErrorOf([&] { (void)info.Text(6); }), "Text without its end !");
    EXPECT_EQ(ErrorOf([&] { (void)info.Value(127); }), "Index to big !");
    EXPECT_STREQ(info.FieldName(2), "time message created/send");
    EXPECT_EQ(info.FieldTypeOf(2), settings::DbxIndexedInfo::kTime);
    EXPECT_EQ(info.FieldName(40), nullptr);
    EXPECT_EQ(ErrorOf([&] { (void)info.FieldTypeOf(127); }), "Wrong index !");
}

// Cut anywhere, a file loses part of its index: the reader says so.
TEST(DbxDamageTest, TruncatedFilesAreRefused) {
    std::vector<DbxTestMessage> messages(60);
    messages[7].blockSize = 50;
    messages[7].text += std::string(400, 'z');
    const std::string file = MakeMessageDbx(messages);
    for (std::size_t size = 0; size < file.size(); size += 37)
        EXPECT_NE(ErrorOf([&] { ReadWhole(std::string_view(file).substr(0, size)); }), "") << size;
}

// Any change of bytes is read or refused, never followed outside the file (AddressSanitizer
// watches each read) or into an endless walk.
TEST(DbxDamageTest, MutatedFilesAreReadOrRefused) {
    std::vector<DbxTestMessage> messages(60);
    messages[3].blockSize = 20;
    const std::string original = MakeMessageDbx(messages);
    std::mt19937 random(4711);
    std::uniform_int_distribution<std::size_t> place(0x24BC - 0x100, original.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    int refused = 0;
    for (int round = 0; round < 1000; ++round) {
        std::string file = original;
        for (int change = 0; change < 1 + round % 4; ++change)
            file[place(random)] = static_cast<char>(byte(random));
        if (!ErrorOf([&] { ReadWhole(file); }).empty())
            ++refused;
    }
    // Most changed files may still read; at least one refusal shows the changes reach checked
    // fields, while sanitizers and a finished loop show no round went outside the file or never
    // ended.
    EXPECT_GT(refused, 0);
}

// Only a non-empty regular file is opened: an empty file, a missing one and a directory all leave
// the map closed.
TEST(DbxMappedFileTest, MapsOnlyNonEmptyRegularFiles) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "a.dbx", "abc");
    testsupport::WriteFile(dir / "empty.dbx", "");
    const settings::DbxMappedFile file(dir / "a.dbx");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Bytes(), "abc");
    EXPECT_FALSE(settings::DbxMappedFile(dir / "empty.dbx").IsOpen());
    EXPECT_FALSE(settings::DbxMappedFile(dir / "missing.dbx").IsOpen());
    EXPECT_FALSE(settings::DbxMappedFile(dir.path()).IsOpen());
}

} // namespace
