// The real connection against real peers on loopback: a small TCP server thread for plain TCP and
// `openssl s_server` with certificates of a test CA for TLS.

#include "platform/Connection.h"
#include "platform/PlainSocket.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <regex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "support/Ports.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/TestCa.h"

namespace {

using platform::Connection;
using platform::ConnectionError;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Long enough for a sanitizer build on a busy machine; the time-out tests set their own short one.
constexpr std::chrono::milliseconds kRelaxed = 60s;
constexpr std::chrono::milliseconds kShort = 300ms;
// A generous bound that still tells "ended at once" from "ran into the relaxed time-out".
constexpr auto kAtOnce = 20s;

std::unique_ptr<Connection> Make(std::chrono::milliseconds timeout = kRelaxed) {
    return platform::MakeConnection({timeout});
}

// A TCP server on 127.0.0.1 that hands each accepted connection to `serve` on its own thread.
class LoopbackServer {
public:
    explicit LoopbackServer(std::function<void(int client)> serve) : m_serve(std::move(serve)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            while (true) {
                int client = ::accept(m_listener, nullptr, nullptr);
                if (client < 0)
                    return; // woken by the shutdown in the destructor
                m_serve(client);
                ::close(client);
            }
        });
    }
    ~LoopbackServer() {
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }

private:
    std::function<void(int)> m_serve;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

// Sends back what it receives until the client closes.
void Echo(int client) {
    char buffer[4096];
    for (ssize_t count; (count = ::recv(client, buffer, sizeof buffer, 0)) > 0;)
        ::send(client, buffer, static_cast<size_t>(count), MSG_NOSIGNAL);
}

// Takes what it receives and never answers, until the client closes.
void Silent(int client) {
    char buffer[4096];
    while (::recv(client, buffer, sizeof buffer, 0) > 0) {
    }
}

// Sends `prefix`, then one byte at a time with a short pause between, as a server that keeps the
// client waiting without ever letting a read run into its time-out; stops after a minute or
// when the client has gone.
std::function<void(int)> Drip(std::string prefix = {}) {
    return [prefix](int client) {
        if (::send(client, prefix.data(), prefix.size(), MSG_NOSIGNAL) < 0)
            return;
        for (int i = 0; i < 3000; ++i) {
            if (::send(client, "x", 1, MSG_NOSIGNAL) != 1)
                return;
            std::this_thread::sleep_for(20ms);
        }
    };
}

// `openssl s_server` on a free loopback port, answering each line reversed.
class TlsServer {
public:
    TlsServer(const std::filesystem::path& cert, const std::filesystem::path& key)
        : m_server({"/usr/bin/openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", cert.string(), "-key",
                    key.string(), "-rev"},
                   {.output = m_dir / "s_server.log"}) {
        const std::optional<std::string> port = testsupport::WaitForOutput(
            m_server, m_dir / "s_server.log", std::regex("ACCEPT 127\\.0\\.0\\.1:([0-9]+)"));
        m_port = port ? std::stoi(*port) : 0;
    }
    int port() const { return m_port; }
    testsupport::Process& process() { return m_server; }

private:
    testsupport::TempDir m_dir;
    testsupport::Process m_server;
    int m_port = 0;
};

// Reads until `size` bytes came or the stream ended or failed.
std::string ReadBytes(Connection& connection, size_t size) {
    std::string text;
    char buffer[256];
    while (text.size() < size) {
        long count = connection.Read(buffer, std::min(sizeof buffer, size - text.size()));
        if (count <= 0)
            break;
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

// Makes the TLS client trust only the CA whose certificate is `caCert`.
void TrustOnly(const std::filesystem::path& caCert) {
    ::setenv("SSL_CERT_FILE", caCert.c_str(), 1);
    ::setenv("SSL_CERT_DIR", caCert.parent_path().c_str(), 1);
}

class ConnectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_ca = new testsupport::TestCa();
        ASSERT_TRUE(s_ca->ok()) << testsupport::ReadFile(s_ca->folder() / "openssl.log");
    }
    static void TearDownTestSuite() {
        delete s_ca;
        s_ca = nullptr;
    }
    void SetUp() override { TrustOnly(s_ca->caCert()); }

    static testsupport::TestCa* s_ca;
};
testsupport::TestCa* ConnectionTest::s_ca = nullptr;

