#pragma once
// Work files that hold text nobody else may read (decrypted mail): each made new with mode 0600 in
// a folder of this run with mode 0700, in the user's runtime folder (memory, not the carried data
// folder) when there is one, else the system's temp folder. A file goes when released, and the
// folder with all that is left when the object goes (the end of the run). The folder's name tells
// the data folder whose run made it, so a start can remove what a crashed run of it left.

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class PrivateWorkFiles {
public:
    // `base`: the folder to make the run's folder in; empty: the runtime or temp folder.
    // `owner`: the data folder of the run; empty: a folder no start removes.
    explicit PrivateWorkFiles(std::filesystem::path base = {}, const std::filesystem::path& owner = {});

    // Removes the folders that runs of `owner` left in `base` (empty: the runtime or temp
    // folder). Only while no other run of that data folder lives: at its start, before any file.
    static void RemoveLeftOverFolders(const std::filesystem::path& owner, std::filesystem::path base = {});
    ~PrivateWorkFiles();
    PrivateWorkFiles(const PrivateWorkFiles&) = delete;
    PrivateWorkFiles& operator=(const PrivateWorkFiles&) = delete;

    // A new file named `stem` plus a number and `extension`, holding `bytes`; empty when it could
    // not be made. Beside it a folder of the same name without the extension may hold what a
    // parse of the file saves (see PartsFolderOf).
    std::filesystem::path Write(std::string_view bytes, std::string_view stem, std::string_view extension);
    // The private folder for the parts of a work file, made on the first call.
    std::filesystem::path PartsFolderOf(const std::filesystem::path& file);
    // Removes a work file and its parts folder; a path outside the run's folder is left alone.
    void Remove(const std::filesystem::path& file);
    // The run's folder; empty until the first file.
    std::filesystem::path folder() const;

private:
    bool EnsureFolder();

    std::filesystem::path m_base;
    std::string m_prefix; // of the run's folder name
    std::filesystem::path m_folder;
    mutable std::mutex m_mutex;
    unsigned m_counter = 0;
};

} // namespace platform
