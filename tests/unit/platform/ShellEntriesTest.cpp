// The files the program writes outside its folder: the "mailto:" handler entry with its default,
// the launchers and what the farewell lists and removes. Each case works in temporary XDG
// folders and checks the entries with the desktop's own tools: desktop-file-validate, xdg-mime,
// gio and xdg-open start a stand-in program that writes down its arguments.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/DesktopEntry.h"
#include "platform/ShellEntries.h"
#include "support/DesktopTools.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::LauncherPlace;
using testsupport::RunProcess;

// Returns every absent tool with a leading blank, for example " /usr/bin/gio" when only gio is
// missing; empty means all are present.
std::string MissingTools() {
    std::string missing;
    for (const char* tool :
         {"/usr/bin/desktop-file-validate", "/usr/bin/xdg-mime", "/usr/bin/xdg-open", "/usr/bin/gio"})
        if (!fs::exists(tool))
            missing += std::string(" ") + tool;
    return missing;
}

// A program folder whose name needs every kind of quoting, with a stand-in program that writes
// its arguments, one a line, into "args.txt" beside the test's home.
class ShellEntriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = MissingTools();
        if (!missing.empty()) {
            // Under CI a missing tool fails the test; elsewhere it only skips it.
            ASSERT_FALSE(testsupport::RunByCi()) << "missing:" << missing;
            GTEST_SKIP() << "missing:" << missing;
        }
        // The session variables are saved here because Use overwrites them for the test.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                                 "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"}) {
            const char* value = std::getenv(name);
            if (value)
                m_saved[name] = value;
        }
        Use(dir / "home");
        // The program folder needs a blank, non-ASCII letters and a percent, so every kind of
        // quoting is exercised.
        program = MakeProgram(dir / "drive/USB DRIVE/東京 100%");
    }

    void TearDown() override {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                                 "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"}) {
            // A variable that was not set before is unset, not left at the test's value.
            if (m_saved.count(name))
                ::setenv(name, m_saved[name].c_str(), 1);
            else
                ::unsetenv(name);
        }
    }

    // A session whose home is `home`, with the XDG folders inside it.
    void Use(const fs::path& home) {
        fs::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        // Exports every name and value pair the helper returns.
        for (const auto& [name, value] : testsupport::PrivateXdgSystemFolders(home))
            ::setenv(name.c_str(), value.c_str(), 1);
        // xdg-open hands a link to gio on this desktop; its plain mode splits Exec at blanks.
        ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    }

    fs::path MakeProgram(const fs::path& folder) {
        fs::create_directories(folder);
        const fs::path file = folder / "velmarquist";
        // The script writes to args.txt.part and then renames it, so StartedWith never reads a
        // half-written args.txt. With no arguments, printf '%s\n' still prints one empty line,
        // which is why launches without arguments expect "\n".
        testsupport::WriteFile(file, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + Arguments().string() +
                                         ".part'\nmv '" + Arguments().string() + ".part' '" +
                                         Arguments().string() + "'\n");
        // The owner needs the execute bit for the script to be started.
        fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        return file;
    }

    fs::path Arguments() const { return dir / "args.txt"; }

    platform::ShellPlaces Places() const {
        platform::ShellPlaces places = platform::ShellPlaces::ForProgram(program);
        // The drive root is set inside the temporary folder so the root launcher never lands on a
        // real drive.
        places.driveRoot = dir / "drive";
        return places;
    }

    // The arguments the stand-in was started with, once it ran.
    std::optional<std::string> StartedWith() {
        if (!testsupport::Eventually([&] { return fs::exists(Arguments()); }))
            return std::nullopt;
        std::string text = testsupport::ReadFile(Arguments());
        // Removing the file makes the next call wait for a new run instead of reading this one
        // again.
        fs::remove(Arguments());
        return text;
    }

    static std::string Validate(const fs::path& entry) {
        testsupport::ProcessRun run = RunProcess({"/usr/bin/desktop-file-validate", entry.string()});
        // Exit code, then output; "0" means the tool succeeded and printed nothing, so any warning
        // fails the comparison.
        return std::to_string(run.exitCode) + run.out + run.err;
    }

    testsupport::TempDir dir;
    fs::path program;

