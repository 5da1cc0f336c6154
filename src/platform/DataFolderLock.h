#pragma once
// One user of a data folder at a time: a lock held on a file in the data folder itself, so two
// copies of the program (or a copy and a velm-tool command that writes) exclude each other even
// when they share no runtime folder. The kernel drops the lock of a process that ends, however it
// ends, so a crashed copy never keeps the next one out.

#include <filesystem>
#include <string>

namespace platform {

class DataFolderLock {
public:
    enum class Result { Taken, InUse, Failed };

    explicit DataFolderLock(std::filesystem::path dataFolder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Taken: this object holds the folder until it is destroyed. InUse: another holder has it.
    // Failed: the lock file cannot be opened or locked (errorText says why). Does not wait.
    // A second call answers the result of the first.
    Result Take();
    std::string errorText() const { return m_error; }
    std::string LockPath() const;

    // The empty file in the data folder that is locked; its presence alone means nothing.
    static constexpr const char* kFileName = "InUse.lock";

private:
    std::filesystem::path m_folder;
    std::string m_error;
    int m_fd = -1;
    bool m_tried = false;
    Result m_result = Result::Failed;
};

} // namespace platform
