#include "platform/Download.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/Ports.h"

extern char** environ;

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A loopback socket bound to a port the system picked; listening when asked.
int BindLoopback(bool listening, int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        (listening && ::listen(fd, 8) != 0)) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

using testsupport::PortAnswers;
using testsupport::UnusedPort;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Serves a temporary folder with Python's HTTP server on loopback for the whole suite.
class DownloadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "velm-download-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        s_dir = pattern;
        fs::create_directories(s_dir / "www" / "sub");
        fs::create_directories(s_dir / "out");
        std::ofstream(s_dir / "www" / "page.html", std::ios::binary) << "<html>hello</html>";
        std::ofstream(s_dir / "www" / "favicon.ico", std::ios::binary) << std::string("\0\0\1\0\1\0icon", 10);
        std::ofstream(s_dir / "www" / "empty.txt", std::ios::binary);
        std::ofstream(s_dir / "www" / "sub" / "index.html", std::ios::binary) << "index";

        // A proxy set for the machine must not take the loopback requests.
        ::setenv("no_proxy", "127.0.0.1", 1);
        if (::access("/usr/bin/python3", X_OK) != 0)
            return;
        s_port = UnusedPort();
        const std::string port = std::to_string(s_port);
        const std::string root = (s_dir / "www").string();
        const char* argv[] = {"/usr/bin/python3", "-m",          "http.server", "--bind", "127.0.0.1",
                              port.c_str(),       "--directory", root.c_str(),  nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&s_server, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            s_server = 0;
        posix_spawn_file_actions_destroy(&actions);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (s_server != 0 && !PortAnswers(s_port) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    static void TearDownTestSuite() {
        if (s_server != 0) {
            ::kill(s_server, SIGTERM);
            ::waitpid(s_server, nullptr, 0);
            s_server = 0;
        }
        std::error_code ec;
        fs::remove_all(s_dir, ec);
    }

    void SetUp() override {
        if (s_server == 0 || !PortAnswers(s_port))
            GTEST_SKIP() << "no local HTTP server (/usr/bin/python3 -m http.server)";
    }

    static std::string Url(const std::string& file) {
        return "http://127.0.0.1:" + std::to_string(s_port) + "/" + file;
    }

    static inline fs::path s_dir;
    static inline pid_t s_server = 0;
    static inline int s_port = 0;
};

TEST_F(DownloadTest, Results) {
    struct Row {
        const char* name;
        std::string file;
        int result;
        std::optional<std::string> content; // nothing: no file left
    };
    const std::vector<Row> rows = {
        {"page", "page.html", 2, "<html>hello</html>"},
        {"icon_first_byte_zero", "favicon.ico", 1, std::string("\0\0\1\0\1\0icon", 10)},
        {"empty_file", "empty.txt", 1, ""},
        {"redirect_followed", "sub", 2, "index"},
        {"missing_404", "missing.html", 0, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path target = s_dir / "out" / row.name;
        EXPECT_EQ(DownloadUrlToFile(Url(row.file), target), row.result);
        ASSERT_EQ(fs::exists(target), row.content.has_value());
        if (row.content) {
            EXPECT_EQ(ReadFile(target), *row.content);
        }
    }
    EXPECT_FALSE(IsDownloadRunning());
}

TEST_F(DownloadTest, ErrorRemovesAnOldFileOfTheSameName) {
    const fs::path target = s_dir / "out" / "old.html";
    std::ofstream(target) << "old";
    EXPECT_EQ(DownloadUrlToFile(Url("gone.html"), target), 0);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(DownloadTest, RefusedAndForbiddenAddresses) {
    const fs::path target = s_dir / "out" / "refused";
    EXPECT_EQ(DownloadUrlToFile("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x", target), 0);
    EXPECT_FALSE(fs::exists(target));
    // Only network addresses are fetched, never local files.
    EXPECT_EQ(DownloadUrlToFile("file://" + (s_dir / "www" / "page.html").string(), target), 0);
    EXPECT_FALSE(fs::exists(target));
    // A target that cannot be created.
    EXPECT_EQ(DownloadUrlToFile(Url("page.html"), s_dir / "no-folder" / "x"), 0);
}

TEST_F(DownloadTest, OneAtATimeAndClosingStops) {
    // A server that takes the connection and never answers keeps the first download running.
    int port = 0;
    int silent = BindLoopback(true, port);
    ASSERT_GE(silent, 0);
    std::atomic<int> closing{0};
    const fs::path first = s_dir / "out" / "stalled";
    auto running = std::async(std::launch::async, [&] {
        return DownloadUrlToFile("http://127.0.0.1:" + std::to_string(port) + "/slow", first, &closing);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!IsDownloadRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(IsDownloadRunning());

    const fs::path second = s_dir / "out" / "second";
    EXPECT_EQ(DownloadUrlToFile(Url("page.html"), second), 0);
    EXPECT_FALSE(fs::exists(second));

    closing = 1;
    ASSERT_EQ(running.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(running.get(), 1); // stopped with nothing received
    ::close(silent);

    EXPECT_FALSE(IsDownloadRunning());
    EXPECT_EQ(DownloadUrlToFile(Url("page.html"), second), 2);
}

} // namespace
