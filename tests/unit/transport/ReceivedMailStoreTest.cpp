/*
 * Tests the file side of receiving: encoding server ids into file names, reading ids back from
 * names, cutting a RETR reply down to the mail, and writing mails into a folder. Mails are written
 * either whole through StoreReceivedMail or through a ReceivedMailTemp, which is fed with Append,
 * finished with Complete, optionally sealed, and then handed to CommitReceivedMail. DiskWithRoom
 * injects a write function that fails with ENOSPC once a byte budget is spent. Other tests cover
 * name clashes, case twins, removal of leftover temporary files, and moves to sort and junk
 * folders that keep the counter and flag parts of the name.
 */
#include "transport/ReceivedMailStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <string>
#include <vector>

#include "ReceiveTestHost.h"
#include "common/MailItem.h"
#include "common/SecretBox.h"
#include "common/TextUtil.h"
#include "support/TempDir.h"

using namespace transport;
using testsupport::ReadFile;
using testsupport::ReceiveTestHost;
using testsupport::RetrReply;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// Every stored file is expected to start with this line; the tests compare the file with kReceived
// followed by the mail.
constexpr const char* kReceived = "Received: Mon, 5 Jan 2009 10:20:30 +0900\r\n";

struct EncodeCase {
    const char* name;
    std::string uid;
    std::string encoded;
};

