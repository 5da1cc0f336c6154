/*
 * Checks a name typed for a folder and turns it into the outcome of one of two dialogs.
 * FolderNameProblem refuses ".", "..", "/", control bytes and names over the byte limit.
 * CheckFolderNameAnswer and ApplyCustomizeName first run their own empty and unchanged checks,
 * then FolderNameProblem. Each then builds the new path as a directory plus "/" plus the name and
 * refuses a name whose entry already exists. ApplyCustomizeName finally calls the injected rename
 * function, which FolderDirectoryRenamer builds over RenameFolderDirectory.
 */
#include "store/FolderNameRules.h"

#include <cstdio>
#include <system_error>

#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "store/FolderTable.h"
#include "store/OutsideFolders.h"

namespace store {
namespace fs = std::filesystem;

namespace {

// A control character is shown by its code point, since it prints as nothing.
std::string ShownCharacter(unsigned char c) {
    // Only the callers' control bytes reach the hex branch; '/' and printable bytes are returned
    // as themselves.
    if (c >= 0x20 && c != 0x7F)
        return std::string(1, static_cast<char>(c));
    char text[16];
    // "%04X" pads to four hex digits, so a tab (0x09) is shown as "U+0009".
    std::snprintf(text, sizeof text, "U+%04X", c);
    return text;
}

bool EntryExists(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow a link, so a dangling link counts as existing. A failed
    // status query has an unknown type, for which exists gives false.
    return fs::exists(fs::symlink_status(path, ec));
}

} // namespace

std::optional<std::string> FolderNameProblem(std::string_view name) {
    if (name == "." || name == "..")
        return kFolderNameBadCharText + std::string(name);
    for (char c : name) {
        // The cast to unsigned keeps bytes of 0x80 and above from comparing as negative, so UTF-8
        // lead and trail bytes pass.
        const auto byte = static_cast<unsigned char>(c);
        // ASCII bytes never occur inside a multi-byte UTF-8 character.
        if (byte == '/' || byte < 0x20 || byte == 0x7F)
            return kFolderNameBadCharText + ShownCharacter(byte);
    }
    // The length is checked after the characters, so a long name with a bad byte reports the byte.
    // The size is in bytes, so each byte of a multi-byte character counts.
    if (name.size() > kMaxFolderNameBytes)
        return std::string(kFolderNameTooLongText);
    return std::nullopt;
}

FolderNameAnswer CheckFolderNameAnswer(std::string_view text, std::string_view currentName,
                                       const std::string& parent, bool renameMode) {
    FolderNameAnswer answer;
    if (text.empty()) {
        answer.message = kFolderNameEmptyText;
        return answer;
    }
    // The comparison is exact: only identical text cancels, and a change of case goes on as a
    // rename.
    if (renameMode && text == currentName) {
        answer.outcome = FolderNameAnswer::kCancel;
        return answer;
    }
    if (std::optional<std::string> problem = FolderNameProblem(text)) {
        answer.message = *problem;
        return answer;
    }
    const std::string candidate = parent + "/" + std::string(text);
    // A name differing from the current one only in case skips the existence check. Where the file
    // system ignores case, the folder's own entry would otherwise block the rename.
    if (!common::EqualsNoCase(text, currentName) && EntryExists(candidate)) {
        answer.message = kFolderExistsNewNameText;
        return answer;
    }
    answer.outcome = FolderNameAnswer::kAccept;
    answer.path = candidate;
    return answer;
}

RenameDirectoryFn FolderDirectoryRenamer(const std::string& mailRoot) {
    // mailRoot is captured by value, so the function stays usable after the caller's string is
    // gone.
    return [mailRoot](const std::string& oldPath, const std::string& newPath, std::string& error) {
        error.clear();
        if (RenameFolderDirectory(mailRoot, oldPath, newPath, &error))
            return DirectoryRename::kRenamed;
        // A failure that left the error text empty is taken as a rename that reported success
        // without a new directory.
        return error.empty() ? DirectoryRename::kIncomplete : DirectoryRename::kRefused;
    };
}

CustomizeNameAnswer ApplyCustomizeName(std::string_view text, const std::string& name,
                                       const std::string& folderPath, const RenameDirectoryFn& rename) {
    CustomizeNameAnswer answer;
    // The lambda sets the answer and returns a copy, so each refusal is one return statement.
    auto stay = [&](std::string message) {
        answer.stay = true;
        answer.message = std::move(message);
        return answer;
    };
    if (text.empty())
        return stay(kProjectNameEmptyText);
    // An unchanged name returns the default answer: stay and renamed are both false.
    if (text == name)
        return answer;
    if (std::optional<std::string> problem = FolderNameProblem(text))
        return stay(*problem);
    const std::string directory = common::GetFolderOfPath(folderPath);
    const std::string newPath = directory + "/" + std::string(text);
    if (!common::EqualsNoCase(text, name) && EntryExists(newPath))
        return stay(kFolderExistsText);
    std::string error;
    switch (rename(folderPath, newPath, error)) {
    case DirectoryRename::kRenamed:
        answer.renamed = true;
        answer.newName = std::string(text);
        answer.newPath = newPath;
        return answer;
    case DirectoryRename::kRefused:
        return stay(std::string(kFolderRenameFailedText) + "\n" + error);
    case DirectoryRename::kIncomplete:
        break;
    }
    // kIncomplete ends here, with the generic message and no system error text.
    return stay(kFolderRenameFailedText);
}

} // namespace store
