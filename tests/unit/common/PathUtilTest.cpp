/*
 * Tests file and path helpers, file size and MIME type lookup, the tab-separated member list
 * reader, dialog colours and the certificate error texts. The fixture gives each test its own
 * temporary folder, which is made fresh in SetUp and removed in TearDown. Its Write and Read
 * helpers put bytes into that folder and read them back in binary mode, so CR-LF and NUL bytes
 * reach the code under test unchanged. The tests that need no files use plain TEST and tables of
 * rows traced by name.
 */
#include "common/PathUtil.h"
#include "common/Colors.h"
#include "common/CryptErrorText.h"
#include "common/TabLineReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

using namespace common;
namespace fs = std::filesystem;

namespace {

class PathUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, which is why pattern.data() is passed and
        // pattern is read back afterwards.
        std::string pattern = (fs::temp_directory_path() / "velm-pathutil-XXXXXX").string();
        // A failed ASSERT in SetUp stops the test before m_dir is used.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(m_dir, ec);
    }
    fs::path Write(const std::string& name, const std::string& content) {
        fs::path path = m_dir / name;
        // The ofstream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed to the code under test.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_dir;
};

TEST_F(PathUtilTest, FileTests) {
    fs::path file = Write("a.txt", "hello");
    fs::path empty = Write("empty.txt", "");
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(empty));
    // FileExists is true for regular files only, including empty ones. The folder, a missing name
    // and an empty path are all false.
    EXPECT_FALSE(FileExists(m_dir)); // a folder is not a file
    EXPECT_FALSE(FileExists(m_dir / "missing"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirectoryExists(m_dir));
    EXPECT_FALSE(DirectoryExists(file));
    EXPECT_FALSE(DirectoryExists(""));

    EXPECT_EQ(GetFileSizeOf(file), 5u);
    // Size 0 stands for a missing file and for a folder alike.
    EXPECT_EQ(GetFileSizeOf(m_dir / "missing"), 0u);
    EXPECT_EQ(GetFileSizeOf(m_dir), 0u);

    EXPECT_EQ(ReadWholeFile(file), std::optional<std::string>("hello"));
    // An empty file reads as nullopt, the same as a missing one. Only a non-empty file gives a
    // value, and its bytes come back unchanged, NUL and CR-LF included.
    EXPECT_EQ(ReadWholeFile(empty), std::nullopt);
    EXPECT_EQ(ReadWholeFile(m_dir / "missing"), std::nullopt);
    std::string binary("a\0b\r\n", 5);
    EXPECT_EQ(ReadWholeFile(Write("bin", binary)), std::optional<std::string>(binary));
}

TEST_F(PathUtilTest, FormatFileSizeText) {
    struct Row {
        const char* name;
        std::size_t size;
        std::string text;
    };
    // 1024 still prints in bytes. From 1025 the size is shown in K rounded down, so 3 * 1024 - 1 =
    // 3071 gives 3071 / 1024 = 2.
    const std::vector<Row> rows = {
        {"empty", 0, "0 ﾊﾞｲﾄ"},
        {"exactly_1024_is_bytes", 1024, "1024 ﾊﾞｲﾄ"},
        {"1025_is_one_k", 1025, "1 Kﾊﾞｲﾄ"},
        {"rounded_down", 3 * 1024 - 1, "2 Kﾊﾞｲﾄ"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FormatFileSizeText(Write(row.name, std::string(row.size, 'x'))), row.text);
    }
    // A missing file gets a fixed status text instead of a size.
    EXPECT_EQ(FormatFileSizeText(m_dir / "missing"), "オープン中");
}

TEST_F(PathUtilTest, TouchMailFileOnlyForTrashAndJunk) {
    fs::path file = Write("m.eml", "x");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
    // Only list ids 1030 and 1031 are expected to update the time. 1033 and 21000 must leave it
    // alone.
    for (int listId : {1030, 1031, 1033, 21000}) {
        SCOPED_TRACE(listId);
        // The time is pushed back 30 days on every pass, so a touch by an earlier id cannot make a
        // later one look touched.
        fs::last_write_time(file, old);
        const bool touched = listId == 1030 || listId == 1031;
        EXPECT_EQ(TouchMailFile(file, listId), touched);
        // Touched means the new time is more than a day past the old one. This allows for file
        // time granularity without needing an exact now.
        EXPECT_EQ(fs::last_write_time(file) > old + std::chrono::hours(24), touched);
    }
    EXPECT_FALSE(TouchMailFile(m_dir / "missing.eml", 1030));
}