// Letters, digits and "-" are kept; every other byte becomes "=" plus two uppercase hex digits.
// This includes "=" itself and "_", which separates the flag field in the file name; for example,
// "." is 0x2E and becomes "=2E".
TEST(EncodeUidForFileName, KeepsLettersDigitsAndHyphenAndEscapesTheRest) {
    const std::vector<EncodeCase> cases = {
        {"plain", "AbC-0129", "AbC-0129"},
        {"dot", "abc.def", "abc=2Edef"},
        {"slash", "a/b", "a=2Fb"},
        {"dot dot", "..", "=2E=2E"},
        {"equals sign", "a=b", "a=3Db"},
        {"underscore of the flag field", "a_b", "a=5Fb"},
        {"backslash and blank", "a\\ b", "a=5C=20b"},
        {"control byte", std::string("a\x01", 2), "a=01"},
        {"utf-8", "\xE3\x81\x82", "=E3=81=82"},
        {"empty", "", ""},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(EncodeUidForFileName(c.uid), c.encoded) << c.name;
}

TEST(EncodeUidForFileName, IdsThatOnceSharedANameStayApart) {
    // Cut at "." and file-safe letters used to give each pair one name.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"abc.def", "abc.xyz"}, {"a/b", "aFb"}, {"a?b", "aEb"}, {"a/b", "a=2Fb"}, {"x.", "x"}};
    // Because "=" is escaped as well, "a/b" gives "a=2Fb" while the literal "a=2Fb" gives
    // "a=3D2Fb".
    for (const auto& [first, second] : pairs)
        EXPECT_NE(EncodeUidForFileName(first), EncodeUidForFileName(second)) << first << " " << second;
}

TEST(EncodeUidForFileName, LongIdsAreCutWithAHashOfTheWholeId) {
    // An id of exactly 200 bytes is still kept whole.
    const std::string exact(200, 'x');
    EXPECT_EQ(EncodeUidForFileName(exact), exact);

    // These 301-byte ids differ only past byte 200. Each is cut to 200 bytes, followed by "=" and
    // 32 characters drawn from the whole id, 233 in all, and only that tail keeps the two apart.
    const std::string a = std::string(300, 'x') + "a";
    const std::string b = std::string(300, 'x') + "b";
    const std::string encodedA = EncodeUidForFileName(a);
    EXPECT_EQ(encodedA.size(), 200u + 1 + 32);
    EXPECT_EQ(encodedA.substr(0, 201), std::string(200, 'x') + "=");
    EXPECT_NE(encodedA, EncodeUidForFileName(b));
    // The whole mail file name fits the 255 bytes of a Linux name.
    EXPECT_LE(encodedA.size() + 2 + std::string("_00000000.eml").size(), 255u);
}

TEST(EncodeUidForFileName, CaseTwinsDifferOnlyInCase) {
    // These encode to "AbC=2E1" and "abc=2E1", which differ as names but match once lowercased;
    // that match is what makes them case twins.
    const std::string upper = EncodeUidForFileName("AbC.1");
    const std::string lower = EncodeUidForFileName("abc.1");
    EXPECT_NE(upper, lower);
    EXPECT_EQ(common::LowerCaseDbcs(upper), common::LowerCaseDbcs(lower));
}

TEST(StoredIdOfFileName, TakesTheNameBeforeTheNumberAndFlags) {
    // A name is the id, two counter characters, "_", eight flag characters and ".eml". For
    // example, "a_b_00000000.eml" gives "a", because "_b" is taken as the counter; an empty id is
    // a valid result, while no result means the name has another form.
    EXPECT_EQ(StoredIdOfFileName("/m/Recv/a/abc00_00000000.eml"), "abc");
    EXPECT_EQ(StoredIdOfFileName("abc=2Edef07_10000000.eml"), "abc=2Edef");
    EXPECT_EQ(StoredIdOfFileName("ab_00000000.eml"), "");
    EXPECT_EQ(StoredIdOfFileName("a_b_00000000.eml"), "a");
    EXPECT_FALSE(StoredIdOfFileName("noflags.eml"));
    EXPECT_FALSE(StoredIdOfFileName("abc00_1.eml"));    // one character after "_"
    EXPECT_FALSE(StoredIdOfFileName("a_00000000.eml")); // no two characters before "_"
}

TEST(RetrMailBytes, DropsTheStatusLineAndTheClosingLineOnly) {
    // Only the status line and the final ".\r\n" are removed; a reply with no line break gives an
    // empty mail.
    EXPECT_EQ(RetrMailBytes("+OK 9 octets\r\nA: b\r\n\r\nbody\r\n.\r\n"), "A: b\r\n\r\nbody\r\n");
    EXPECT_EQ(RetrMailBytes("+OK\r\n.\r\n"), "");
    EXPECT_EQ(RetrMailBytes("+OK"), "");
}

// A disk with `room` bytes left, counted down by every write.
MailWriteFn DiskWithRoom(std::size_t& room) {
    return [&room](int fd, std::string_view bytes) {
        if (bytes.size() > room) {
            errno = ENOSPC;
            return false;
        }
        room -= bytes.size();
        return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    };
}

class StoreTest : public ::testing::Test {
protected:
    StoreTest() { fs::create_directories(folder()); }
    fs::path folder() const { return m_dir / "Recv"; }

    StoredMailFile Store(std::string_view id, std::string_view mail, bool twin = false,
                         const MailWriteFn& write = {}) {
        // The mail is wrapped in a RETR reply, so the store has to strip the status and closing
        // lines and undo dot-stuffing. kReceived is put in front, and the fixture's counter is
        // shared across calls.
        return StoreReceivedMail(folder(), id, kReceived, RetrReply(mail), twin, m_counter, write);
    }

    TempDir m_dir;
    common::SequenceCounter m_counter;
};

TEST_F(StoreTest, StoresTheMailByteForByteWithDotStuffingUndone) {
    std::string big;
    // Every third line starts with a dot, so unstuffing is exercised across many lines and many
    // writes.
    for (int i = 0; i < 5000; ++i)
        big += (i % 3 == 0 ? ".line " : "line .") + std::to_string(i) + "\r\n";
    const std::vector<std::pair<const char*, std::string>> mails = {
        {"dots at line starts", "Subject: dots\r\n\r\n.one\r\n..two\r\n.\r\nmid.dle\r\n"},
        {"empty body", "Subject: x\r\n\r\n"},
        {"a dot inside a line only", "Subject: x\r\n\r\na.b\r\n"},
        {"larger than one write", "Subject: big\r\n\r\n" + big},
    };
    int n = 0;
    for (const auto& [name, mail] : mails) {
        const std::string id = "id" + std::to_string(n++);
        StoredMailFile stored = Store(id, mail);
        ASSERT_TRUE(stored.stored) << name << stored.error;
        // A fresh name takes counter 00 and an all-zero flag field.
        EXPECT_EQ(stored.path, folder() / (id + "00_00000000.eml")) << name;
        const std::string bytes = ReadFile(stored.path);
        EXPECT_EQ(bytes, kReceived + mail) << name;
        EXPECT_EQ(stored.size, bytes.size()) << name;
    }
}

TEST_F(StoreTest, NeverReplacesAnExistingFile) {
    WriteFile(folder() / "abc00_00000000.eml", "older mail");
    StoredMailFile stored = Store("abc", "Subject: new\r\n\r\n");
    ASSERT_TRUE(stored.stored);
    // The existing name pushes the new mail to counter 01, and the older file is left as it was.
    EXPECT_EQ(stored.path.filename(), "abc01_00000000.eml");
    EXPECT_EQ(ReadFile(folder() / "abc00_00000000.eml"), "older mail");
}

TEST_F(StoreTest, ACaseTwinTakesTheNextCounterInHex) {
    // With the counter at 0x0f, a twin takes the next value, 0x10, writes it into the name as
    // "10", and leaves the counter there.
    m_counter.Set(0x0f);
    StoredMailFile stored = Store("abc", "Subject: twin\r\n\r\n", true);
    ASSERT_TRUE(stored.stored);
    EXPECT_EQ(stored.path.filename(), "abc10_00000000.eml");
    EXPECT_EQ(m_counter.Value(), 0x10);
}

TEST_F(StoreTest, IdsWithPathCharactersStayInsideTheFolder) {
    // The ids are encoded first, as a run would do, so "/" and "." become escapes and each name
    // stays a single plain file name.
    for (const char* uid : {"../../escape", "a/b", "..", "."}) {
        StoredMailFile stored = Store(EncodeUidForFileName(uid), "Subject: x\r\n\r\n");
        ASSERT_TRUE(stored.stored) << uid;
        EXPECT_EQ(stored.path.parent_path(), folder()) << uid;
    }
    EXPECT_EQ(ReceiveTestHost::FilesIn(folder()).size(), 4u);
    // No file landed beside the receive folder.
    EXPECT_EQ(ReceiveTestHost::FilesIn(m_dir.path()).size(), 0u);
}

TEST_F(StoreTest, AFailedWriteLeavesNothingBehind) {
    // A disk that fills up after 100 bytes.
    std::size_t room = 100;
    const MailWriteFn fullDisk = DiskWithRoom(room);
    StoredMailFile stored =
        Store("abc", "Subject: x\r\n\r\n" + std::string(500, 'x') + "\r\n", false, fullDisk);
    EXPECT_FALSE(stored.stored);
    EXPECT_FALSE(stored.error.empty());
    EXPECT_TRUE(ReceiveTestHost::FilesIn(folder()).empty());
}

TEST_F(StoreTest, AMailHandedInPiecesGoesToItsFileAsItGrows) {
    std::string mail = "Subject: big\r\n\r\n";
    // The mail grows past three times kHeldBytes, so the temporary file has to spill to disk while
    // it is still being appended.
    while (mail.size() < 3 * ReceivedMailTemp::kHeldBytes)
        mail += "a line of the big mail\r\n";
    // The disk holds a little more than one mail: the second one fails part-way.
    std::size_t room = mail.size() + 1000;
    std::size_t filledBeforeComplete = 0;
    const MailWriteFn write = DiskWithRoom(room);
    {
        ReceivedMailTemp temp(folder(), write);
        // The mail is fed in 9000-byte pieces, as a reply arrives.
        for (std::size_t at = 0; at < mail.size(); at += 9000)
            temp.Append(std::string_view(mail).substr(at, 9000));
        // Room only goes down on writes, so this is how many bytes reached the disk before
        // Complete.
        filledBeforeComplete = mail.size() + 1000 - room;
        temp.Complete();
        ASSERT_TRUE(temp.written()) << temp.error();
        EXPECT_EQ(temp.size(), mail.size());
        EXPECT_TRUE(temp.bytes() == mail);
        const StoredMailFile stored = CommitReceivedMail(temp, folder(), "big", false, m_counter);
        ASSERT_TRUE(stored.stored) << stored.error;
        EXPECT_TRUE(ReadFile(stored.path) == mail);
        EXPECT_EQ(stored.size, mail.size());
    }
    // Most of the mail was on disk before its end came.
    EXPECT_GT(filledBeforeComplete, 2 * ReceivedMailTemp::kHeldBytes);

    // The budget left after the first mail is far smaller than a second copy, so its writes hit
    // ENOSPC part-way.
    ReceivedMailTemp failing(folder(), write);
    for (std::size_t at = 0; at < mail.size(); at += 9000)
        failing.Append(std::string_view(mail).substr(at, 9000));
    failing.Complete();
    EXPECT_FALSE(failing.written());
    // The errno set by the write function shows up in the error text.
    EXPECT_NE(failing.error().find(std::strerror(ENOSPC)), std::string::npos) << failing.error();
    // A temporary file that was not written in full is never committed.
    EXPECT_FALSE(CommitReceivedMail(failing, folder(), "second", false, m_counter).stored);
}

TEST_F(StoreTest, AMissingFolderIsAnError) {
    StoredMailFile stored =
        StoreReceivedMail(m_dir / "missing", "abc", kReceived, RetrReply("x\r\n"), false, m_counter);
    EXPECT_FALSE(stored.stored);
    EXPECT_FALSE(stored.error.empty());
}

TEST_F(StoreTest, LeftoverTemporaryFilesAreRemoved) {
    // Only ".rcv-" names ending in ".tmp" are removed; other ".rcv-" files and mail files stay. In
    // the sorted listing, "." comes before "a".
    WriteFile(folder() / ".rcv-AbC123.tmp", "half a mail");
    WriteFile(folder() / ".rcv-notes.txt", "kept");
    WriteFile(folder() / "abc00_00000000.eml", "kept");
    RemoveLeftoverReceiveFiles(folder());
    EXPECT_EQ(ReceiveTestHost::FilesIn(folder()),
              (std::vector<std::string>{".rcv-notes.txt", "abc00_00000000.eml"}));
}

TEST_F(StoreTest, SortAndJunkMovesNameTheMailAfterItsId) {
    const fs::path sorted = m_dir / "Sorted";
    const fs::path junk = m_dir / "Spam";
    fs::create_directories(sorted);
    fs::create_directories(junk);
    WriteFile(sorted / "abc00_00000000.eml", "taken");
    WriteFile(junk / "abc06_00000000.eml", "same junk mail fetched before");

    StoredMailFile first = Store("abc", "one\r\n");
    // The sort folder already holds abc00, so the moved mail takes counter 01.
    EXPECT_EQ(MoveToSortFolder(first.path, sorted, "abc"), sorted / "abc01_00000000.eml");
    StoredMailFile second = Store("abc", "two\r\n");
    // The junk move uses the counter it is given, 6, and replaces the earlier file of that name,
    // as the following read of "two" shows.
    EXPECT_EQ(MoveToJunkFolder(second.path, junk, "abc", 6), junk / "abc06_00000000.eml");
    EXPECT_EQ(ReadFile(junk / "abc06_00000000.eml"), std::string(kReceived) + "two\r\n");
    // A source that does not exist gives no path.
    EXPECT_FALSE(MoveToSortFolder(m_dir / "gone.eml", sorted, "abc"));
}

TEST_F(StoreTest, ASealedMailIsNamedSealedAndKeepsItThroughMoves) {
    const common::SecretBox box(m_dir.path());
    std::string big = "Subject: big\r\n\r\n";
    // This mail grows past twice kHeldBytes, so it goes the spilled-to-disk way, while the small
    // one does not.
    while (big.size() < 2 * ReceivedMailTemp::kHeldBytes)
        big += "a line of the big mail\r\n";
    const fs::path sorted = m_dir / "Sorted";
    const fs::path junk = m_dir / "Spam";
    fs::create_directories(sorted);
    fs::create_directories(junk);
    const std::vector<std::pair<const char*, std::string>> mails = {{"small", "Subject: s\r\n\r\nbody\r\n"},
                                                                    {"streamed", big}};
    int n = 0;
    for (const auto& [name, mail] : mails) {
        const std::string id = "id" + std::to_string(n++);
        ReceivedMailTemp temp(folder());
        temp.Append(mail);
        temp.Complete();
        ASSERT_TRUE(temp.Seal(box)) << name;
        const StoredMailFile stored =
            CommitReceivedMail(temp, folder(), id, false, m_counter, true, common::kMailFlagScrambled);
        ASSERT_TRUE(stored.stored) << name << stored.error;
        EXPECT_EQ(stored.path.filename(), id + "00_00100000.eml") << name;
        const std::string bytes = ReadFile(stored.path);
        EXPECT_EQ(stored.size, bytes.size()) << name;
        // The file holds sealed bytes, yet they unscramble back to the exact mail.
        EXPECT_TRUE(box.UnscrambleText(bytes) == mail) << name;
        // Sorting and junk moves keep the sealed digit.
        const std::optional<fs::path> moved =
            n == 1 ? MoveToSortFolder(stored.path, sorted, id) : MoveToJunkFolder(stored.path, junk, id, 2);
        ASSERT_TRUE(moved) << name;
        EXPECT_EQ(moved->filename(), id + (n == 1 ? "00" : "02") + "_00100000.eml") << name;
    }
}

} // namespace
