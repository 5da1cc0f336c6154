/*
 * Tests the mail-file naming helpers and the mail-text helpers. MakeMailFileName turns a subject,
 * an optional prefix and an extension into one plain entry inside the folder, numbering names that
 * are taken and cutting to byte limits. BuildMailFileName appends an underscore, eight flag digits
 * and ".eml" to a base; DecodeMailFileNameFlags and SetMailFileNameFlags read and rewrite those
 * digits, and ResolveMailFileName finds a mail whose digits changed. The remaining tests cover
 * address byte classes, ExtractMailAddress with its top-level-domain table, and
 * ConvertDroppedTextToMail, which turns labelled Japanese text into a mail with CR-LF lines.
 */
#include "common/MailItem.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/MailRecords.h"
#include "common/ShiftJis.h"
#include "common/TextUtil.h"
#include "platform/Codepage.h"
#include "support/TempDir.h"

using namespace common;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// Steps one character at a time with Utf8CharLengthAt, whose 0 marks a byte that starts no
// complete sequence; an empty string counts as valid.
bool IsValidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        size_t length = Utf8CharLengthAt(text, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

std::string Repeat(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

} // namespace

// ---- MakeMailFileName ------------------------------------------------------------------------

TEST(MakeMailFileName, TitlesWithoutFolder) {
    struct Row {
        const char* why;
        std::string subject, extension, prefix, expected;
    };
    // Each forbidden, control or invalid unit becomes "_": the two-byte C1 control gives one,
    // while CR-LF and the cut sequence "\xE3\x81" give two each. The extension gets exactly one
    // dot, and an empty subject gets a fixed placeholder title. A leading dot or dash changes only
    // the first character, so ".." becomes "_." and "../x" becomes "_._x". The prefix is cleaned
    // the same way.
    const std::vector<Row> rows = {
        {"separators", "a/b:c", "eml", "", "a_b_c.eml"},
        {"dot kept", "x", ".txt", "", "x.txt"},
        {"empty subject", "", ".eml", "", "件名なし.eml"},
        {"every forbidden character", "\"*/:<>?\\|", ".eml", "", "_________.eml"},
        {"controls and DEL", "a\tb\r\nc\x7fz\x01", ".eml", "", "a_b__c_z_.eml"},
        {"C1 control", "a\xC2\x85z", ".eml", "", "a_z.eml"},
        {"invalid UTF-8 byte", "a\xFFz\xE3\x81", ".eml", "", "a_z__.eml"},
        {"Japanese kept whole", "件名：テスト", ".eml", "", "件名：テスト.eml"},
        {"prefix", "s", ".eml", "20240101_", "20240101_s.eml"},
        {"no extension", "s", "", "", "s"},
        {"leading dot", ".bashrc", "", "", "_bashrc"},
        {"leading dash", "-rf", ".eml", "", "_rf.eml"},
        {"dot alone", ".", "", "", "_"},
        {"dot dot", "..", "", "", "_."},
        {"climbing", "../x", ".eml", "", "_._x.eml"},
        {"hostile prefix", "s", ".eml", "../", "_._s.eml"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MakeMailFileName(row.subject, {}, row.extension, row.prefix), row.expected) << row.why;
}

// While the plain name exists, a number counting up from 0 goes between the title and the
// extension: a_b_c.txt, then a_b_c0.txt, then a_b_c1.txt.
TEST(MakeMailFileName, NumbersATakenNameFromZero) {
    TempDir dir;
    std::string first = MakeMailFileName("a/b:c", dir.path(), "txt", "");
    EXPECT_EQ(first, (dir / "a_b_c.txt").string());
    WriteFile(first, "1");
    std::string second = MakeMailFileName("a/b:c", dir.path(), "txt", "");
    EXPECT_EQ(second, (dir / "a_b_c0.txt").string());
    WriteFile(second, "2");
    EXPECT_EQ(MakeMailFileName("a/b:c", dir.path(), "txt", ""), (dir / "a_b_c1.txt").string());
    // A folder or a dangling link takes a name as well.
    fs::create_directory(dir / "d.txt");
    // The link points at nothing, so a check that followed it would call d0.txt free; because both
    // d.txt and d0.txt count as taken, the result is d1.txt.
    fs::create_symlink(dir / "missing", dir / "d0.txt");
    EXPECT_EQ(MakeMailFileName("d", dir.path(), "txt", ""), (dir / "d1.txt").string());
    // Without a folder nothing is looked up or numbered.
    EXPECT_EQ(MakeMailFileName("a/b:c", {}, "txt", ""), "a_b_c.txt");
}

TEST(MakeMailFileName, CutsToTheByteLimitsBetweenCharacters) {
    const fs::path folder = "/f";
    // Path limit 254 Shift-JIS bytes: "/f" + "/" + title + ".eml".
    std::string longAscii = MakeMailFileName(Repeat("a", 400), folder, ".eml", "");
    // With a folder the whole path is returned and measured: "/f/" takes 3 bytes and ".eml" takes
    // 4, which leaves 247 for the title, so 400 letters are cut to 247.
    EXPECT_EQ(SjisByteCount(longAscii), 254u);

    // The title's own maximum, never splitting a two-byte character.
    EXPECT_EQ(MakeMailFileName("あいうえお", {}, ".eml", "", 5), "あい.eml");
    // The last argument caps the title alone at 5 Shift-JIS bytes. Each hiragana counts 2, so "あい"
    // (4 bytes) fits but a third character (6 bytes) does not, and "aあい" fills exactly 1 + 2 + 2 =
    // 5.
    EXPECT_EQ(MakeMailFileName("aあいうえお", {}, ".eml", "", 5), "aあい.eml");
    // Half-width katakana counts one byte.
    EXPECT_EQ(MakeMailFileName("ｱｲｳｴｵｶ", {}, ".eml", "", 5), "ｱｲｳｴｵ.eml");
}

// Traversal, option-like, control, over-long and invalid-UTF-8 subjects must each give one
// non-empty, non-dot name directly in dir. That name has no "/", no leading "." or "-", at most
// 255 bytes, valid UTF-8 and no byte below 0x20, and it can be created.
TEST(MakeMailFileName, HostileSubjectsStayPlainNamesInsideTheFolder) {
    TempDir dir;
    const std::vector<std::string> subjects = {
        "../x",
        "a/b",
        "../../../../etc/passwd",
        "/",
        "//",
        ".",
        "..",
        "...",
        "-rf",
        "--help",
        "a\x01\x02\x1fz",
        "\n",
        "\r\n.",
        "x\\..\\y",
        Repeat("漢", 100),
        Repeat("漢字", 150),
        Repeat("\xFF", 300),
        "",
    };
    for (const std::string& subject : subjects) {
        // Round 0 writes its file, so round 1 with the same subject gets a numbered name that must
        // keep every rule; round 2 passes the subject as the prefix instead.
        for (int round = 0; round < 3; ++round) { // a subject, the same numbered, an id as prefix
            fs::path made = round < 2 ? MakeMailFileName(subject, dir.path(), ".eml", "", 254)
                                      : MakeMailFileName("s", dir.path(), ".eml", subject, 254);
            std::string name = made.filename().string();
            EXPECT_EQ(made.parent_path(), dir.path()) << subject;
            // Lexical normalisation must leave the parent unchanged, so no ".." in the name can
            // climb out of dir.
            EXPECT_EQ(made.lexically_normal().parent_path(), dir.path()) << subject;
            EXPECT_FALSE(name.empty() || name == "." || name == "..") << subject;
            EXPECT_EQ(name.find('/'), std::string::npos) << subject;
            EXPECT_NE(name[0], '.') << subject;
            EXPECT_NE(name[0], '-') << subject;
            EXPECT_LE(name.size(), 255u) << subject;
            EXPECT_TRUE(IsValidUtf8(name)) << subject;
            // Reading the bytes unsigned lets UTF-8 bytes from 0x80 up pass, while every control
            // byte fails.
            for (unsigned char c : name)
                EXPECT_GE(c, 0x20) << subject;
            // The name is one the file system takes, in the folder.
            WriteFile(made, "x");
            EXPECT_TRUE(fs::is_regular_file(made)) << subject;
        }
    }
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "x.eml"));

    // An id as the base of a mail file name.
    for (const std::string& id : subjects) {
        // The base is cleaned by the same rules before "_", eight digits and ".eml" are added;
        // zero flags, state and mark give 00000000.
        fs::path made = dir / BuildMailFileName(id, 0, 0, 0);
        std::string name = made.filename().string();
        EXPECT_EQ(made.parent_path(), dir.path()) << id;
        EXPECT_TRUE(name.ends_with("_00000000.eml")) << id;
        EXPECT_NE(name[0], '.') << id;
        EXPECT_NE(name[0], '-') << id;
        EXPECT_LE(name.size(), 255u) << id;
        EXPECT_TRUE(IsValidUtf8(name)) << id;
        WriteFile(made, "x");
        EXPECT_TRUE(fs::is_regular_file(made)) << id;
    }
    // Flag word 1 sets the first digit, and the base "../x" is cleaned to "_._x".
    EXPECT_EQ(BuildMailFileName("../x", 1, 0, 0), "_._x_10000000.eml");
}