TEST_F(ConnectionTest, PlainRoundTripThenPeerCloseThenReopen) {
    LoopbackServer server(Echo);
    auto connection = Make();
    ASSERT_TRUE(connection->Open("localhost", server.port(), false)) << connection->LastErrorDetail();
    ASSERT_TRUE(connection->Write("USER someone\r\n"));
    EXPECT_EQ(ReadBytes(*connection, 14), "USER someone\r\n");

    // The same object connects again after Close.
    connection->Close();
    ASSERT_TRUE(connection->Open("127.0.0.1", server.port(), false)) << connection->LastErrorDetail();
    ASSERT_TRUE(connection->Write("QUIT\r\n"));
    EXPECT_EQ(ReadBytes(*connection, 6), "QUIT\r\n");
}

TEST_F(ConnectionTest, ReadAnswersZeroWhenThePeerCloses) {
    LoopbackServer server([](int) {});
    auto connection = Make();
    ASSERT_TRUE(connection->Open("127.0.0.1", server.port(), false));
    char buffer[16];
    EXPECT_EQ(connection->Read(buffer, sizeof buffer), 0);
}

TEST_F(ConnectionTest, TlsRoundTripByNameAndByAddress) {
    TlsServer server(s_ca->serverCert(), s_ca->serverKey());
    ASSERT_NE(server.port(), 0);
    for (const char* host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        auto connection = Make();
        ASSERT_TRUE(connection->Open(host, server.port(), true)) << connection->LastErrorDetail();
        ASSERT_TRUE(connection->Write("+OK ready\n"));
        EXPECT_EQ(ReadBytes(*connection, 10), "ydaer KO+\n");
        connection->Close();
    }
}

