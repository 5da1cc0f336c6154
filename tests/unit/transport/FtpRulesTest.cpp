// The FTP rules that need no server: listing lines, transfer types, server addresses, folder
// moves, new folder names, maintenance targets, local names for server names, what a download
// may open, and web copy names.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/TempDir.h"
#include "transport/FtpBrowsing.h"
#include "transport/FtpListing.h"
#include "transport/FtpSession.h"
#include "transport/FtpUpload.h"

namespace fs = std::filesystem;
using namespace transport;

namespace {

// The second argument true selects the fact-based listing. The cdir and pdir entries and the line
// without facts are dropped, leaving two entries. Fact names match in any case ("Type=File",
// "Size"), and the name is everything after "; ", so its double blank survives.
TEST(FtpListingTest, MachineListing) {
    const auto entries =
        ParseFtpListing("type=cdir;modify=20261215081649; .\r\n"
                        "type=pdir;modify=20261215081649; ..\r\n"
                        "Type=File;Size=1234;Modify=20260102030405.123; name with  blanks.txt\r\n"
                        "type=dir;modify=20260102030405; sub\r\n"
                        "no facts here\r\n",
                        true);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "name with  blanks.txt");
    EXPECT_FALSE(entries[0].isFolder);
    EXPECT_EQ(entries[0].size, 1234u);
    // Only a positive month is required, showing that a modify value with a ".123" fraction still
    // yields a date.
    EXPECT_GT(entries[0].month, 0);
    EXPECT_EQ(entries[1].name, "sub");
    EXPECT_TRUE(entries[1].isFolder);
}