TEST(MakeMailFileName, KanjiTitleFitsALinuxFileName) {
    // 300 bytes of kanji count 200 Shift-JIS bytes and pass the 254-byte rule, but a Linux name
    // holds 255 bytes: the title is cut further, and again when a number is added.
    TempDir dir;
    std::string subject = Repeat("漢", 100);
    fs::path first = MakeMailFileName(subject, dir.path(), ".eml", "", 254);
    // Eighty-four kanji would take 252 + 4 = 256 bytes, one more than allowed, so 83 is the most
    // that fits.
    EXPECT_EQ(first.filename().string(), Repeat("漢", 83) + ".eml"); // 249 + 4 bytes
    WriteFile(first, "x");
    ASSERT_TRUE(fs::exists(first));
    fs::path second = MakeMailFileName(subject, dir.path(), ".eml", "", 254);
    // The number brings it to 249 + 1 + 4 = 254 bytes, still within 255, so the title keeps 83
    // kanji.
    EXPECT_EQ(second.filename().string(), Repeat("漢", 83) + "0.eml");
    WriteFile(second, "x");
    EXPECT_TRUE(fs::exists(second));
}

// ---- Flag digits -----------------------------------------------------------------------------

TEST(MailFileNameFlags, EachDigitCodesItsBit) {
    struct Row {
        const char* why;
        uint32_t flags;
        int replyState, mark;
        const char* digits;
    };
    // In order, the digits code read, reply state, scrambled, mark, backed up, deleted on server,
    // HTML and attachment; the two numbers are written as one digit each.
    const std::vector<Row> rows = {
        {"nothing", 0, 0, 0, "00000000"},
        {"read", kMailFlagRead, 0, 0, "10000000"},
        {"reply state", 0, 6, 0, "06000000"},
        {"scrambled", kMailFlagScrambled, 0, 0, "00100000"},
        {"mark", 0, 0, 8, "00080000"},
        {"backed up", kMailFlagBackedUp, 0, 0, "00001000"},
        {"deleted on server", kMailFlagDeletedOnServer, 0, 0, "00000100"},
        {"HTML", kHeaderHasHtml, 0, 0, "00000010"},
        {"attachment", kHeaderHasAttachment, 0, 0, "00000001"},
        {"all", kMailFlagRead | kMailFlagScrambled | kMailFlagBackedUp | kMailFlagDeletedOnServer | 0x30, 5,
         7, "15171111"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EncodeMailFileNameFlags(row.flags, row.replyState, row.mark), row.digits) << row.why;
        std::string name = BuildMailFileName("20240101_0001", row.flags, row.replyState, row.mark);
        EXPECT_EQ(name, std::string("20240101_0001_") + row.digits + ".eml") << row.why;
        int replyState = -1, mark = -1;
        // With an old word of 0 and the same-version setting, decoding returns exactly the coded
        // flags and both numbers, so each row is a round trip.
        EXPECT_EQ(DecodeMailFileNameFlags(name, 0, replyState, mark, false), row.flags) << row.why;
        EXPECT_EQ(replyState, row.replyState) << row.why;
        EXPECT_EQ(mark, row.mark) << row.why;
    }
}