TEST_F(ConnectionTest, CertificateThatDoesNotVerifyFailsTheOpen) {
    testsupport::TestCa otherHost("mail.example.org", false);
    ASSERT_TRUE(otherHost.ok());
    struct Case {
        const char* name;
        const testsupport::TestCa& ca; // the one trusted
        std::filesystem::path cert, key;
        const char* host;
        const char* detail;
    } cases[] = {
        {"unknown CA", *s_ca, s_ca->unknownCert(), s_ca->unknownKey(), "localhost", "self-signed"},
        {"other host name", otherHost, otherHost.serverCert(), otherHost.serverKey(), "localhost",
         "hostname mismatch"},
        {"other address", otherHost, otherHost.serverCert(), otherHost.serverKey(), "127.0.0.1",
         "IP address mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrustOnly(c.ca.caCert());
        TlsServer server(c.cert, c.key);
        ASSERT_NE(server.port(), 0);
        auto connection = Make();
        EXPECT_FALSE(connection->Open(c.host, server.port(), true));
        EXPECT_EQ(connection->LastError(), ConnectionError::kCertificate);
        EXPECT_NE(connection->LastErrorDetail().find(c.detail), std::string::npos)
            << connection->LastErrorDetail();
        char buffer[8];
        EXPECT_EQ(connection->Read(buffer, sizeof buffer), -1); // closed again
    }
}

TEST_F(ConnectionTest, OpenFailuresSayWhy) {
    testsupport::ClosedPort closed;
    struct Case {
        const char* name;
        std::string host;
        int port;
        bool tls;
        ConnectionError error;
    } cases[] = {
        {"refused", "127.0.0.1", closed.port(), false, ConnectionError::kConnect},
        {"refused before TLS", "localhost", closed.port(), true, ConnectionError::kConnect},
        {"port out of range", "127.0.0.1", 70000, false, ConnectionError::kConnect},
        {"unknown host", "no-such-host.invalid", 110, false, ConnectionError::kResolve},
        {"no host", "", 110, false, ConnectionError::kResolve},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto connection = Make();
        auto started = Clock::now();
        EXPECT_FALSE(connection->Open(c.host, c.port, c.tls));
        EXPECT_EQ(connection->LastError(), c.error) << connection->LastErrorDetail();
        EXPECT_FALSE(connection->LastErrorDetail().empty());
        EXPECT_LT(Clock::now() - started, kAtOnce);
    }
}

TEST_F(ConnectionTest, SilentServerRunsIntoTheTimeOut) {
    LoopbackServer server(Silent);
    auto connection = Make(kShort);
    ASSERT_TRUE(connection->Open("127.0.0.1", server.port(), false));
    char buffer[16];
    EXPECT_EQ(connection->Read(buffer, sizeof buffer), -1);
    EXPECT_EQ(connection->LastError(), ConnectionError::kTimeout);

    // A TLS handshake with a server that never answers waits no longer.
    auto tls = Make(kShort);
    EXPECT_FALSE(tls->Open("127.0.0.1", server.port(), true));
    EXPECT_EQ(tls->LastError(), ConnectionError::kTimeout);
}

// A plain and a TLS server that keep silent until they are sent a line; the plain one sends it
// back, the TLS one reversed.
struct EchoServers {
    explicit EchoServers(const testsupport::TestCa& ca) : tls(ca.serverCert(), ca.serverKey()) {}

    // A connection with the relaxed time-out to one of them; null when it failed.
    std::unique_ptr<Connection> Open(bool useTls) {
        auto connection = Make(kRelaxed);
        const bool opened = connection->Open("localhost", useTls ? tls.port() : plain.port(), useTls);
        EXPECT_TRUE(opened) << connection->LastErrorDetail();
        return opened ? std::move(connection) : nullptr;
    }
    static std::string Answer(bool useTls) { return useTls ? "cba\n" : "abc\n"; }

    LoopbackServer plain{Echo};
    TlsServer tls;
};

TEST_F(ConnectionTest, DeadlineEndsAReadLongBeforeTheTimeOut) {
    EchoServers servers(*s_ca);
    for (bool useTls : {false, true}) {
        SCOPED_TRACE(useTls ? "TLS" : "plain");
        auto connection = servers.Open(useTls);
        ASSERT_TRUE(connection);
        const auto started = Clock::now();
        connection->SetDeadline(started + kShort);
        char buffer[16];
        EXPECT_EQ(connection->Read(buffer, sizeof buffer), -1);
        EXPECT_EQ(connection->LastError(), ConnectionError::kTimeout);
        EXPECT_GE(Clock::now() - started, kShort);
        EXPECT_LT(Clock::now() - started, kAtOnce);

        // Lifted, the deadline holds nothing back.
        connection->SetDeadline(std::nullopt);
        ASSERT_TRUE(connection->Write("abc\n"));
        EXPECT_EQ(ReadBytes(*connection, 4), EchoServers::Answer(useTls));
    }
}

TEST_F(ConnectionTest, DrippingServerIsCutAtTheDeadline) {
    LoopbackServer server(Drip());
    auto connection = Make(60s);
    ASSERT_TRUE(connection->Open("127.0.0.1", server.port(), false));
    const auto started = Clock::now();
    connection->SetDeadline(started + kShort);
    char buffer[16];
    long count = 0;
    std::size_t received = 0;
    while ((count = connection->Read(buffer, sizeof buffer)) > 0)
        received += static_cast<std::size_t>(count);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(connection->LastError(), ConnectionError::kTimeout);
    EXPECT_GT(received, 0u);
    EXPECT_LT(Clock::now() - started, kAtOnce);
}

TEST_F(ConnectionTest, DrippedTlsHandshakeEndsAtItsTimeOutOrTheDeadline) {
    // A TLS record header that announces 16 KB of handshake, then the bytes one by one.
    LoopbackServer server(Drip(std::string("\x16\x03\x03\x40\x00", 5)));
    for (bool deadline : {false, true}) {
        SCOPED_TRACE(deadline ? "deadline" : "time-out");
        auto connection = Make(deadline ? 60s : kShort);
        const auto started = Clock::now();
        if (deadline)
            connection->SetDeadline(started + kShort);
        EXPECT_FALSE(connection->Open("127.0.0.1", server.port(), true));
        EXPECT_EQ(connection->LastError(), ConnectionError::kTimeout) << connection->LastErrorDetail();
        EXPECT_LT(Clock::now() - started, kAtOnce);
    }
}

TEST_F(ConnectionTest, ReadArrivedNeverWaits) {
    EchoServers servers(*s_ca);
    for (bool useTls : {false, true}) {
        SCOPED_TRACE(useTls ? "TLS" : "plain");
        auto connection = servers.Open(useTls);
        ASSERT_TRUE(connection);
        char buffer[16];
        const auto started = Clock::now();
        EXPECT_EQ(connection->ReadArrived(buffer, sizeof buffer), Connection::kNothingArrived);
        EXPECT_LT(Clock::now() - started, kAtOnce);
        EXPECT_EQ(connection->LastError(), ConnectionError::kNone);

        ASSERT_TRUE(connection->Write("abc\n"));
        long count = Connection::kNothingArrived;
        EXPECT_TRUE(testsupport::Eventually([&] {
            count = connection->ReadArrived(buffer, sizeof buffer);
            return count != Connection::kNothingArrived;
        }));
        ASSERT_EQ(count, 4);
        EXPECT_EQ(std::string(buffer, 4), EchoServers::Answer(useTls));
    }
    // A peer that closed shows as 0, as from Read.
    LoopbackServer closing([](int) {});
    auto connection = Make(60s);
    ASSERT_TRUE(connection->Open("127.0.0.1", closing.port(), false));
    char buffer[16];
    long count = Connection::kNothingArrived;
    EXPECT_TRUE(testsupport::Eventually([&] {
        count = connection->ReadArrived(buffer, sizeof buffer);
        return count != Connection::kNothingArrived;
    }));
    EXPECT_EQ(count, 0);
}

TEST_F(ConnectionTest, EveryConnectionSendsWithoutDelay) {
    LoopbackServer server(Echo);
    platform::CancelSignal cancel;
    platform::PlainSocket socket(kRelaxed, cancel);
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.port())) << socket.Failure().detail;
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    ASSERT_EQ(::getsockopt(socket.Fd(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    EXPECT_NE(noDelay, 0);
}

TEST_F(ConnectionTest, CancelFromAnotherThreadEndsABlockedRead) {
    LoopbackServer server(Silent);
    auto connection = Make(60s);
    ASSERT_TRUE(connection->Open("127.0.0.1", server.port(), false));
    auto started = Clock::now();
    std::thread canceller([&] {
        std::this_thread::sleep_for(100ms);
        connection->Cancel();
    });
    char buffer[16];
    EXPECT_EQ(connection->Read(buffer, sizeof buffer), -1);
    canceller.join();
    EXPECT_EQ(connection->LastError(), ConnectionError::kCancelled);
    EXPECT_LT(Clock::now() - started, kAtOnce);

    // Later calls fail at once; the first Open clears the cancel, the next one connects.
    EXPECT_FALSE(connection->Write("NOOP\r\n"));
    EXPECT_EQ(connection->LastError(), ConnectionError::kCancelled);
    connection->Close();
    EXPECT_FALSE(connection->Open("127.0.0.1", server.port(), false));
    EXPECT_EQ(connection->LastError(), ConnectionError::kCancelled);
    EXPECT_TRUE(connection->Open("127.0.0.1", server.port(), false)) << connection->LastErrorDetail();
}

TEST_F(ConnectionTest, CancelEndsATlsHandshakeInProgress) {
    LoopbackServer server(Silent);
    auto connection = Make(60s);
    auto started = Clock::now();
    std::thread canceller([&] {
        std::this_thread::sleep_for(100ms);
        connection->Cancel();
    });
    EXPECT_FALSE(connection->Open("127.0.0.1", server.port(), true));
    canceller.join();
    EXPECT_EQ(connection->LastError(), ConnectionError::kCancelled);
    EXPECT_LT(Clock::now() - started, kAtOnce);
}

// Writes until a write fails, then once more (the first failure may be the reset, the next one
// the broken pipe); false when writes still succeed after a generous while.
bool WriteUntilFailure(Connection& connection) {
    const std::string chunk(64 * 1024, 'x');
    const auto deadline = Clock::now() + std::chrono::milliseconds(testsupport::kHangTimeoutMs);
    while (Clock::now() < deadline) {
        if (!connection.Write(chunk))
            return !connection.Write(chunk);
        std::this_thread::sleep_for(5ms); // room for the peer's reset to arrive
    }
    return false;
}

TEST_F(ConnectionTest, WritingToAClosedPeerFailsWithoutSigpipe) {
    std::signal(SIGPIPE, SIG_DFL); // a SIGPIPE would end this test program
    {
        LoopbackServer server([](int) {});
        auto connection = Make();
        ASSERT_TRUE(connection->Open("127.0.0.1", server.port(), false));
        EXPECT_TRUE(WriteUntilFailure(*connection));
        EXPECT_EQ(connection->LastError(), ConnectionError::kClosed) << connection->LastErrorDetail();
    }
    {
        TlsServer server(s_ca->serverCert(), s_ca->serverKey());
        auto connection = Make();
        ASSERT_TRUE(connection->Open("localhost", server.port(), true)) << connection->LastErrorDetail();
        server.process().Signal(SIGKILL);
        ASSERT_TRUE(server.process().WaitExit(testsupport::kHangTimeoutMs).has_value());
        EXPECT_TRUE(WriteUntilFailure(*connection));
        EXPECT_EQ(connection->LastError(), ConnectionError::kClosed) << connection->LastErrorDetail();
        connection->Close(); // no close notification into the dead socket, and no signal
    }
}

} // namespace
