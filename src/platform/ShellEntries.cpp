/*
 * Builds and writes the files the program places in the user's folders: a hidden desktop entry
 * that opens mailto: links, the mailto default in mimeapps.list, and launchers in four places. The
 * texts are built first (MailtoEntryText, SetDefaultApplication, LauncherText); WriteIfChanged
 * then compares each with the file on disk and writes through ReplaceFile only on a difference, so
 * a repeated step reports changed false. The list is edited line by line: SplitLines, DefaultGroup
 * and KeyOf find the [Default Applications] body, and JoinLines puts the lines back.
 * FindOutsideFiles and RemoveOutsideFiles undo all of it, rewriting the list rather than deleting
 * it.
 */
#include "platform/ShellEntries.h"

#include <sys/stat.h>

#include "platform/DesktopEntry.h"
#include "platform/FileReplace.h"
#include "platform/ProgramPath.h"

namespace platform {
namespace {

constexpr const char* kProduct = "Velmarquist";
constexpr const char* kDefaultGroup = "[Default Applications]";
// Entries are readable by everyone; launchers also get the execute bit, which the drive-root
// script needs in order to be run directly.
constexpr mode_t kEntryMode = 0644;
constexpr mode_t kLauncherMode = 0755;

// The program's file name without its extension: /opt/mail/mailer.bin gives "mailer".
std::string ProgramTitle(const ShellPlaces& places) {
    return places.program.stem().string();
}

std::optional<std::string> LauncherEntry(const std::filesystem::path& program) {
    // An empty argument string makes a launcher that starts the program with no arguments; nothing
    // is returned when the path cannot be put into an Exec key.
    std::optional<std::string> exec = ExecForProgram(program.string(), "");
    if (!exec)
        return std::nullopt;
    DesktopEntry entry;
    entry.name = kProduct;
    entry.comment = "メールソフト";
    entry.exec = *exec;
    entry.categories = "Network;Email;";
    return FormatDesktopEntry(entry);
}

// The user's own list may be a link into a folder of kept settings: the rename goes to the file it
// names, so the link stays.
std::filesystem::path LinkTarget(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(file, ec))
        return file;
    std::filesystem::path target = std::filesystem::canonical(file, ec);
    return ec ? file : target;
}

// The mode of the user's file as it is, for a rewrite; `fallback` for a new one.
mode_t ModeOf(const std::filesystem::path& file, mode_t fallback) {
    struct stat status {};
    // stat follows links, so this is the mode of the file a link names; the mask keeps only the
    // permission and special bits.
    return ::stat(file.c_str(), &status) == 0 ? (status.st_mode & 07777) : fallback;
}

// Writes `text` into `file` unless it says that already.
ShellFileResult WriteIfChanged(const std::filesystem::path& file, const std::string& text, mode_t mode) {
    ShellFileResult result;
    result.file = file;
    std::error_code ec;
    // The file is skipped only when both the text and the mode already match; the same text with
    // another mode is rewritten so that the mode is set.
    if (std::filesystem::exists(file, ec) && ReadSmallFile(file) == text) {
        struct stat status {};
        if (::stat(file.c_str(), &status) == 0 && (status.st_mode & 07777) == mode) {
            result.ok = true;
            return result;
        }
    }
    std::string why;
    if (!ReplaceFile(file, text, mode, why)) {
        result.error = file.string() + " に書き込めません: " + why;
        return result;
    }
    // changed tells the caller that the disk was touched; the skip above leaves it false.
    result.ok = result.changed = true;
    return result;
}

bool MakeFolder(const std::filesystem::path& folder, ShellFileResult& result) {
    std::error_code ec;
    // An existing folder keeps whatever mode it has; only a folder made here is set to owner-only
    // (0700), and its newly made parents are not.
    if (std::filesystem::is_directory(folder, ec))
        return true;
    std::filesystem::create_directories(folder, ec);
    if (!ec)
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    // The folder is checked again, so a folder that appeared in the meantime counts as success;
    // the error text uses the code from creation or from the permission change.
    if (std::filesystem::is_directory(folder))
        return true;
    result.error = "フォルダ " + folder.string() + " を作成できません: " + ec.message();
    return false;
}

// A trailing carriage return is dropped as well, so lines from a file with CRLF endings compare
// equal.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A final newline adds no empty last line, and empty text gives no lines; "a\n\nb" gives "a", "",
// "b".
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Every line gets a newline, so the result always ends with one: "a\nb" comes back as "a\nb\n".
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Any line that starts with "[" after trimming ends the group before it.
bool IsGroupLine(std::string_view line) {
    return Trim(line).starts_with("[");
}

// The key of a "key=value" line; empty for a comment or another line.
std::string_view KeyOf(std::string_view line) {
    // Only a '#' in the first column marks a comment. "x-scheme-handler/mailto = a.desktop;" gives
    // "x-scheme-handler/mailto".
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string_view::npos)
        return {};
    return Trim(line.substr(0, eq));
}