TEST(MailFileNameFlags, RoundTripOverEveryCombination) {
    const uint32_t coded[] = {kMailFlagRead,     kMailFlagScrambled,
                              kMailFlagBackedUp, kMailFlagDeletedOnServer,
                              kHeaderHasHtml,    kHeaderHasAttachment};
    // The 64 picks cover every subset of the six digit-coded flags, each tried with reply states 0
    // to 6 and marks 0 to 8.
    for (unsigned pick = 0; pick < 64; ++pick) {
        uint32_t flags = 0;
        for (int i = 0; i < 6; ++i)
            flags |= (pick >> i & 1) ? coded[i] : 0;
        for (int replyState = 0; replyState <= 6; ++replyState) {
            for (int mark = 0; mark <= 8; ++mark) {
                std::string name = BuildMailFileName("m", flags, replyState, mark);
                int r = -1, m = -1;
                // Bits the name does not code come from the old word only through the kept mask.
                uint32_t decoded = DecodeMailFileNameFlags(name, ~kAllFlagDigits & ~0x30u, r, m, false);
                // The result is exactly the coded flags plus kMailFileKeptFlags, so no other bit
                // of the old word survives.
                ASSERT_EQ(decoded, flags | kMailFileKeptFlags) << name;
                ASSERT_EQ(r, replyState) << name;
                ASSERT_EQ(m, mark) << name;
            }
        }
    }
}

