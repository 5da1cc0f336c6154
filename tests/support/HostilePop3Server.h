#pragma once
// A loopback POP3 server that serves a small mailbox and misbehaves in one chosen way, as a broken
// or hostile server would: it drips or never ends a line or a mail, sends more than was asked for,
// does not dot-stuff, or refuses UIDL. It serves one client at a time, notes every command, the
// mails a QUIT deleted, and whether the client hung up while an endless reply still had bytes to
// come, so a test can tell that the client gave up by itself. Everything it sends is bounded in
// time and bytes, so a client that never gives up still ends.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/DotStuffing.h"
#include "support/Ports.h"

namespace testsupport {

class HostilePop3Server {
public:
    enum class Fault {
        kNone,
        kDripGreeting,    // the greeting one byte every 100 ms, never ended
        kEndlessGreeting, // a greeting line without end, sent as fast as it is read
        kEndlessMail,     // the reply to RETR of the last mail never ends
        kDripMail,        // the reply to RETR of the last mail, one byte every 100 ms
        kExtraAfterMail,  // after the first mail, a LIST reply and a mail nobody asked for
        kNoDotStuffing,   // mails sent as they are, lines of a lone "." too
        kUidlRefused,     // "-ERR" to UIDL
    };
    struct Mail {
        std::string uid;
        std::string text; // CR LF line ends
    };

    HostilePop3Server(Fault fault, std::vector<Mail> mails)
        : m_fault(fault), m_mails(std::move(mails)), m_listener(BindLoopback(true, m_port)) {
        if (m_listener >= 0)
            m_thread = std::thread([this] { Serve(); });
    }
    ~HostilePop3Server() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    HostilePop3Server(const HostilePop3Server&) = delete;
    HostilePop3Server& operator=(const HostilePop3Server&) = delete;

    int port() const { return m_port; }
    // Every command line received, without its CR LF.
    std::vector<std::string> Commands() const {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }
    // The ids of the mails that a QUIT deleted.
    std::vector<std::string> Deleted() const {
        std::lock_guard lock(m_mutex);
        return m_deleted;
    }
    // The client hung up while an endless or dripping reply had bytes left to send.
    bool ClientGaveUp() const { return m_clientGaveUp; }

private:
    // How long a drip lasts and how much an endless reply sends at most: far past any deadline
    // of the tests, short of a hang.
    static constexpr int kDripBytes = 1200; // 2 minutes
    static constexpr std::size_t kEndlessBytes = std::size_t(1) << 31;

    void Serve() {
        while (!m_stop) {
            pollfd watched{m_listener, POLLIN, 0};
            if (::poll(&watched, 1, 50) <= 0)
                continue;
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            Session(fd);
            ::close(fd);
        }
    }

