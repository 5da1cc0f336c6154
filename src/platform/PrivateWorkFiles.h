#pragma once
// Work files that hold text nobody else may read (decrypted mail): each made new with mode 0600 in
// a folder of this run with mode 0700, in the user's runtime folder (memory, not the carried data
// folder) when there is one, else the system's temp folder. A file goes when released, and the
// folder with all that is left when the object goes (the end of the run).

#include <filesystem>
#include <mutex>
#include <string_view>

namespace platform {

class PrivateWorkFiles {
public:
    // `base`: the folder to make the run's folder in; empty: the runtime or temp folder.
    explicit PrivateWorkFiles(std::filesystem::path base = {});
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
    std::filesystem::path m_folder;
    mutable std::mutex m_mutex;
    unsigned m_counter = 0;
};

} // namespace platform