TEST(MailFileNameFlags, KeptBitsCharactersOtherThanOneAndOtherVersion) {
    // Starting from 3 and 4 shows that a present field resets both numbers, while the all-ones old
    // word leaves only its kept bits.
    int replyState = 3, mark = 4;
    // Every old bit outside 0x10069C0 is dropped, every one inside it kept.
    EXPECT_EQ(DecodeMailFileNameFlags("x_00000000.eml", 0xFFFFFFFF, replyState, mark, false), 0x10069C0u);
    EXPECT_EQ(replyState, 0);
    EXPECT_EQ(mark, 0);
    // All ones decode to 0x4048031, the six coded flags together, and both numbers become 1.
    EXPECT_EQ(DecodeMailFileNameFlags("x_11111111.eml", 0, replyState, mark, false), 0x4048031u);
    EXPECT_EQ(replyState, 1);
    EXPECT_EQ(mark, 1);
    // Only "1" sets a bit; digits 2 and 4 are their low four bits.
    EXPECT_EQ(DecodeMailFileNameFlags("x_2920y2a2.eml", kMailFlagRead, replyState, mark, false), 0u);
    // Digit one is "2", so the read bit from the old word is lost; "9" gives reply state 9, and
    // "y", "a" and "2" in flag positions set nothing.
    EXPECT_EQ(replyState, 9);
    EXPECT_EQ(mark, 0);
    // Settings written by another version: digits 7 and 8 are not read.
    EXPECT_EQ(DecodeMailFileNameFlags("x_10000011.eml", 0, replyState, mark, true), kMailFlagRead);
    EXPECT_EQ(DecodeMailFileNameFlags("x_10000011.eml", 0x30, replyState, mark, true), kMailFlagRead);
    EXPECT_EQ(DecodeMailFileNameFlags("x_10000011.eml", 0, replyState, mark, false), kMailFlagRead | 0x30);
    // Out-of-range numbers are written as "0".
    EXPECT_EQ(EncodeMailFileNameFlags(0, 12, -1), "00000000");
}

TEST(MailFileNameFlags, NameWithoutFlagFieldKeepsStateAndMark) {
    struct Row {
        const char* why;
        const char* name;
    };
    // A field counts only as "_" plus exactly eight characters before ".eml" in the last path
    // component; seven or nine characters, or an underscore in a folder name, do not form one.
    const std::vector<Row> rows = {
        {"no underscore", "abcdefghijkl1.eml"},
        {"twelve characters", "_1111111.eml"},
        {"underscore one too early", "x_111111111.eml"},
        {"empty", ""},
        {"field split by the folder", "/m/a_/1111111.eml"},
    };
    for (const Row& row : rows) {
        int replyState = 5, mark = 7;
        // Without a field, nothing is decoded: the result is the old word's kept bits, and both
        // numbers keep their previous values.
        EXPECT_EQ(DecodeMailFileNameFlags(row.name, 0xFFFFFFFF, replyState, mark, false), kMailFileKeptFlags)
            << row.why;
        EXPECT_EQ(replyState, 5) << row.why;
        EXPECT_EQ(mark, 7) << row.why;
    }
    int replyState = 0, mark = 0;
    // The field is still found in the last component when folders precede it.
    EXPECT_EQ(DecodeMailFileNameFlags("/mail/Recv/a/m_10000000.eml", 0, replyState, mark, false),
              kMailFlagRead);
}