private:
    std::map<std::string, std::string> m_saved;
};

TEST(ExecQuotingTest, ReservedCharactersPercentAndBackslashes) {
    struct Row {
        const char* name;
        std::string argument;
        std::optional<std::string> exec;
    };
    // A percent is doubled even without quotes. A blank, a quote, a backslash, "$" or "`" brings
    // double quotes. Inside them, ", \, $ and ` get a backslash, and every backslash is then
    // doubled once more, so one backslash becomes four. An LF or tab cannot be quoted, so those
    // rows give nullopt.
    const Row rows[] = {
        {"plain", "/opt/velm/velmarquist", "/opt/velm/velmarquist"},
        {"percent unquoted", "/opt/100%/velmarquist", "/opt/100%%/velmarquist"},
        {"blank and percent", "/media/USB DRIVE/東京 100%/v", R"("/media/USB DRIVE/東京 100%%/v")"},
        {"double quote", R"(/a"b)", R"("/a\\"b")"},
        {"single quote", "/it's", R"("/it's")"},
        {"backslash", R"(/a\b)", R"("/a\\\\b")"},
        {"dollar and backtick", "/a$b`c", R"("/a\\$b\\`c")"},
        {"empty", "", R"("")"},
        {"line break", "/a\nb", std::nullopt},
        {"tab", "/a\tb", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::QuoteExecArgument(row.argument), row.exec) << row.name;
    // A plain path is followed directly by the suffix.
    EXPECT_EQ(platform::ExecForProgram("/opt/v", " %u"), "/opt/v %u");
    // With a percent in the path, the command starts with "env" and the percent is doubled.
    EXPECT_EQ(platform::ExecForProgram("/opt/1%/v", " %u"), "env /opt/1%%/v %u");
}

TEST(MimeAppsListTest, OnlyTheMailtoDefaultChanges) {
    struct Row {
        const char* name;
        std::string before;
        std::string after;
    };
    // A missing group is added at the end after a blank line, and a missing key becomes the
    // group's first line. Only the key in [Default Applications] is replaced; [Added Associations]
    // keeps other.desktop.
    const Row rows[] = {
        {"no file", "", "[Default Applications]\nx-scheme-handler/mailto=ours.desktop\n"},
        {"other group only", "[Added Associations]\ntext/plain=ed.desktop;\n",
         "[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\n"
         "x-scheme-handler/mailto=ours.desktop\n"},
        {"another handler replaced",
         "[Default Applications]\ntext/html=web.desktop\nx-scheme-handler/mailto=other.desktop\n[Added "
         "Associations]\n"
         "x-scheme-handler/mailto=other.desktop;\n",
         "[Default Applications]\ntext/html=web.desktop\nx-scheme-handler/mailto=ours.desktop\n[Added "
         "Associations]\n"
         "x-scheme-handler/mailto=other.desktop;\n"},
        {"group without the key", "# mine\n[Default Applications]\ntext/html=web.desktop\n",
         "# mine\n[Default Applications]\nx-scheme-handler/mailto=ours.desktop\ntext/html=web.desktop\n"},
    };
    for (const Row& row : rows) {
        const std::string set =
            platform::SetDefaultApplication(row.before, "x-scheme-handler/mailto", "ours.desktop");
        EXPECT_EQ(set, row.after) << row.name;
        // Setting again must give the same text.
        EXPECT_EQ(platform::SetDefaultApplication(set, "x-scheme-handler/mailto", "ours.desktop"), set)
            << row.name;
        // Removing ours leaves every other line as it was.
        const std::string removed =
            platform::RemoveDefaultApplication(set, "x-scheme-handler/mailto", "ours.desktop");
        EXPECT_EQ(removed.find("=ours.desktop"), std::string::npos) << row.name;
        // Removing twice changes nothing more.
        EXPECT_EQ(platform::RemoveDefaultApplication(removed, "x-scheme-handler/mailto", "ours.desktop"),
                  removed)
            << row.name;
    }
    // Another program's default is not ours to remove; in a list only ours goes.
    const std::string others = "[Default Applications]\nx-scheme-handler/mailto=other.desktop\n";
    EXPECT_EQ(platform::RemoveDefaultApplication(others, "x-scheme-handler/mailto", "ours.desktop"), others);
    // In a list, only our entry goes: "ours.desktop;b.desktop;" becomes "b.desktop;".
    EXPECT_EQ(platform::RemoveDefaultApplication(
                  "[Default Applications]\nx-scheme-handler/mailto=ours.desktop;b.desktop;\n",
                  "x-scheme-handler/mailto", "ours.desktop"),
              "[Default Applications]\nx-scheme-handler/mailto=b.desktop;\n");
}

TEST_F(ShellEntriesTest, TheHandlerEntryIsValidTheDefaultAndStartsTheProgramWithTheLink) {
    const platform::ShellFileResult first = platform::RegisterMailtoHandler(Places());
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_TRUE(first.changed);
    EXPECT_EQ(first.file, dir / "home/data/applications/velmarquist-mailto.desktop");
    EXPECT_EQ(Validate(first.file), "0");
    // xdg-mime must name our entry as the default handler.
    EXPECT_EQ(RunProcess({"/usr/bin/xdg-mime", "query", "default", "x-scheme-handler/mailto"}).out,
              "velmarquist-mailto.desktop\n");

    const std::string link =
        "mailto:a@example.org?subject=%E4%BB%B6&body=x&attach=secret.txt&bcc=b@example.org";
    testsupport::ProcessRun open = RunProcess({"/usr/bin/xdg-open", link});
    EXPECT_EQ(open.exitCode, 0) << open.err;
    EXPECT_EQ(StartedWith(), link + "\n");

    // Again with nothing changed: the file is not touched.
    struct stat before {};
    ASSERT_EQ(::stat(first.file.c_str(), &before), 0);
    const platform::ShellFileResult again = platform::RegisterMailtoHandler(Places());
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.changed);
    struct stat after {};
    ASSERT_EQ(::stat(first.file.c_str(), &after), 0);
    // The same inode shows the file was not rewritten, since a replacement would have a new one.
    EXPECT_EQ(before.st_ino, after.st_ino);

    // The drive mounted elsewhere: the entry follows the program.
    program = MakeProgram(dir / "elsewhere/velm");
    const platform::ShellFileResult moved = platform::RegisterMailtoHandler(Places());
    ASSERT_TRUE(moved.ok) << moved.error;
    EXPECT_TRUE(moved.changed);
    // gio is used here, so both ways of opening a link are checked.
    ASSERT_EQ(RunProcess({"/usr/bin/gio", "open", "mailto:c@example.org"}).exitCode, 0);
    EXPECT_EQ(StartedWith(), "mailto:c@example.org\n");
}

TEST_F(ShellEntriesTest, TheDefaultJoinsTheUsersOwnList) {
    testsupport::WriteFile(
        dir / "home/config/mimeapps.list",
        "[Default Applications]\ntext/html=web.desktop\nx-scheme-handler/mailto=other.desktop\n");
    ASSERT_TRUE(platform::RegisterMailtoHandler(Places()).ok);
    // The user's other.desktop default is replaced by ours; text/html keeps its line.
    EXPECT_EQ(testsupport::ReadFile(dir / "home/config/mimeapps.list"),
              "[Default "
              "Applications]\ntext/html=web.desktop\nx-scheme-handler/mailto=velmarquist-mailto.desktop\n");
}

TEST_F(ShellEntriesTest, AListKeptElsewhereStaysLinkedAndKeepsItsMode) {
    const fs::path kept = dir / "dotfiles/mimeapps.list";
    testsupport::WriteFile(kept, "[Default Applications]\ntext/html=web.desktop\n");
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(dir / "home/config");
    // The user's list is a symbolic link to a file elsewhere.
    fs::create_symlink(kept, dir / "home/config/mimeapps.list");
    ASSERT_TRUE(platform::RegisterMailtoHandler(Places()).ok);
    // The list is changed through the link, not replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(dir / "home/config/mimeapps.list"));
    EXPECT_NE(testsupport::ReadFile(kept).find("x-scheme-handler/mailto=velmarquist-mailto.desktop"),
              std::string::npos);
    // The file's owner-only mode is kept after the rewrite.
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // An empty result from RemoveOutsideFiles is what this test takes as success.
    ASSERT_TRUE(platform::RemoveOutsideFiles(Places(), platform::FindOutsideFiles(Places())).empty());
    EXPECT_TRUE(fs::is_symlink(dir / "home/config/mimeapps.list"));
    // Removal restores the linked file to exactly its earlier text.
    EXPECT_EQ(testsupport::ReadFile(kept), "[Default Applications]\ntext/html=web.desktop\n");
}

TEST(XdgFoldersTest, TheDesktopIsTheOneTheUsersFolderListNames) {
    testsupport::TempDir dir;
    platform::XdgFolders folders{dir / "home", dir / "home/data", dir / "home/config"};
    struct Row {
        const char* name;
        std::string line; // empty: no list
        fs::path desktop;
    };
    // With no list, the desktop is home/Desktop. "$HOME" expands to the folders' home, and an
    // absolute path is used as it is, even outside home.
    const Row rows[] = {
        {"no list", "", dir / "home/Desktop"},
        {"under home", "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"", dir / "home/デスクトップ"},
        {"absolute", "XDG_DESKTOP_DIR=\"/srv/desk\"", "/srv/desk"},
        {"home itself", "XDG_DESKTOP_DIR=\"$HOME\"", dir / "home"},
    };
    for (const Row& row : rows) {
        // Removed before each row so one row's list cannot leak into the next.
        fs::remove(dir / "home/config/user-dirs.dirs");
        if (!row.line.empty())
            testsupport::WriteFile(dir / "home/config/user-dirs.dirs",
                                   "# written by xdg-user-dirs-update\nXDG_MUSIC_DIR=\"$HOME/Music\"\n" +
                                       row.line + "\n");
        EXPECT_EQ(folders.Desktop(), row.desktop) << row.name;
    }
}

TEST_F(ShellEntriesTest, EachLauncherIsValidExecutableAndStartsTheProgram) {
    // Made beforehand because WriteLauncher does not create a missing desktop folder.
    fs::create_directories(dir / "home/Desktop");
    struct Row {
        LauncherPlace place;
        fs::path file;
    };
    const Row rows[] = {
        {LauncherPlace::kDesktop, dir / "home/Desktop/velmarquist へのショートカット.desktop"},
        {LauncherPlace::kApplications, dir / "home/data/applications/velmarquist.desktop"},
        {LauncherPlace::kAutostart, dir / "home/config/autostart/velmarquist へのショートカット.desktop"},
        {LauncherPlace::kDriveRoot, dir / "drive/velmarquist へのショートカット.sh"},
    };
    for (const Row& row : rows) {
        const char* name = platform::LauncherPlaceName(row.place);
        // Each place's name must parse back to the same place.
        EXPECT_EQ(platform::ParseLauncherPlace(name), row.place);
        EXPECT_EQ(platform::LauncherPath(row.place, Places()), row.file) << name;
        const platform::ShellFileResult written = platform::WriteLauncher(row.place, Places());
        ASSERT_TRUE(written.ok) << name << ": " << written.error;
        EXPECT_EQ(written.file, row.file);
        EXPECT_EQ(fs::status(row.file).permissions() & fs::perms::owner_exec, fs::perms::owner_exec) << name;
        if (row.place == LauncherPlace::kDriveRoot) {
            // Started from anywhere, by the path the shell is given.
            ASSERT_EQ(RunProcess({"/bin/sh", row.file.string(), "one arg"}, {.workingDir = "/"}).exitCode, 0);
            EXPECT_EQ(StartedWith(), "one arg\n") << name;
        } else {
            EXPECT_EQ(Validate(row.file), "0") << name;
            testsupport::ProcessRun launch = RunProcess({"/usr/bin/gio", "launch", row.file.string()});
            ASSERT_EQ(launch.exitCode, 0) << name << launch.err;
            EXPECT_EQ(StartedWith(), "\n") << name;
        }
    }
}

TEST_F(ShellEntriesTest, TheRootLauncherFollowsTheDriveToAnotherMountPoint) {
    ASSERT_TRUE(platform::WriteLauncher(LauncherPlace::kDriveRoot, Places()).ok);
    fs::rename(dir / "drive", dir / "moved");
    // The old absolute path no longer exists, so a successful run shows that the script finds the
    // program from where it now lies.
    ASSERT_EQ(RunProcess({"/bin/sh", (dir / "moved/velmarquist へのショートカット.sh").string()}).exitCode,
              0);
    EXPECT_EQ(StartedWith(), "\n");
}

TEST_F(ShellEntriesTest, ALauncherIsReplacedByRenameAndAMissingFolderIsNamed) {
    // No desktop folder: nothing is made, and the answer says which folder is missing.
    const platform::ShellFileResult missing = platform::WriteLauncher(LauncherPlace::kDesktop, Places());
    EXPECT_FALSE(missing.ok);
    // The error text has to name the missing folder's path.
    EXPECT_NE(missing.error.find((dir / "home/Desktop").string()), std::string::npos) << missing.error;
    EXPECT_FALSE(fs::exists(dir / "home/Desktop"));

    // The applications folder is the user's own: it is made.
    const fs::path file = dir / "home/data/applications/velmarquist.desktop";
    testsupport::WriteFile(file, "[Desktop Entry]\nType=Application\nName=old\nExec=/old\n");
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    ASSERT_TRUE(platform::WriteLauncher(LauncherPlace::kApplications, Places()).ok);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A new inode shows the launcher was written anew and renamed into place, not edited in place.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(testsupport::ReadFile(file), platform::LauncherText(LauncherPlace::kApplications, Places()));
    // Only the launcher is left in the folder, so no temporary file stays behind.
    EXPECT_EQ(testsupport::FileNamesIn(file.parent_path()), std::vector<std::string>{"velmarquist.desktop"});

    // A program whose path no entry can hold gives no file.
    program = dir / "bad\nname/velmarquist";
    const platform::ShellFileResult bad = platform::WriteLauncher(LauncherPlace::kAutostart, Places());
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.empty());
    EXPECT_FALSE(fs::exists(dir / "home/config/autostart/velmarquist へのショートカット.desktop"));
}

TEST_F(ShellEntriesTest, TheFarewellFindsAndRemovesOnlyWhatTheProgramWrote) {
    fs::create_directories(dir / "home/Desktop");
    // Before anything is written, nothing is found.
    EXPECT_TRUE(platform::FindOutsideFiles(Places()).empty());
    testsupport::WriteFile(dir / "home/config/mimeapps.list",
                           "[Default Applications]\ntext/html=web.desktop\n");
    ASSERT_TRUE(platform::RegisterMailtoHandler(Places()).ok);
    ASSERT_TRUE(platform::WriteLauncher(LauncherPlace::kDesktop, Places()).ok);
    ASSERT_TRUE(platform::WriteLauncher(LauncherPlace::kDriveRoot, Places()).ok);
    // A file of the same name that another program wrote is not listed.
    testsupport::WriteFile(dir / "home/config/autostart/velmarquist へのショートカット.desktop",
                           "someone else's\n");

    const std::vector<platform::OutsideFile> found = platform::FindOutsideFiles(Places());
    std::vector<fs::path> files;
    for (const platform::OutsideFile& file : found) {
        EXPECT_FALSE(file.what.empty());
        files.push_back(file.file);
    }
    // The mailto entry, the changed list and both launchers are found, in this order; the
    // autostart file written by another program is not.
    EXPECT_EQ(files, (std::vector<fs::path>{dir / "home/data/applications/velmarquist-mailto.desktop",
                                            dir / "home/config/mimeapps.list",
                                            dir / "home/Desktop/velmarquist へのショートカット.desktop",
                                            dir / "drive/velmarquist へのショートカット.sh"}));

    EXPECT_TRUE(platform::RemoveOutsideFiles(Places(), found).empty());
    EXPECT_TRUE(platform::FindOutsideFiles(Places()).empty());
    // The list returns to its earlier text, and the autostart file written by another program is
    // left in place.
    EXPECT_EQ(testsupport::ReadFile(dir / "home/config/mimeapps.list"),
              "[Default Applications]\ntext/html=web.desktop\n");
    EXPECT_TRUE(fs::exists(dir / "home/config/autostart/velmarquist へのショートカット.desktop"));
    // With our entry gone, no default mailto handler remains.
    EXPECT_EQ(RunProcess({"/usr/bin/xdg-mime", "query", "default", "x-scheme-handler/mailto"}).out, "");
}

} // namespace