TEST(PathSplitTest, Parts) {
    struct Row {
        const char* name;
        std::string path;
        std::string fileName;
        std::string folder;
        std::string title;
        std::string ext;
    };
    // The extension is what follows the last dot of the file name only. A leading dot as in
    // ".hidden" starts no extension. A trailing dot gives an empty extension and is dropped from
    // the title. A file directly under the root has folder "", not "/".
    const std::vector<Row> rows = {
        {"full_path", "/data/Recv/mail_00000000.eml", "mail_00000000.eml", "/data/Recv", "mail_00000000",
         "eml"},
        {"two_dots", "/a/b.tar.gz", "b.tar.gz", "/a", "b.tar", "gz"},
        {"no_extension", "/a/README", "README", "/a", "README", ""},
        {"dot_file", "/a/.hidden", ".hidden", "/a", ".hidden", ""},
        {"dot_in_folder_only", "/a.d/file", "file", "/a.d", "file", ""},
        {"trailing_dot", "/a/b.", "b.", "/a", "b", ""},
        {"name_only", "x.txt", "x.txt", "", "x", "txt"},
        {"in_root", "/x.txt", "x.txt", "", "x", "txt"},
        {"folder_with_slash", "/a/b/", "", "/a/b", "", ""},
        {"japanese", "/データ/受信.eml", "受信.eml", "/データ", "受信", "eml"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetFileNameOfPath(row.path), row.fileName);
        EXPECT_EQ(GetFolderOfPath(row.path), row.folder);
        EXPECT_EQ(GetFileTitleOfPath(row.path), row.title);
        EXPECT_EQ(GetFileExtOfPath(row.path), row.ext);
    }
}

TEST(PathSplitTest, PathInFolderWithoutCase) {
    struct Row {
        const char* path;
        const char* folder;
        bool inside;
    };
    // Comparison ignores ASCII case and any trailing slashes on the folder, and the folder itself
    // counts as inside. The match is by whole path component, so "Store2" is not inside "Store".
    // An empty folder contains nothing, while "/" contains every absolute path.
    const Row rows[] = {
        {"/data/Store/a.eml", "/data/Store", true},
        {"/DATA/store/a.eml", "/data/Store", true},
        {"/data/Store", "/data/Store/", true},
        {"/data/Store", "/data/Store//", true},
        {"/data/Store2/a.eml", "/data/Store", false},
        {"/data", "/data/Store", false},
        {"/data/a.eml", "", false},
        {"/anything", "/", true},
        {"/data/件名/a.eml", "/data/件名", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.path) + " in " + row.folder);
        EXPECT_EQ(IsPathInFolderNoCase(row.path, row.folder), row.inside);
    }
}

TEST(SafeFileNameTest, InvalidCharacters) {
    // The result is the first reserved character found, or '\0' when there is none.
    EXPECT_EQ(FindInvalidFileNameChar("plain name.txt"), '\0');
    EXPECT_EQ(FindInvalidFileNameChar("a|b:c"), '|');
    EXPECT_EQ(FindInvalidFileNameChar("日本\\語"), '\\');
    for (char c : std::string("\"*/:<>?\\|"))
        EXPECT_EQ(FindInvalidFileNameChar(std::string("x") + c + "y"), c) << c;
}

