#pragma once
// Follows the submission sessions of a dovecot log as it grows: each poll reads only what was
// appended since the last one. A session (the "mpid" and "session" of its login line) has ended
// once its process logged a line with "Disconnected", whatever the words, or once that process
// is gone, since a process can end without a word (killed, or failed before the session began).

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class DovecotSessionWatch {
public:
    // `runs(pid)` says whether a session's process still runs.
    DovecotSessionWatch(std::filesystem::path log, std::function<bool(int)> runs)
        : m_log(std::move(log)), m_runs(std::move(runs)) {}

    // Reads the lines appended since the last poll; true when every session logged in so far has
    // ended.
    bool AllEnded() {
        ReadAppended();
        std::erase_if(m_open, [this](const Session& session) {
            return m_disconnected.contains(session.process) || !m_runs(session.pid);
        });
        return m_open.empty();
    }

private:
    struct Session {
        int pid = 0;
        std::string process; // "<mpid><session>: " as the session's own lines start
    };

    void ReadAppended() {
        std::ifstream in(m_log, std::ios::binary);
        if (!in)
            return;
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        if (size < m_read) { // a new log: start again
            m_read = 0;
            m_partial.clear();
        }
        in.seekg(m_read);
        std::string appended(static_cast<std::size_t>(size - m_read), '\0');
        in.read(appended.data(), static_cast<std::streamsize>(appended.size()));
        appended.resize(static_cast<std::size_t>(in.gcount()));
        m_read += static_cast<std::streamoff>(appended.size());
        // A line still being written waits for its end (dovecot writes each line at once).
        m_partial += appended;
        std::size_t start = 0;
        for (std::size_t end; (end = m_partial.find('\n', start)) != std::string::npos; start = end + 1)
            Take(std::string_view(m_partial).substr(start, end - start));
        m_partial.erase(0, start);
    }

    void Take(std::string_view text) {
        static const std::regex kLogin(" submission-login: Info: Login: .*mpid=([0-9]+).*session=<([^>]*)>");
        static const std::regex kProcess("<([0-9]+)><([^>]*)>: ");
        const std::string line(text);
        std::smatch login;
        if (std::regex_search(line, login, kLogin))
            m_open.push_back(
                {std::stoi(login[1].str()), "<" + login[1].str() + "><" + login[2].str() + ">: "});
        const std::size_t disconnected = line.rfind("Disconnected");
        if (disconnected == std::string::npos)
            return;
        // Every process named before the word; its login line may come later in the log.
        for (auto it = std::sregex_iterator(
                 line.begin(), line.begin() + static_cast<std::ptrdiff_t>(disconnected), kProcess);
             it != std::sregex_iterator(); ++it)
            m_disconnected.insert(it->str());
    }

    std::filesystem::path m_log;
    std::function<bool(int)> m_runs;
    std::streamoff m_read = 0;
    std::string m_partial;
    std::vector<Session> m_open;
    std::set<std::string> m_disconnected;
};

} // namespace testsupport