    // Sends all of `bytes`; false when the client hung up or the server stops.
    bool Send(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            pollfd watched{fd, POLLOUT, 0};
            if (m_stop)
                return false;
            if (::poll(&watched, 1, 50) <= 0)
                continue;
            const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // The next command line, without CR LF; nothing when the client hung up.
    std::optional<std::string> ReadLine(int fd) {
        while (true) {
            const std::size_t end = m_input.find("\r\n");
            if (end != std::string::npos) {
                std::string line = m_input.substr(0, end);
                m_input.erase(0, end + 2);
                return line;
            }
            pollfd watched{fd, POLLIN, 0};
            if (m_stop)
                return std::nullopt;
            if (::poll(&watched, 1, 50) <= 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return std::nullopt;
            m_input.append(buffer, static_cast<std::size_t>(got));
        }
    }

    // One byte every 100 ms of `pattern` over and over; notes a client that hung up first.
    void Drip(int fd, std::string_view pattern) {
        for (int i = 0; i < kDripBytes; ++i) {
            if (!Send(fd, pattern.substr(static_cast<std::size_t>(i) % pattern.size(), 1))) {
                m_clientGaveUp = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // `line` over and over as fast as the client reads; notes a client that hung up first.
    void Endless(int fd, const std::string& line) {
        std::string block;
        while (block.size() < 64 * 1024)
            block += line;
        for (std::size_t sent = 0; sent < kEndlessBytes; sent += block.size()) {
            if (!Send(fd, block)) {
                m_clientGaveUp = true;
                return;
            }
        }
    }

    std::string RetrReply(std::size_t index) const {
        const std::string& text = m_mails[index].text;
        return "+OK message follows\r\n" + (m_fault == Fault::kNoDotStuffing ? text : DotStuffed(text)) +
               ".\r\n";
    }

    std::string ListReply(std::size_t number, const std::string& text) const {
        return "+OK " + std::to_string(number) + " " + std::to_string(text.size()) + "\r\n";
    }

    // The mail of "VERB n", or nothing.
    std::optional<std::size_t> MailOf(const std::string& line) const {
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos)
            return std::nullopt;
        const std::size_t number = std::strtoul(line.c_str() + blank + 1, nullptr, 10);
        if (number < 1 || number > m_mails.size())
            return std::nullopt;
        return number - 1;
    }

    void Session(int fd) {
        m_input.clear();
        std::set<std::size_t> marked;
        bool extraSent = false;
        if (m_fault == Fault::kDripGreeting)
            return Drip(fd, "+OK ready");
        if (m_fault == Fault::kEndlessGreeting)
            return Endless(fd,
                           "+OK xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
        if (!Send(fd, "+OK ready\r\n"))
            return;
        while (std::optional<std::string> line = ReadLine(fd)) {
            {
                std::lock_guard lock(m_mutex);
                m_commands.push_back(*line);
            }
            const std::string verb = line->substr(0, line->find(' '));
            const std::optional<std::size_t> mail = MailOf(*line);
            std::string reply = "-ERR unknown command\r\n";
            if (verb == "USER" || verb == "PASS") {
                reply = "+OK\r\n";
            } else if (verb == "STAT") {
                std::size_t total = 0;
                for (const Mail& each : m_mails)
                    total += each.text.size();
                reply = "+OK " + std::to_string(m_mails.size()) + " " + std::to_string(total) + "\r\n";
            } else if (verb == "UIDL") {
                reply = m_fault == Fault::kUidlRefused ? "-ERR command not supported\r\n" : "+OK\r\n";
                for (std::size_t i = 0; m_fault != Fault::kUidlRefused && i < m_mails.size(); ++i)
                    reply += std::to_string(i + 1) + " " + m_mails[i].uid + "\r\n";
                if (m_fault != Fault::kUidlRefused)
                    reply += ".\r\n";
            } else if (verb == "LIST" && mail) {
                reply = ListReply(*mail + 1, m_mails[*mail].text);
            } else if (verb == "RETR" && mail) {
                const bool last = *mail + 1 == m_mails.size();
                if (last && m_fault == Fault::kEndlessMail) {
                    if (Send(fd, "+OK\r\n"))
                        Endless(fd, "an endless line of a mail\r\n");
                    return;
                }
                if (last && m_fault == Fault::kDripMail) {
                    if (Send(fd, "+OK\r\n"))
                        Drip(fd, "a dripping line\r\n");
                    return;
                }
                reply = RetrReply(*mail);
                if (m_fault == Fault::kExtraAfterMail && !extraSent) {
                    extraSent = true;
                    const std::string fake = "From: x@example.jp\r\nSubject: not asked for\r\n\r\nfake\r\n";
                    reply += ListReply(*mail + 2, fake) + "+OK\r\n" + fake + ".\r\n";
                }
            } else if (verb == "DELE" && mail) {
                marked.insert(*mail);
                reply = "+OK marked\r\n";
            } else if (verb == "QUIT") {
                std::lock_guard lock(m_mutex);
                for (std::size_t index : marked)
                    m_deleted.push_back(m_mails[index].uid);
                reply = "+OK bye\r\n";
            }
            if (!Send(fd, reply) || verb == "QUIT")
                return;
        }
    }

    const Fault m_fault;
    const std::vector<Mail> m_mails;
    int m_port = 0;
    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_clientGaveUp{false};
    std::string m_input;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_commands;
    std::vector<std::string> m_deleted;
    std::thread m_thread;
};

} // namespace testsupport