TEST(MailFileNameFlags, SetRewritesOnlyTheChosenDigits) {
    const uint32_t allFlags = 0xFFFFFFFF;
    // Starting from all-zero digits, every flag, reply state 6 and mark 8, each mask rewrites only
    // its own digit; kAllFlagDigits writes all eight.
    const std::pair<uint32_t, const char*> rows[] = {
        {kDigitRead, "m_10000000.eml"},      {kDigitReplyState, "m_06000000.eml"},
        {kDigitScrambled, "m_00100000.eml"}, {kDigitMark, "m_00080000.eml"},
        {kDigitBackedUp, "m_00001000.eml"},  {kDigitDeletedOnServer, "m_00000100.eml"},
        {kDigitHtml, "m_00000010.eml"},      {kDigitAttachment, "m_00000001.eml"},
        {kAllFlagDigits, "m_16181111.eml"},
    };
    for (const auto& [mask, expected] : rows)
        EXPECT_EQ(SetMailFileNameFlags("m_00000000.eml", allFlags, 6, 8, mask), expected) << mask;
    // Mark 0 writes "0" back.
    EXPECT_EQ(SetMailFileNameFlags("m_00080000.eml", 0, 0, 0, kDigitMark), "m_00000000.eml");
    // A name without the field gets one; nothing of the name is overwritten.
    EXPECT_EQ(SetMailFileNameFlags("abcdefghijklmnop.eml", 1, 0, 0, kDigitRead),
              "abcdefghijklmnop_10000000.eml");
    // The extension keeps its case, a name without an extension gets ".eml", the call without a
    // mask still writes the reply-state digit, and only the last path component changes.
    EXPECT_EQ(SetMailFileNameFlags("a.EML", 0, 0, 0), "a_00000000.EML");
    EXPECT_EQ(SetMailFileNameFlags("readme", 0, 2, 0), "readme_02000000.eml");
    EXPECT_EQ(SetMailFileNameFlags("/m/x_00000000.eml", 1, 0, 0, kDigitRead), "/m/x_10000000.eml");
}

// ---- ResolveMailFileName ---------------------------------------------------------------------

TEST(ResolveMailFileName, FindsTheOneFileWithOtherDigits) {
    // ResolveMailFileName returns true when the wanted name exists. It also returns true when
    // exactly one regular file in the same folder differs only in the eight digits; that file is
    // then renamed to the wanted name. Otherwise it returns false and moves nothing.
    TempDir dir;
    const fs::path wanted = dir / "20240101_0001_00000000.eml";

    // None.
    EXPECT_FALSE(ResolveMailFileName(wanted));
    // Not the same mail: another base that starts alike, another extension, a folder.
    WriteFile(dir / "20240101_0001_x_00000000.eml", "other");
    // These decoys share the start of the name but differ in base, in extension, or by being a
    // folder, so none may be taken.
    WriteFile(dir / "20240101_0001_10000000.txt", "other");
    fs::create_directory(dir / "20240101_0001_11000000.eml");
    EXPECT_FALSE(ResolveMailFileName(wanted));
    EXPECT_TRUE(fs::exists(dir / "20240101_0001_x_00000000.eml"));

    // One: moved back to the expected name.
    fs::remove(dir / "20240101_0001_11000000.eml");
    WriteFile(dir / "20240101_0001_10100000.eml", "mail");
    EXPECT_TRUE(ResolveMailFileName(wanted));
    EXPECT_EQ(ReadFile(wanted), "mail");
    EXPECT_FALSE(fs::exists(dir / "20240101_0001_10100000.eml"));
    // Present: nothing to do.
    EXPECT_TRUE(ResolveMailFileName(wanted));

    // Two: both stay where they are.
    const fs::path other = dir / "m_00000000.eml";
    WriteFile(dir / "m_10000000.eml", "a");
    WriteFile(dir / "m_00000011.eml", "b");
    // Two candidates leave the choice open, so neither is renamed and the wanted name stays
    // absent.
    EXPECT_FALSE(ResolveMailFileName(other));
    EXPECT_EQ(ReadFile(dir / "m_10000000.eml"), "a");
    EXPECT_EQ(ReadFile(dir / "m_00000011.eml"), "b");
    EXPECT_FALSE(fs::exists(other));

    // A name without the flag field is never searched for.
    WriteFile(dir / "plainname.eml", "p");
    // plainname2.eml has no flag field, so plainname.eml is never considered; a missing folder
    // also just gives false.
    EXPECT_FALSE(ResolveMailFileName(dir / "plainname2.eml"));
    EXPECT_FALSE(ResolveMailFileName(dir / "missing-folder" / "m_00000000.eml"));
}