// The range of lines [first, end) of the default group's body; nothing when it is missing.
std::optional<std::pair<size_t, size_t>> DefaultGroup(const std::vector<std::string>& lines) {
    // Only the first [Default Applications] header is used; its body runs to the next group line
    // or to the end.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Trim(lines[i]) != kDefaultGroup)
            continue;
        size_t end = i + 1;
        while (end < lines.size() && !IsGroupLine(lines[end]))
            ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

bool Mentions(const std::filesystem::path& file, std::string_view word) {
    std::error_code ec;
    // A missing file, or anything that is not a regular file after links are followed, does not
    // mention the word.
    return std::filesystem::is_regular_file(file, ec) && ReadSmallFile(file).find(word) != std::string::npos;
}

// A shell word in single quotes.
std::string ShellQuote(std::string_view text) {
    // Each quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

} // namespace

ShellPlaces ShellPlaces::ForProgram(const std::filesystem::path& program) {
    ShellPlaces places;
    places.program = program;
    // The drive root is the mount point that holds the program, which the drive-root launcher goes
    // to.
    places.driveRoot = MountPointOf(program);
    places.folders = XdgFolders::FromEnvironment();
    return places;
}

std::optional<std::string> MailtoEntryText(const std::filesystem::path& program) {
    // The %u argument has the desktop pass the clicked mailto: link to the program; noDisplay
    // keeps the entry out of the menus.
    std::optional<std::string> exec = ExecForProgram(program.string(), " %u");
    if (!exec)
        return std::nullopt;
    DesktopEntry entry;
    entry.name = kProduct;
    entry.comment = "mailto: のリンクを Velmarquist で開く";
    entry.exec = *exec;
    entry.mimeType = std::string(kMailtoMimeType) + ";";
    entry.categories = "Network;Email;";
    entry.noDisplay = true;
    return FormatDesktopEntry(entry);
}

// The order is: make the folders, write the entry, then write the list. When the list fails, the
// entry already written stays, and the list's error is returned.
ShellFileResult RegisterMailtoHandler(const ShellPlaces& places) {
    ShellFileResult result;
    result.file = places.folders.Applications() / kMailtoEntryName;
    std::optional<std::string> text = MailtoEntryText(places.program);
    if (!text) {
        result.error = "プログラムのパス " + places.program.string() + " は登録できません";
        return result;
    }
    // The config folder is made as well, before the list is written there.
    if (!MakeFolder(places.folders.Applications(), result) || !MakeFolder(places.folders.configHome, result))
        return result;
    ShellFileResult entry = WriteIfChanged(result.file, *text, kEntryMode);
    if (!entry.ok)
        return entry;
    // Resolving the link makes the rename replace the file the link names instead of the link
    // itself.
    const std::filesystem::path list = LinkTarget(places.folders.MimeAppsList());
    ShellFileResult defaults =
        WriteIfChanged(list, SetDefaultApplication(ReadSmallFile(list), kMailtoMimeType, kMailtoEntryName),
                       ModeOf(list, 0644));
    if (!defaults.ok)
        return defaults;
    entry.changed = entry.changed || defaults.changed;
    return entry;
}

// There are three cases. With no group, a blank line (when the last line is not blank), the header
// and the line are appended. An existing key line for mimeType is replaced whole, so other ids in
// its value are dropped. Otherwise the line goes first in the group's body.
std::string SetDefaultApplication(std::string_view list, std::string_view mimeType,
                                  std::string_view desktopId) {
    std::vector<std::string> lines = SplitLines(list);
    const std::string line = std::string(mimeType) + "=" + std::string(desktopId);
    std::optional<std::pair<size_t, size_t>> group = DefaultGroup(lines);
    if (!group) {
        if (!lines.empty() && !Trim(lines.back()).empty())
            lines.emplace_back();
        lines.emplace_back(kDefaultGroup);
        lines.push_back(line);
        return JoinLines(lines);
    }
    for (size_t i = group->first; i < group->second; ++i) {
        if (KeyOf(lines[i]) == mimeType) {
            lines[i] = line;
            return JoinLines(lines);
        }
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(group->first), line);
    return JoinLines(lines);
}

// Only the first key line for mimeType in the group is examined. With
// "mailto=other.desktop;ours.desktop;" it becomes "mailto=other.desktop;"; when ours is the only
// id, the line is erased. When nothing is removed, the input is returned untouched, so callers can
// detect a change by comparing.
std::string RemoveDefaultApplication(std::string_view list, std::string_view mimeType,
                                     std::string_view desktopId) {
    std::vector<std::string> lines = SplitLines(list);
    std::optional<std::pair<size_t, size_t>> group = DefaultGroup(lines);
    if (!group)
        return std::string(list);
    for (size_t i = group->first; i < group->second; ++i) {
        if (KeyOf(lines[i]) != mimeType)
            continue;
        // The value is a list of entries; only ours goes.
        std::string_view value = std::string_view(lines[i]).substr(lines[i].find('=') + 1);
        std::string kept;
        bool ours = false;
        while (!value.empty()) {
            const size_t semi = value.find(';');
            std::string_view item = Trim(value.substr(0, semi));
            if (item == desktopId)
                ours = true;
            else if (!item.empty())
                kept += std::string(item) + ";";
            value = semi == std::string_view::npos ? std::string_view() : value.substr(semi + 1);
        }
        // When the first matching line does not name ours, nothing is removed and the list is
        // returned as it came.
        if (!ours)
            break;
        if (kept.empty())
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        else
            lines[i] = std::string(mimeType) + "=" + kept;
        return JoinLines(lines);
    }
    return std::string(list);
}

std::optional<LauncherPlace> ParseLauncherPlace(std::string_view name) {
    for (LauncherPlace place : {LauncherPlace::kDesktop, LauncherPlace::kApplications,
                                LauncherPlace::kAutostart, LauncherPlace::kDriveRoot}) {
        // The match is exact and case-sensitive; an unknown name gives nothing.
        if (name == LauncherPlaceName(place))
            return place;
    }
    return std::nullopt;
}

const char* LauncherPlaceName(LauncherPlace place) {
    switch (place) {
    case LauncherPlace::kDesktop:
        return "desktop";
    case LauncherPlace::kApplications:
        return "applications";
    case LauncherPlace::kAutostart:
        return "autostart";
    case LauncherPlace::kDriveRoot:
        return "root";
    }
    // Reached only for a value outside the enum.
    return "";
}

// The desktop and autostart files carry a suffix meaning "shortcut to"; for "mailer", the menu
// entry is "mailer.desktop".
std::filesystem::path LauncherPath(LauncherPlace place, const ShellPlaces& places) {
    const std::string title = ProgramTitle(places);
    switch (place) {
    case LauncherPlace::kDesktop:
        return places.folders.Desktop() / (title + " へのショートカット.desktop");
    case LauncherPlace::kApplications:
        return places.folders.Applications() / (title + ".desktop");
    case LauncherPlace::kAutostart:
        return places.folders.Autostart() / (title + " へのショートカット.desktop");
    case LauncherPlace::kDriveRoot:
        return places.driveRoot / (title + " へのショートカット.sh");
    }
    return {};
}

std::optional<std::string> LauncherText(LauncherPlace place, const ShellPlaces& places) {
    if (place != LauncherPlace::kDriveRoot)
        return LauncherEntry(places.program);
    // For /media/u/STICK/apps/mailer on /media/u/STICK, this is apps/mailer; an empty result or
    // one that starts with ".." means the program is not on that drive.
    const std::filesystem::path relative = places.program.lexically_relative(places.driveRoot);
    if (relative.empty() || *relative.begin() == "..")
        return std::nullopt;
    // $0's folder is the drive root where the script lies, so the program is found relative to it
    // wherever the drive is mounted.
    return "#!/bin/sh\n# Velmarquist: starts the program of this drive wherever the drive is mounted.\n"
           "here=$(dirname \"$0\")\nexec \"$here\"/" +
           ShellQuote(relative.string()) + " \"$@\"\n";
}

ShellFileResult WriteLauncher(LauncherPlace place, const ShellPlaces& places) {
    ShellFileResult result;
    result.file = LauncherPath(place, places);
    const std::filesystem::path folder = result.file.parent_path();
    std::error_code ec;
    // The desktop and the drive root are never created, because a missing one means there is
    // nowhere sensible to put the launcher.
    if (place == LauncherPlace::kDesktop || place == LauncherPlace::kDriveRoot) {
        if (!std::filesystem::is_directory(folder, ec)) {
            result.error =
                (place == LauncherPlace::kDesktop ? "デスクトップのフォルダ " : "ドライブのルート ") +
                folder.string() + " がありません";
            return result;
        }
    } else if (!MakeFolder(folder, result)) {
        return result;
    }
    std::optional<std::string> text = LauncherText(place, places);
    if (!text) {
        result.error = "プログラムのパス " + places.program.string() + " はランチャーに書けません";
        return result;
    }
    return WriteIfChanged(result.file, *text, kLauncherMode);
}

std::vector<OutsideFile> FindOutsideFiles(const ShellPlaces& places) {
    std::vector<OutsideFile> files;
    const std::filesystem::path entry = places.folders.Applications() / kMailtoEntryName;
    // The entry is listed only while it still contains the product name, so a file of the same
    // name written by something else is not listed.
    if (Mentions(entry, kProduct))
        files.push_back({"mailto: のリンクを開くプログラムの登録", entry});
    const std::filesystem::path list = places.folders.MimeAppsList();
    const std::string listText = ReadSmallFile(list);
    // The list counts when removing the default would change its text, that is when the default
    // still names the handler entry.
    if (!listText.empty() &&
        RemoveDefaultApplication(listText, kMailtoMimeType, kMailtoEntryName) != listText)
        files.push_back({"mailto: の既定のプログラムの設定", list});
    const std::pair<LauncherPlace, const char*> launchers[] = {
        {LauncherPlace::kDesktop, "デスクトップのランチャー"},
        {LauncherPlace::kApplications, "アプリケーションメニューのランチャー"},
        {LauncherPlace::kAutostart, "自動起動のランチャー"},
        {LauncherPlace::kDriveRoot, "ドライブのルートのランチャー"}};
    for (const auto& [place, what] : launchers) {
        const std::filesystem::path file = LauncherPath(place, places);
        if (Mentions(file, kProduct))
            files.push_back({what, file});
    }
    return files;
}

// Every file is tried, even after a failure. The list is rewritten through its link without the
// mailto default instead of being deleted; remove returning false with no error code means the
// file was already gone, which is not a failure.
std::vector<std::string> RemoveOutsideFiles(const ShellPlaces& places,
                                            const std::vector<OutsideFile>& files) {
    std::vector<std::string> failures;
    for (const OutsideFile& file : files) {
        std::error_code ec;
        if (file.file == places.folders.MimeAppsList()) {
            const std::filesystem::path list = LinkTarget(file.file);
            const std::string text = ReadSmallFile(list);
            std::string why;
            if (!ReplaceFile(list, RemoveDefaultApplication(text, kMailtoMimeType, kMailtoEntryName),
                             ModeOf(list, 0644), why))
                failures.push_back(file.file.string() + ": " + why);
        } else if (!std::filesystem::remove(file.file, ec) && ec) {
            failures.push_back(file.file.string() + ": " + ec.message());
        }
    }
    return failures;
}

} // namespace platform