TEST(SafeFileNameTest, MakeSafeFileName) {
    struct Row {
        const char* name;
        std::string in;
        std::string out;
    };
    // Each reserved character has its own letter, in the order of the second row: backslash A,
    // double quote B, '<' C, '>' D, '?' E, '/' F, ':' G, '|' H, '*' I. Control bytes become single
    // characters as the rows show, for example 0x01 to '1', tab to '9' and 0x1f to 'O'. Bytes of
    // broken or cut UTF-8 become '_' one for one, while whole multi-byte characters stay. "." and
    // ".." become underscores, but "..." stays.
    const std::vector<Row> rows = {
        {"plain", "pop.example.jp", "pop.example.jp"},
        {"each_reserved_character", "\\\"<>?/:|*", "ABCDEFGHI"},
        {"control_bytes", std::string("a\x01\tb\x1f", 5),
         "a1"
         "9bO"},
        {"nul_byte", std::string("a\0b", 3), "a0b"},
        {"del_stays", "a\x7f", "a\x7f"},
        {"japanese_kept_whole", "山田/メール", "山田Fメール"},
        {"half_width_kana_kept", "ﾒｰﾙ", "ﾒｰﾙ"},
        {"emoji_kept", "x😀y", "x😀y"},
        {"invalid_utf8_byte",
         "a\xff"
         "b\x82",
         "a_b_"},
        {"cut_character", std::string("日").substr(0, 2), "__"},
        {"dot", ".", "_"},
        {"dot_dot", "..", "__"},
        {"three_dots_stay", "...", "..."},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MakeSafeFileName(row.in), row.out);
        // Both variants must agree on every row, and no output may still hold a reserved
        // character.
        EXPECT_EQ(MakeSafeFileNameSz(row.in), row.out);
        EXPECT_EQ(FindInvalidFileNameChar(MakeSafeFileName(row.in)), '\0');
    }
}

TEST_F(PathUtilTest, SaveFileWithPrompt) {
    fs::path source = Write("source.txt", "new");
    std::vector<std::string> asked, errors;
    // Builds a prompt callback with a fixed answer. It captures answer by value because ask's
    // parameter ends with the call, while asked is shared by reference so every prompt is
    // recorded.
    auto ask = [&](bool answer) {
        return [&asked, answer](const std::string& message) {
            asked.push_back(message);
            return answer;
        };
    };
    auto showError = [&](const std::string& message) { errors.push_back(message); };

    // A new target is written without asking.
    fs::path target = m_dir / "target.txt";
    EXPECT_TRUE(SaveFileWithPrompt(source, target, ask(false), showError));
    EXPECT_EQ(Read(target), "new");
    EXPECT_TRUE(asked.empty());

    // An existing target: a refusal keeps it, consent overwrites it.
    Write("target.txt", "old");
    EXPECT_FALSE(SaveFileWithPrompt(source, target, ask(false), showError));
    EXPECT_EQ(Read(target), "old");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "既に同名のファイルが存在します。上書きしてもよいですか？\n\n" + target.string());
    EXPECT_TRUE(SaveFileWithPrompt(source, target, ask(true), showError));
    EXPECT_EQ(Read(target), "new");
    // A null prompt cannot give consent, so an existing target stays and the call returns false.
    EXPECT_FALSE(SaveFileWithPrompt(source, target, nullptr, showError)); // nobody to ask
    EXPECT_TRUE(errors.empty());

    // A failed copy tells why.
    EXPECT_FALSE(SaveFileWithPrompt(m_dir / "missing", m_dir / "t2.txt", ask(true), showError));
    ASSERT_EQ(errors.size(), 1u);
    // The message must start with the fixed failure prefix and carry more text after it, the
    // reason. The test leaves that reason's wording open.
    EXPECT_EQ(errors[0].rfind("保存に失敗しました\n", 0), 0u);
    EXPECT_GT(errors[0].size(), std::string("保存に失敗しました\n").size());
    // The failed copy leaves no target file behind.
    EXPECT_FALSE(fs::exists(m_dir / "t2.txt"));
    // The failure still returns false when there is no error callback to call.
    EXPECT_FALSE(SaveFileWithPrompt(source, m_dir / "no-folder" / "t.txt", ask(true), nullptr));
}

TEST(LastErrorTextTest, DescribesErrno) {
    errno = ENOENT;
    // The text comes from the current errno through the system category, so errno is set just
    // before the call.
    EXPECT_EQ(GetLastErrorText(), std::system_category().message(ENOENT));
    EXPECT_FALSE(GetLastErrorText().empty());
}