TEST(ResolveMailFileName, BaseWithWildcardCharactersIsTakenLiterally) {
    TempDir dir;
    WriteFile(dir / "ab_10000000.eml", "a");
    // "a*" is compared character for character, so ab_10000000.eml is not found and stays where it
    // is.
    EXPECT_FALSE(ResolveMailFileName(dir / "a*_00000000.eml"));
    EXPECT_TRUE(fs::exists(dir / "ab_10000000.eml"));
}

// ---- Address recognition ---------------------------------------------------------------------

TEST(AddressDelimiters, ByteClasses) {
    struct Row {
        char c;
        bool one, two, three;
    };
    // The first class takes NUL, tab, blank, comma, colon, angle brackets, CR, LF and the high
    // bytes listed. The second class drops comma, colon, CR and LF from that set. The third also
    // drops the blank and the high bytes. None of the three takes letters, "@", ".", ";" or the
    // quote.
    const Row rows[] = {
        {'\0', true, true, true},    {'\t', true, true, true},    {' ', true, true, false},
        {',', true, false, false},   {':', true, false, false},   {'<', true, true, true},
        {'>', true, true, true},     {'\r', true, false, false},  {'\n', true, false, false},
        {'\x80', true, true, false}, {'\xE3', true, true, false}, {'\xFF', true, true, false},
        {'a', false, false, false},  {'@', false, false, false},  {'.', false, false, false},
        {';', false, false, false},  {'"', false, false, false},
    };
    for (const Row& row : rows) {
        // Going through unsigned char makes a failing high byte print as 128 to 255 instead of a
        // negative number.
        EXPECT_EQ(IsAddressDelimiter(row.c), row.one) << int(static_cast<unsigned char>(row.c));
        EXPECT_EQ(IsAddressDelimiter2(row.c), row.two) << int(static_cast<unsigned char>(row.c));
        EXPECT_EQ(IsAddressDelimiter3(row.c), row.three) << int(static_cast<unsigned char>(row.c));
    }
}

