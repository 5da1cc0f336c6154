// The floor of a POP3 receive: logs in over plain TCP, sends RETR for every mail the server has
// and writes each reply (status line and terminator removed, nothing else) to a file of its own.
// No unique ids, no parsing, no list: what any client must at least do. Used by bench/receive.sh.
//
// Usage: pop3-floor HOST PORT USER PASSWORD OUTDIR

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int g_socket = -1;
std::string g_buffer; // bytes read and not yet taken

bool SendLine(const std::string& line) {
    std::string data = line + "\r\n";
    return ::send(g_socket, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
}

// Reads until `terminator` is in the buffer; answers the bytes up to and with it.
bool ReadUntil(const char* terminator, std::string& out) {
    const size_t length = std::strlen(terminator);
    size_t searched = 0;
    while (true) {
        size_t at = g_buffer.find(terminator, searched > length ? searched - length : 0);
        if (at != std::string::npos) {
            out.assign(g_buffer, 0, at + length);
            g_buffer.erase(0, at + length);
            return true;
        }
        searched = g_buffer.size();
        char chunk[65536];
        ssize_t got = ::recv(g_socket, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        g_buffer.append(chunk, static_cast<size_t>(got));
    }
}

bool Command(const std::string& line, std::string& reply) {
    return SendLine(line) && ReadUntil("\r\n", reply) && reply.rfind("+OK", 0) == 0;
}

// The mail after a RETR status line, without its closing "." line. The CR LF of the status line
// is put back first, as it is the line end before that "." when the mail is empty.
bool ReadMail(std::string& mail) {
    g_buffer.insert(0, "\r\n");
    if (!ReadUntil("\r\n.\r\n", mail))
        return false;
    mail = mail.substr(2, mail.size() - 5);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: pop3-floor HOST PORT USER PASSWORD OUTDIR\n");
        return 2;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(argv[1], argv[2], &hints, &found) != 0)
        return 1;
    g_socket = ::socket(found->ai_family, SOCK_STREAM, 0);
    if (::connect(g_socket, found->ai_addr, found->ai_addrlen) != 0)
        return 1;
    ::freeaddrinfo(found);
    std::string reply;
    if (!ReadUntil("\r\n", reply) || !Command(std::string("USER ") + argv[3], reply) ||
        !Command(std::string("PASS ") + argv[4], reply) || !Command("STAT", reply))
        return 1;
    const int count = std::atoi(reply.c_str() + 4);
    for (int n = 1; n <= count; ++n) {
        std::string mail;
        if (!Command("RETR " + std::to_string(n), reply) || !ReadMail(mail))
            return 1;
        std::string path = std::string(argv[5]) + "/" + std::to_string(n) + ".eml";
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out)
            return 1;
        const bool written = std::fwrite(mail.data(), 1, mail.size(), out) == mail.size();
        if (std::fclose(out) != 0 || !written)
            return 1;
    }
    Command("QUIT", reply);
    ::close(g_socket);
    return 0;
}
