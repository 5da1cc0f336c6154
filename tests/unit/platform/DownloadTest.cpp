/*
 * Checks DownloadUrlToFile against a local Python HTTP server that serves a temporary folder, one
 * server for the whole suite. Each case compares the returned code with the file left at the
 * target: its bytes on success, no file on failure. The result codes the tests expect are 2 for
 * the page and the followed redirect, 1 for the zero-leading and empty files, and 0 for every
 * error. A silent server keeps one download running, to show that a second is refused and that
 * setting the closing flag ends the first.
 */
#include "platform/Download.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/Ports.h"
#include "support/Process.h"
#include "support/SilentServer.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Serves a temporary folder with Python's HTTP server on loopback for the whole suite.
class DownloadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "velm-download-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer with the name it created, so `pattern` holds
        // the real folder afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        s_dir = pattern;
        fs::create_directories(s_dir / "www" / "sub");
        fs::create_directories(s_dir / "out");
        std::ofstream(s_dir / "www" / "page.html", std::ios::binary) << "<html>hello</html>";
        // The length 10 is needed because the literal holds zero bytes; streaming it as a plain C
        // string would stop at the first one.
        std::ofstream(s_dir / "www" / "favicon.ico", std::ios::binary) << std::string("\0\0\1\0\1\0icon", 10);
        // Opening and closing the stream leaves a file of zero bytes.
        std::ofstream(s_dir / "www" / "empty.txt", std::ios::binary);
        std::ofstream(s_dir / "www" / "sub" / "index.html", std::ios::binary) << "index";

        // A proxy set for the machine must not take the loopback requests.
        ::setenv("no_proxy", "127.0.0.1", 1);
        // Without python3, s_port stays 0 and SetUp skips every test.
        if (::access("/usr/bin/python3", X_OK) != 0)
            return;
        // On port 0: the server says the port it got ("Serving HTTP on 127.0.0.1 port N ...").
        s_server = new testsupport::Process({"/usr/bin/python3", "-u", "-m", "http.server", "--bind",
                                             "127.0.0.1", "--directory", (s_dir / "www").string(), "0"},
                                            {.output = s_dir / "server.log"});
        const std::optional<std::string> port =
            testsupport::WaitForOutput(*s_server, s_dir / "server.log", std::regex(" port ([0-9]+) "));
        // If the line never shows up, the port is 0 and every test is skipped rather than failed.
        s_port = port ? std::stoi(*port) : 0;
    }

    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing during teardown.
        fs::remove_all(s_dir, ec);
    }

    void SetUp() override {
        if (s_port == 0)
            GTEST_SKIP() << "no local HTTP server (/usr/bin/python3 -m http.server)";
    }

    static std::string Url(const std::string& file) {
        return "http://127.0.0.1:" + std::to_string(s_port) + "/" + file;
    }

    static inline fs::path s_dir;
    static inline testsupport::Process* s_server = nullptr;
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
        // Each row writes to its own name, so one row's file cannot satisfy another row's check.
        const fs::path target = s_dir / "out" / row.name;
        // "sub" is a folder, so http.server answers with a redirect to "sub/", which serves
        // sub/index.html.
        EXPECT_EQ(DownloadUrlToFile(Url(row.file), target), row.result);
        // ASSERT stops the loop before ReadFile would compare a file that should not be there.
        ASSERT_EQ(fs::exists(target), row.content.has_value());
        if (row.content) {
            EXPECT_EQ(ReadFile(target), *row.content);
        }
    }
    // Every call above returned before this check, so none of them may leave the running flag set.
    EXPECT_FALSE(IsDownloadRunning());
}

TEST_F(DownloadTest, ErrorRemovesAnOldFileOfTheSameName) {
    const fs::path target = s_dir / "out" / "old.html";
    // The target is filled before the call, so the check below shows the failed download deleted
    // it.
    std::ofstream(target) << "old";
    EXPECT_EQ(DownloadUrlToFile(Url("gone.html"), target), 0);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(DownloadTest, RefusedAndForbiddenAddresses) {
    const fs::path target = s_dir / "out" / "refused";
    // A port nothing answers on, so the connection is refused.
    const testsupport::ClosedPort closed;
    EXPECT_EQ(DownloadUrlToFile("http://127.0.0.1:" + std::to_string(closed.port()) + "/x", target), 0);
    EXPECT_FALSE(fs::exists(target));
    // Only network addresses are fetched, never local files.
    EXPECT_EQ(DownloadUrlToFile("file://" + (s_dir / "www" / "page.html").string(), target), 0);
    EXPECT_FALSE(fs::exists(target));
    // A target that cannot be created.
    EXPECT_EQ(DownloadUrlToFile(Url("page.html"), s_dir / "no-folder" / "x"), 0);
}

TEST_F(DownloadTest, OneAtATimeAndClosingStops) {
    // A server that takes the connection and never answers keeps the first download running.
    auto silent = std::make_unique<testsupport::SilentServer>();
    const int port = silent->port();
    ASSERT_NE(port, 0);
    // Passed by pointer to the first download; setting it to 1 is what makes that download return.
    std::atomic<int> closing{0};
    const fs::path first = s_dir / "out" / "stalled";
    // std::launch::async forces a real thread, so the stalled download runs while this thread goes
    // on.
    auto running = std::async(std::launch::async, [&] {
        return DownloadUrlToFile("http://127.0.0.1:" + std::to_string(port) + "/slow", first, &closing);
    });
    // Waits until the first download has actually started; otherwise the second one could run
    // first and succeed.
    ASSERT_TRUE(testsupport::Eventually([] { return IsDownloadRunning(); }));

    const fs::path second = s_dir / "out" / "second";
    // Refused while the first is running, and it leaves no file.
    EXPECT_EQ(DownloadUrlToFile(Url("page.html"), second), 0);
    EXPECT_FALSE(fs::exists(second));

    closing = 1;
    // The bounded wait makes a download that ignores the flag fail the test instead of hanging it.
    ASSERT_EQ(running.wait_for(std::chrono::milliseconds(testsupport::kHangTimeoutMs)),
              std::future_status::ready);
    EXPECT_EQ(running.get(), 1); // stopped with nothing received
    // The silent server is closed only after the download that was using it has returned.
    silent.reset();

    EXPECT_FALSE(IsDownloadRunning());
    // Once the first has stopped, a new download is accepted again.
    EXPECT_EQ(DownloadUrlToFile(Url("page.html"), second), 2);
}

} // namespace
