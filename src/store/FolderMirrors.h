#pragma once
// The trash and junk mirrors of a folder ("Dust/<path below Recv>", "Spam/<path below Recv>")
// hold the mails deleted from it. They outlive the folder: a deleted folder leaves its deleted
// mails where they are, a renamed folder takes them along. Nothing here follows a link, so no
// file is moved or removed through one.

#include <filesystem>
#include <string>

namespace store {

// True when `directory` is a directory, not a link, that with the links above it resolved lies
// strictly inside "<mailRoot>/<storeFolder>", itself a directory and not a link.
bool MirrorLiesInStore(const std::filesystem::path& mailRoot, const std::filesystem::path& directory,
                       const char* storeFolder);

// Removes `directory` and every directory below it that holds nothing, deepest first; a file
// or a link keeps the directories above it. True when `directory` is gone (or was not there).
bool RemoveEmptyDirectories(const std::filesystem::path& directory);

// Moves the files of `from` into `to` (made when missing), each sub-directory into the one of
// the same name below `to`. A file whose name is taken in `to` stays where it is, or with
// `freeNames` takes a free name beside the other (CandidateName). A link is neither moved nor
// followed; a link in place of a target directory keeps what would go into it. The directories
// of `from` that end up empty are removed.
void MergeMirror(const std::filesystem::path& from, const std::filesystem::path& to, bool freeNames);

// A folder's directory was renamed from "Recv/<oldBelow>" to "Recv/<newBelow>": its mirrors below
// "Dust" and "Spam" follow (MergeMirror), each only when both places lie in their store.
void MoveFolderMirrors(const std::filesystem::path& mailRoot, const std::string& oldBelow,
                       const std::string& newBelow, bool freeNames);

// A new folder "Recv/<below>" gets its mirrors, each where its parent lies in its store.
void MakeFolderMirrors(const std::filesystem::path& mailRoot, const std::string& below);

// A folder "Recv/<below>" is gone: the directories of its mirrors that hold nothing go too,
// the mails deleted from it stay in the trash and the junk list.
void RemoveEmptyMirrors(const std::filesystem::path& mailRoot, const std::string& below);

} // namespace store