TEST(ExtractMailAddress, Table) {
    struct Row {
        const char* why;
        std::string text;
        size_t length;
    };
    // The result is the length of an address at the very start of the text, or 0; a leading blank
    // is not skipped. The first character must be a letter or a digit, and "+", a quote, a second
    // "@" or "!" rejects the whole text. The last label must be in the top-level-domain table, and
    // a trailing dot fails.
    const std::vector<Row> rows = {
        {"country code", "user@example.jp", 15},
        {"generic name", "user@example.com", 16},
        {"six letters", "user@example.museum", 19},
        {"all generic names", "a@b.aero a@b.biz", 8},
        {"case", "User.Name@Mail.Example.CO.JP", 28},
        {"ends at delimiter", "user@example.com> rest", 16},
        {"ends at comma", "a@x.jp, b@y.jp", 6},
        {"ends at colon", "a@x.jp:80", 6},
        {"ends at non-ASCII", "a@x.jpです", 6},
        {"local part characters", "a_b.c-d/e@x.jp", 14},
        {"domain characters", "a@x_y-z/w.jp", 12},
        {"digits first", "1@2.jp", 6},
        {"eu refused", "user@example.eu", 0},
        {"asia refused", "user@example.asia", 0},
        {"mobi refused", "user@example.mobi", 0},
        {"gb not in the table", "user@example.gb", 0},
        {"no dot", "user@localhost", 0},
        {"tld alone", "user@jp", 0},
        {"trailing dot", "user@example.jp.", 0},
        {"no at", "example.jp", 0},
        {"empty local part", "@example.jp", 0},
        {"empty domain", "user@", 0},
        {"underscore first", "_user@example.jp", 0},
        {"dot first", ".user@example.jp", 0},
        {"dash first", "-user@example.jp", 0},
        {"plus in local part", "a+b@example.jp", 0},
        {"quote in local part", "a\"b@example.jp", 0},
        {"domain starts with dash", "a@-x.jp", 0},
        {"label starts with underscore", "a@x._y.jp", 0},
        {"second at", "a@b@x.jp", 0},
        {"bang in domain", "a@x!.jp", 0},
        {"blank first", " a@x.jp", 0},
        {"empty", "", 0},
        {"30 before at", Repeat("a", 30) + "@x.jp", 35},
        {"31 without at", Repeat("a", 31) + "@x.jp", 0},
        {"long domain", "a@" + Repeat("b", 254) + ".jp", 259},
        {"260 in all", "a@" + Repeat("b", 255) + ".jp", 260},
        {"261 in all", "a@" + Repeat("b", 256) + ".jp", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ExtractMailAddress(row.text), row.length) << row.why;
}

TEST(ExtractMailAddress, TopLevelDomainTableIsExactlyTheListedNames) {
    // Written out so the check can cover the table exactly: 244 two-letter codes, including "tp",
    // "yu" and "fx", but not "gb" or "eu".
    const std::set<std::string> countryCodes = {
        "ac", "ad", "ae", "af", "ag", "ai", "al", "am", "an", "ao", "aq", "ar", "as", "at", "au", "aw", "az",
        "ba", "bb", "bd", "be", "bf", "bg", "bh", "bi", "bj", "bm", "bn", "bo", "br", "bs", "bt", "bv", "bw",
        "by", "bz", "ca", "cc", "cd", "cf", "cg", "ch", "ci", "ck", "cl", "cm", "cn", "co", "cr", "cu", "cv",
        "cx", "cy", "cz", "de", "dj", "dk", "dm", "do", "dz", "ec", "ee", "eg", "eh", "er", "es", "et", "fi",
        "fj", "fk", "fm", "fo", "fr", "fx", "ga", "gd", "ge", "gf", "gg", "gh", "gi", "gl", "gm", "gn", "gp",
        "gq", "gr", "gs", "gt", "gu", "gw", "gy", "hk", "hm", "hn", "hr", "ht", "hu", "id", "ie", "il", "im",
        "in", "io", "iq", "ir", "is", "it", "je", "jm", "jo", "jp", "ke", "kg", "kh", "ki", "km", "kn", "kp",
        "kr", "kw", "ky", "kz", "la", "lb", "lc", "li", "lk", "lr", "ls", "lt", "lu", "lv", "ly", "ma", "mc",
        "md", "mg", "mh", "mk", "ml", "mm", "mn", "mo", "mp", "mq", "mr", "ms", "mt", "mu", "mv", "mw", "mx",
        "my", "mz", "na", "nc", "ne", "nf", "ng", "ni", "nl", "no", "np", "nr", "nu", "nz", "om", "pa", "pe",
        "pf", "pg", "ph", "pk", "pl", "pm", "pn", "pr", "ps", "pt", "pw", "py", "qa", "re", "ro", "ru", "rw",
        "sa", "sb", "sc", "sd", "se", "sg", "sh", "si", "sj", "sk", "sl", "sm", "sn", "so", "sr", "st", "sv",
        "sy", "sz", "tc", "td", "tf", "tg", "th", "tj", "tk", "tm", "tn", "to", "tp", "tr", "tt", "tv", "tw",
        "tz", "ua", "ug", "uk", "um", "us", "uy", "uz", "va", "vc", "ve", "vg", "vi", "vn", "vu", "wf", "ws",
        "ye", "yt", "yu", "za", "zm", "zw",
    };
    ASSERT_EQ(countryCodes.size(), 244u);
    int accepted = 0;
    // All 676 pairs of lowercase letters are tried, so the table must accept the 244 codes and
    // nothing else.
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = 'a'; b <= 'z'; ++b) {
            std::string label{a, b};
            bool known = IsKnownTopLevelDomain(label);
            EXPECT_EQ(known, countryCodes.count(label) == 1) << label;
            accepted += known;
        }
    }
    EXPECT_EQ(accepted, 244);
    // Generic names match in any case; newer names, near misses such as "comm", and labels with
    // digits or blanks are refused.
    for (const char* name : {"aero", "biz", "com", "coop", "edu", "gov", "info", "int", "mil", "museum",
                             "name", "net", "org", "pro", "COM", "Museum"})
        EXPECT_TRUE(IsKnownTopLevelDomain(name)) << name;
    for (const char* name : {"", "j", "eu", "asia", "mobi", "travel", "jobs", "tel", "cat", "xxx", "local",
                             "comm", "museums", "jp1", "j p"})
        EXPECT_FALSE(IsKnownTopLevelDomain(name)) << name;
}