TEST_F(PathUtilTest, GetContentTypeOfExt) {
    // The file format is a type followed by any number of extensions, separated by tabs or blanks.
    // Lines starting with '#' are skipped, and a type with no extensions adds nothing.
    fs::path types = Write("mime.types", "# comment\n"
                                         "application/x-custom\tcus  cst\n"
                                         "text/x-plainer\t\ttxt\n"
                                         "application/x-nothing\n");
    struct Row {
        const char* name;
        std::string ext;
        std::optional<std::string> type;
    };
    // The file is searched before the built-in table, so ".txt" takes the file's type. Extensions
    // match without case, the leading dot is optional, and "." alone finds nothing. A type's own
    // word never counts as an extension.
    const std::vector<Row> rows = {
        {"from_file", ".cus", "application/x-custom"},
        {"second_word_of_line", ".cst", "application/x-custom"},
        {"file_wins_over_table", ".txt", "text/x-plainer"},
        {"case_folded", ".CST", "application/x-custom"},
        {"table_fallback", ".pdf", "application/pdf"},
        {"table_fallback_case", ".JPG", "image/jpeg"},
        {"table_eml", ".eml", "message/rfc822"},
        {"without_dot", "csv", "text/csv"},
        {"unknown", ".qqq", std::nullopt},
        {"type_word_is_not_an_extension", ".x-nothing", std::nullopt},
        {"empty", ".", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetContentTypeOfExt(row.ext, types), row.type);
    }
    // Without a types file the table alone answers.
    EXPECT_EQ(GetContentTypeOfExt(".html", m_dir / "none"), std::optional<std::string>("text/html"));
    EXPECT_EQ(GetContentTypeOfExt(".cus", m_dir / "none"), std::nullopt);
}

TEST_F(PathUtilTest, TabLineReaderReadsMembersUntilEmptyLine) {
    // The first line is a header and is skipped. Each later line gives its second and third tab
    // fields, so "x" with no tab yields two empty fields and "extra" is dropped. Reading ends at
    // the first empty line, so the line after it is never returned.
    fs::path list = Write("group.txt", "3 0 0 0 account\r\n"
                                       "◎\ta@example.jp\t山田\r\n"
                                       "\tb@example.jp\r\n"
                                       "x\n"
                                       "\tc@example.jp\t名前\textra\r\n"
                                       "\r\n"
                                       "note line\tnot\tmember\r\n");
    TabLineReader reader(list);
    ASSERT_TRUE(reader.IsOpen());
    std::vector<std::pair<std::string, std::string>> members;
    std::string second, third;
    while (reader.Next(second, third))
        members.emplace_back(second, third);
    EXPECT_EQ(members,
              (std::vector<std::pair<std::string, std::string>>{
                  {"a@example.jp", "山田"}, {"b@example.jp", ""}, {"", ""}, {"c@example.jp", "名前"}}));
    // Reaching the empty line closes the reader, and later Next calls keep returning false.
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.Next(second, third));
}

