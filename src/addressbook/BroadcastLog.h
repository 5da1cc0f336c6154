#pragma once
// The HTML send log of one broadcast run in the log folder ("Log" in the broadcast folder):
// Shift-JIS, one file a run, named after the run's start to the second; a name already taken gets
// a number, so two runs in one second keep two logs. Every value the user or a server gave is
// HTML-escaped. Each write goes straight to the file, so a killed run leaves what it did.

#include <ctime>
#include <filesystem>
#include <string>

namespace addressbook {

// What the job table of the log shows.
struct BroadcastJobInfo {
    std::string rosterName;
    bool rosterIsFile = false; // a roster file of the broadcast folder, not a list or folder
    std::string bodyName;
    std::string server;
    std::string priorityLine; // "X-Priority: 2" and the like
    int intervalSeconds = 0;
    bool honorific = false;
    std::string cc;
    std::string bcc;
    std::string replyTo;
    std::string attachments;
    std::string from;
    std::string subject;
    std::string body;
};

class BroadcastLog {
public:
    BroadcastLog() = default;
    ~BroadcastLog();
    BroadcastLog(const BroadcastLog&) = delete;
    BroadcastLog& operator=(const BroadcastLog&) = delete;

    // Makes the folder when missing and a new file named after `start`, with its head; false
    // when no file could be made (the run then goes on without a log).
    bool Create(const std::filesystem::path& folder, const std::tm& start);
    bool IsOpen() const { return m_fd >= 0; }
    const std::filesystem::path& path() const { return m_path; }

    void WriteJob(const BroadcastJobInfo& job);
    // One mail tried: `result` 1 sent, 0 not; `note` says why not.
    void WriteRow(const std::tm& time, const std::string& name, const std::string& address, int result,
                  const std::string& note);
    // The run could not go on: the reason, and the file ends.
    void Abort(const std::string& errorText);
    // The normal end (or a stop): the tables close, the end time, and the file ends.
    void Finish(bool cancelled, const std::tm& end);

private:
    void Write(const std::string& utf8);
    void Close();

    std::filesystem::path m_path;
    int m_fd = -1;
    int m_rows = 0;
};

} // namespace addressbook