// Each row is one LIST line, and a null name means ParseListLine must return false. The rows cover
// Unix lines with and without a group column, links where " -> target" is cut off, and DOS lines
// where 08:16PM gives hour 20 and 12:05AM gives hour 0. A year in place of a time leaves hour and
// minute at 0.
TEST(FtpListingTest, ListLines) {
    struct Row {
        const char* line;
        const char* name; // nullptr: no entry
        bool folder;
        uint64_t size;
        int month, day, hour, minute;
    };
    const Row rows[] = {
        {"-rw-r--r--    1 65534      nogroup        3 Dec 15 08:16 a.txt", "a.txt", false, 3, 12, 15, 8, 16},
        {"drwxr-xr-x 2 owner group 4096 Jan  2  2025 my folder", "my folder", true, 4096, 1, 2, 0, 0},
        {"-rw-r--r-- 1 owner 77 Mar 3 10:00 nogroup.bin", "nogroup.bin", false, 77, 3, 3, 10, 0},
        {"lrwxrwxrwx 1 o g 7 Feb 9 11:12 link -> target", "link", false, 7, 2, 9, 11, 12},
        {"12-15-26  08:16PM       <DIR>          Dos Folder", "Dos Folder", true, 0, 12, 15, 20, 16},
        {"01-02-26  12:05AM                 1234 dos.txt", "dos.txt", false, 1234, 1, 2, 0, 5},
        {"total 12", nullptr, false, 0, 0, 0, 0, 0},
        {"drwxr-xr-x 2 o g 4096 Dec 15 08:16 ..", nullptr, false, 0, 0, 0, 0, 0},
        {"garbage", nullptr, false, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        FtpEntry entry;
        // ASSERT ends the test at the first row whose accept result is wrong, so fields are never
        // compared on an entry that was not filled.
        ASSERT_EQ(ParseListLine(row.line, entry), row.name != nullptr);
        if (!row.name)
            continue;
        EXPECT_EQ(entry.name, row.name);
        EXPECT_EQ(entry.isFolder, row.folder);
        EXPECT_EQ(entry.size, row.size);
        EXPECT_EQ(entry.month, row.month);
        EXPECT_EQ(entry.day, row.day);
        EXPECT_EQ(entry.hour, row.hour);
        EXPECT_EQ(entry.minute, row.minute);
    }
}

// Ascii is chosen only by the last extension, in any case ("INDEX.HTML", "a.b.cpp"). No extension,
// a ".gz" ending, ".html5", or a dot only in a folder part ("dir.txt/file") give Binary.
TEST(FtpRulesTest, TransferTypes) {
    for (const char* name : {"INDEX.HTML", "a.txt", "x.Cgi", "style.css", "m.eml", "setup.inf", "a.b.cpp"})
        EXPECT_EQ(TransferTypeForName(name), FtpTransferType::Ascii) << name;
    for (const char* name : {"photo.png", "README", "archive.tar.gz", "dir.txt/file", "a.html5"})
        EXPECT_EQ(TransferTypeForName(name), FtpTransferType::Binary) << name;
}

// The "ftp" scheme is lowercased or added when missing, a port is kept and any path is dropped. On
// failure the result is "" and a message is written through error; the same string is reused, so
// each check reads the latest message.
TEST(FtpRulesTest, ServerUrls) {
    std::string error;
    EXPECT_EQ(FtpServerUrl("ftp.example.jp", &error), "ftp://ftp.example.jp");
    EXPECT_EQ(FtpServerUrl("ftp://ftp.example.jp", &error), "ftp://ftp.example.jp");
    EXPECT_EQ(FtpServerUrl("FTP://ftp.example.jp:2121/dir", &error), "ftp://ftp.example.jp:2121");
    EXPECT_EQ(FtpServerUrl("http://www.example.jp", &error), "");
    EXPECT_EQ(error, "接続先はFTPではありません");
    EXPECT_EQ(FtpServerUrl("host:notaport", &error), "");
    EXPECT_EQ(error, "URLが不正です");
}

// An empty or "../" folder gets ".." appended, "a/b/c" loses its last part, a one-part folder
// becomes "", and a 255-character folder with a trailing slash comes back unchanged. ChildFolder
// joins with "/" except under the root "".
TEST(FtpRulesTest, ParentFolders) {
    EXPECT_EQ(ParentFolder(""), "../");
    EXPECT_EQ(ParentFolder("../"), "..//..");
    EXPECT_EQ(ParentFolder("a/b/c"), "a/b");
    EXPECT_EQ(ParentFolder("mail"), "");
    const std::string longFolder(255, 'x');
    EXPECT_EQ(ParentFolder(longFolder + "/"), longFolder + "/");
    EXPECT_EQ(ChildFolder("", "sub"), "sub");
    EXPECT_EQ(ChildFolder("a", "sub"), "a/sub");
}

// The base name is used when free, otherwise the lowest free "(n)". With the base and (1) to
// (1023) all taken no name is returned, so no suffix above 1023 is tried.
TEST(FtpRulesTest, NewFolderNames) {
    EXPECT_EQ(NewFolderName({}), "新しいﾌｫﾙﾀﾞ");
    EXPECT_EQ(NewFolderName({"新しいﾌｫﾙﾀﾞ", "新しいﾌｫﾙﾀﾞ(1)"}), "新しいﾌｫﾙﾀﾞ(2)");
    std::set<std::string> all = {"新しいﾌｫﾙﾀﾞ"};
    for (int i = 1; i <= 1023; ++i)
        all.insert("新しいﾌｫﾙﾀﾞ(" + std::to_string(i) + ")");
    EXPECT_FALSE(NewFolderName(all).has_value());
}

// A fresh web copy name, "Test.htm" in exactly that case, and "M_M" names ending ".HTM" are
// targets. Lowercase "m_m" or "test.htm", ".html" endings, other pages and the bare prefix are
// not.
TEST(FtpRulesTest, MaintenanceTargets) {
    const std::string copy = MakeWebCopyName();
    for (const std::string& name : {std::string("Test.htm"), copy, std::string("M_Mold.HTM")})
        EXPECT_TRUE(IsMaintenanceTarget(name)) << name;
    for (const char* name : {"m_m0101-000000_0.htm", "test.htm", "M_Mpage.html", "index.htm", "M_M"})
        EXPECT_FALSE(IsMaintenanceTarget(name)) << name;
}

// A server name is accepted only as one entry directly inside the folder. Empty, "." and "..", any
// slash or backslash, and a line break are refused, while names that merely start with dots or
// hold blanks and non-ASCII text are kept.
TEST(FtpRulesTest, ServerNamesBecomeLocalNamesOnlyAsOneEntry) {
    const fs::path folder = "/tmp/work";
    struct Row {
        const char* name;
        bool accepted;
    };
    const Row rows[] = {
        {"report.pdf", true},   {"名前 付き.txt", true}, {"..hidden", true},   {"", false},
        {".", false},           {"..", false},           {"../escape", false}, {"a/b", false},
        {"/etc/passwd", false}, {"a\\b", false},         {"..\\x", false},     {"line\nbreak", false}};
    for (const Row& row : rows) {
        const auto path = LocalPathForServerName(folder, row.name);
        EXPECT_EQ(path.has_value(), row.accepted) << row.name;
        if (path) {
            // An accepted name must come back as the folder plus the name unchanged, so no
            // escaping or renaming is applied to it.
            EXPECT_EQ(path->parent_path(), folder);
            EXPECT_EQ(path->filename(), row.name);
        }
    }
}

// Opening is refused by extension in any case (".desktop", ".AppImage", ".sh", ".PY") and by
// content, a "#!" line or an ELF header, even under a ".txt" name. The later checks add execute
// permission and a file that does not exist.
TEST(FtpRulesTest, DownloadsThatCouldRunAreNotOpened) {
    testsupport::TempDir dir;
    struct Row {
        const char* name;
        const char* bytes;
        bool mayOpen;
    };
    const Row rows[] = {{"photo.jpg", "\xff\xd8\xff", true},
                        {"notes.txt", "hello", true},
                        {"app.desktop", "[Desktop Entry]", false},
                        {"Tool.AppImage", "x", false},
                        {"setup.sh", "echo", false},
                        {"script.PY", "print()", false},
                        {"looks-plain.txt", "#!/bin/sh\n", false},
                        {"program",
                         "\x7f"
                         "ELF\x02",
                         false}};
    for (const Row& row : rows) {
        testsupport::WriteFile(dir / row.name, row.bytes);
        EXPECT_EQ(MayOpenDownloadedFile(dir / row.name), row.mayOpen) << row.name;
    }
    testsupport::WriteFile(dir / "runnable.txt", "text");
    ::chmod((dir / "runnable.txt").c_str(), 0755);
    EXPECT_FALSE(MayOpenDownloadedFile(dir / "runnable.txt"));
    EXPECT_FALSE(MayOpenDownloadedFile(dir / "missing.txt"));
}

TEST(FtpRulesTest, WebCopyNamesAreRandom) {
    const std::string first = MakeWebCopyName();
    EXPECT_EQ(first.size(), 3u + 32u + 4u);
    EXPECT_TRUE(first.starts_with("M_M") && first.ends_with(".htm"));
    EXPECT_NE(first, MakeWebCopyName());

    const WebCopyName copy = MakeForwardHtmlName("www.example.jp/mail/");
    EXPECT_EQ(copy.address, "http://www.example.jp/mail/" + copy.fileName);
    EXPECT_TRUE(IsMaintenanceTarget(copy.fileName));
    EXPECT_TRUE(MakeForwardHtmlName("").address.empty());
}

// The page must open with the HTML 4.0 doctype, end with "</HTML>" and no CRLF after it, and hold
// title bytes in Shift_JIS rather than UTF-8.
TEST(FtpRulesTest, TestPage) {
    const std::string page = TestPageBytes();
    EXPECT_TRUE(page.starts_with(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML><HEAD>\r\n"));
    EXPECT_TRUE(page.ends_with("</CENTER></BODY>\r\n</HTML>"));
    EXPECT_NE(page.find("<TITLE>WEB\x8a\xc2\x8b\xab"), std::string::npos) << "Shift_JIS text";
}

} // namespace