TEST_F(PathUtilTest, TabLineReaderEdges) {
    std::string second = "x", third = "x";
    {
        TabLineReader missing(m_dir / "missing.txt");
        EXPECT_FALSE(missing.IsOpen());
        EXPECT_FALSE(missing.Next(second, third));
        // A failed Next clears the out-strings, even when the file never opened.
        EXPECT_EQ(second, "");
    }
    {
        TabLineReader headerOnly(Write("h.txt", "header"));
        EXPECT_FALSE(headerOnly.Next(second, third));
    }
    {
        // A member line without a line end at the end of the file still counts.
        TabLineReader last(Write("l.txt", "h\n\ta\tb"));
        EXPECT_TRUE(last.Next(second, third));
        EXPECT_EQ(third, "b");
        EXPECT_FALSE(last.Next(second, third));
    }
    {
        // A long line is cut after 519 bytes and its rest is not read as a line of its own.
        std::string longName(600, 'n');
        TabLineReader longLine(Write("long.txt", "h\r\n\ta\t" + longName + "\r\n\td\te\r\n"));
        EXPECT_TRUE(longLine.Next(second, third));
        // The third field keeps what is left of the cut line after the 3 bytes of "\ta\t". The
        // following "\td\te" line is the next member, so the cut-off rest is skipped rather than
        // returned.
        EXPECT_EQ(third, std::string(TabLineReader::kMaxLineBytes - 3, 'n'));
        EXPECT_TRUE(longLine.Next(second, third));
        EXPECT_EQ(second, "d");
        EXPECT_FALSE(longLine.Next(second, third));
    }
    {
        // A line of exactly 519 bytes is whole; its line end does not make an empty line.
        std::string name(TabLineReader::kMaxLineBytes - 3, 'n');
        TabLineReader exact(Write("exact.txt", "h\r\n\ta\t" + name + "\r\n\td\te\r\n"));
        EXPECT_TRUE(exact.Next(second, third));
        EXPECT_EQ(third, name);
        EXPECT_TRUE(exact.Next(second, third));
        EXPECT_EQ(third, "e");
    }
    {
        // The cut never leaves a piece of a UTF-8 character behind.
        std::string name;
        while (name.size() < 600)
            name += "山";
        TabLineReader utf8(Write("utf8.txt", "h\n\tab\t" + name + "\n"));
        EXPECT_TRUE(utf8.Next(second, third));
        EXPECT_EQ(third.size(), 513u); // 171 whole characters fit into the 515 bytes left
        EXPECT_EQ(third, name.substr(0, 513));
    }
}

TEST(ColorsTest, DialogBackColor) {
    const Rgb face{212, 208, 200};
    // Settings 1 and 2 pick fixed colours, and any other value, 0 and 3 here, falls back to the
    // given face colour.
    EXPECT_EQ(GetDialogBackColor(1, face), (Rgb{240, 248, 255}));
    EXPECT_EQ(GetDialogBackColor(2, face), (Rgb{203, 220, 249}));
    EXPECT_EQ(GetDialogBackColor(0, face), face);
    EXPECT_EQ(GetDialogBackColor(3, face), face);
}

TEST(ColorsTest, Shading) {
    struct Row {
        const char* name;
        Rgb in;
        Rgb shade;
        Rgb deep;
    };
    // Channels of 128 or below rise and channels above 128 fall, by 15 for ShadeColor and 35 for
    // ShadeColorDeep. So {10, 200, 100} becomes {25, 185, 115} and {45, 165, 135}.
    const std::vector<Row> rows = {
        {"black_rises", {0, 0, 0}, {15, 15, 15}, {35, 35, 35}},
        {"white_falls", {255, 255, 255}, {240, 240, 240}, {220, 220, 220}},
        {"128_rises_129_falls", {128, 129, 128}, {143, 114, 143}, {163, 94, 163}},
        {"mixed", {10, 200, 100}, {25, 185, 115}, {45, 165, 135}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShadeColor(row.in), row.shade);
        EXPECT_EQ(ShadeColorDeep(row.in), row.deep);
    }
}

TEST(CryptErrorTextTest, Texts) {
    struct Row {
        const char* name;
        std::uint32_t code;
        std::string text;
    };
    // Several codes share one text. A code with no text prints as eight lowercase hex digits,
    // zero-padded, so 5 gives "00000005" and 0 gives "00000000".
    const std::vector<Row> rows = {
        {"not_found", 0x80092004, "電子証明書を持っていません"},
        {"invalid_msg_type", 0x80091004, "電子証明書を持っていません"},
        {"no_certificate", 1, "電子証明書を持っていません"},
        {"bad_tag", 0x8009310B, "電子証明書の表示に失敗しました"},
        {"no_memory", 2, "領域不足です"},
        {"decrypt", 3, "復号化に失敗しました"},
        {"read", 4, "読み込みに失敗しました"},
        {"unknown_small", 5, "00000005"},
        {"unknown_large", 0x8009200Au, "8009200a"},
        {"zero", 0, "00000000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetCryptErrorText(row.code), row.text);
    }
}

} // namespace