// ---- ConvertDroppedTextToMail ----------------------------------------------------------------

TEST(ConvertDroppedTextToMail, LabelsBecomeHeaderFieldsInUtf8OrCp932) {
    // The Japanese labels become From, To, Subject and Date, Cc stays as it is, and the date gains
    // a weekday and a +0900 offset. The header ends at the first empty line, so the labelled line
    // in the body is kept as written.
    const std::string text = "送信者: 山田 <yamada@example.jp>\n"
                             "宛先: 鈴木 <suzuki@example.jp>\n"
                             "Cc: sato@example.jp\n"
                             "件名 : 会議の件\n"
                             "日時 : 2009年1月5日 10:20\n"
                             "\n"
                             "本文です。\n"
                             "送信者: これは本文\n";
    const std::string expected = "From: 山田 <yamada@example.jp>\r\n"
                                 "To: 鈴木 <suzuki@example.jp>\r\n"
                                 "Cc: sato@example.jp\r\n"
                                 "Subject: 会議の件\r\n"
                                 "Date: Mon, 5 Jan 2009 10:20:00 +0900\r\n"
                                 "\r\n"
                                 "本文です。\r\n"
                                 "送信者: これは本文\r\n";
    TempDir dir;
    struct Row {
        const char* why;
        std::string bytes;
    };
    // All four inputs must give the same UTF-8 output, so a BOM is dropped, CP932 is converted,
    // and both LF and CR-LF line ends become CR-LF.
    const std::vector<Row> rows = {
        {"UTF-8", text},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + text},
        {"CP932", platform::Utf8ToCp932(text)},
        {"CR-LF",
         [&] {
             std::string crlf;
             for (char c : text)
                 crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return crlf;
         }()},
    };
    for (const Row& row : rows) {
        WriteFile(dir / "in.txt", row.bytes);
        ASSERT_TRUE(ConvertDroppedTextToMail(dir / "in.txt", dir / "Tempx.eml")) << row.why;
        EXPECT_EQ(ReadFile(dir / "Tempx.eml"), expected) << row.why;
    }
}

TEST(ConvertDroppedTextToMail, DatesLineEndsAndFailures) {
    TempDir dir;
    // A date that does not read as a Japanese date is kept as written; a lone CR ends a line; a
    // body line that ends the header at once gets the empty line before it.
    WriteFile(dir / "in.txt", "日時 : 昨日の夜\r件名 : x\nHello\rworld");
    // "Hello" follows the Subject line directly, so the output gains the empty line there, and the
    // unterminated "world" still ends in CR-LF.
    ASSERT_TRUE(ConvertDroppedTextToMail(dir / "in.txt", dir / "out.eml"));
    EXPECT_EQ(ReadFile(dir / "out.eml"), "Date: 昨日の夜\r\nSubject: x\r\n\r\nHello\r\nworld\r\n");

    // The label needs its exact form: "件名: " without the blank is body text.
    WriteFile(dir / "in.txt", "件名: x\n");
    // With no header line, the output begins with the empty line, which leaves an empty header.
    ASSERT_TRUE(ConvertDroppedTextToMail(dir / "in.txt", dir / "out.eml"));
    EXPECT_EQ(ReadFile(dir / "out.eml"), "\r\n件名: x\r\n");

    // An empty input still succeeds and writes an empty file, without even a separator line.
    WriteFile(dir / "empty.txt", "");
    ASSERT_TRUE(ConvertDroppedTextToMail(dir / "empty.txt", dir / "out.eml"));
    EXPECT_EQ(ReadFile(dir / "out.eml"), "");

    // A missing input returns false and leaves no output file; a missing output folder also
    // returns false.
    EXPECT_FALSE(ConvertDroppedTextToMail(dir / "missing.txt", dir / "out2.eml"));
    EXPECT_FALSE(fs::exists(dir / "out2.eml"));
    EXPECT_FALSE(ConvertDroppedTextToMail(dir / "in.txt", dir / "no-folder" / "out.eml"));
}
