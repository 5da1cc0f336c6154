#pragma once
// A scripted mail server behind platform::Connection, for protocol session tests. The test queues
// what the server does, read by read: bytes (handed out in exactly the pieces given), a closed
// connection, a failure, a cancel, or a stall that only Cancel() ends. Every byte the client
// writes, every Open, Close and Cancel and every read size is recorded for the test to check.
//
//   testsupport::FakeServer server;
//   server.Reply("+OK ready\r\n").Reply("+OK\r\n").Close();
//   transport::CPOP3 pop("host", 110, "user", "pass", server.Factory());
//   ... EXPECT_EQ(server.Written(), "USER user\r\n...");
//
// Reads past the end of the script answer 0, as from a server that closed the connection, so a
// session never waits for ever on a short script.

#include "platform/Connection.h"
#include "support/Waits.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// One Open() call as the client made it.
struct FakeOpen {
    std::string host;
    int port = 0;
    bool tls = false;
};

// The scripted server. A cheap handle: copies share one script and one record, and every
// connection made by Factory() talks to it.
class FakeServer {
public:
    FakeServer() : m_state(std::make_shared<State>()) {}

    // Queues bytes that one read hands out; a read asking for fewer takes the first part and the
    // rest stays for the next read. A piece never joins the next one in a single read.
    FakeServer& Reply(std::string bytes) { return Push({Kind::kBytes, std::move(bytes)}); }
    // Queues one read that answers 0: the server closed the connection.
    FakeServer& Close() { return Push({Kind::kClosed, {}}); }
    // Queues one read that answers -1 with `error`.
    FakeServer& Fail(platform::ConnectionError error = platform::ConnectionError::kIo) {
        return Push({Kind::kFailure, {}, 0, error});
    }
    // Queues one read that answers -1 as if Cancel() had been called just then.
    FakeServer& CancelHere() { return Push({Kind::kFailure, {}, 0, platform::ConnectionError::kCancelled}); }
    // Queues one read that waits until the connection is cancelled (then -1, kCancelled); after
    // `limit` it gives up with kTimeout so that a faulty test cannot hang.
    FakeServer& Stall(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return Push({Kind::kStall, {}, 0, platform::ConnectionError::kTimeout, limit});
    }

    // The next Open() fails with `error` (once).
    void FailNextOpen(platform::ConnectionError error = platform::ConnectionError::kConnect) {
        std::lock_guard lock(m_state->mutex);
        m_state->openFailure = error;
    }
    // Writes after the first `count` successful ones fail with `error`.
    void FailWritesAfter(int count, platform::ConnectionError error = platform::ConnectionError::kClosed) {
        std::lock_guard lock(m_state->mutex);
        m_state->writesAllowed = count;
        m_state->writeFailure = error;
    }
    // The factory makes nothing (a connection could not be made).
    void RefuseToMake() { m_state->refuseToMake = true; }

    // A factory whose connections talk to this server.
    platform::ConnectionFactory Factory() const;

    // Everything the client wrote, joined.
    std::string Written() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->written;
    }
    // Each write as one item.
    std::vector<std::string> Writes() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->writes;
    }
    std::vector<FakeOpen> Opens() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->opens;
    }
    // The size each Read() asked for.
    std::vector<std::size_t> ReadSizes() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->readSizes;
    }
    int Closes() const { return m_state->closes; }
    // Connections opened and not closed yet.
    int OpenNow() const { return m_state->openNow; }
    int Cancels() const { return m_state->cancels; }
    int Made() const { return m_state->made; }
    // Script items not yet consumed by a read.
    std::size_t Unread() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->script.size();
    }
    // Waits until a read is waiting at a Stall(); false after `limit`.
    bool WaitUntilStalled(std::chrono::milliseconds limit = std::chrono::milliseconds(kHangTimeoutMs)) const {
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, limit, [&] { return m_state->stalled; });
    }

private:
    friend class FakeConnection;

    enum class Kind { kBytes, kClosed, kFailure, kStall };
    struct Step {
        Kind kind;
        std::string bytes;
        std::size_t taken = 0; // bytes of `bytes` already handed out
        platform::ConnectionError error = platform::ConnectionError::kNone;
        std::chrono::milliseconds limit{0};
    };
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        std::deque<Step> script;
        std::string written;
        std::vector<std::string> writes;
        std::vector<FakeOpen> opens;
        std::vector<std::size_t> readSizes;
        platform::ConnectionError openFailure = platform::ConnectionError::kNone;
        int writesAllowed = -1; // -1: no limit
        platform::ConnectionError writeFailure = platform::ConnectionError::kNone;
        bool stalled = false;
        std::atomic<bool> refuseToMake{false};
        std::atomic<int> closes{0};
        std::atomic<int> openNow{0};
        std::atomic<int> cancels{0};
        std::atomic<int> made{0};
    };

    FakeServer& Push(Step step) {
        std::lock_guard lock(m_state->mutex);
        m_state->script.push_back(std::move(step));
        return *this;
    }

    std::shared_ptr<State> m_state;
};

// One connection to a FakeServer. Like the real one it fails Read and Write while not open, and
// after Cancel() every wait and every later Open, Read and Write fails with kCancelled.
class FakeConnection : public platform::Connection {
public:
    explicit FakeConnection(std::shared_ptr<FakeServer::State> state) : m_state(std::move(state)) {}

    bool Open(const std::string& host, int port, bool tls) override {
        std::lock_guard lock(m_state->mutex);
        m_state->opens.push_back({host, port, tls});
        if (m_cancelled)
            return Failed(platform::ConnectionError::kCancelled, false);
        if (m_state->openFailure != platform::ConnectionError::kNone) {
            platform::ConnectionError error = m_state->openFailure;
            m_state->openFailure = platform::ConnectionError::kNone;
            return Failed(error, false);
        }
        m_open = true;
        ++m_state->openNow;
        m_error = platform::ConnectionError::kNone;
        return true;
    }

    long Read(char* buffer, std::size_t size) override {
        std::unique_lock lock(m_state->mutex);
        m_state->readSizes.push_back(size);
        if (m_cancelled)
            return Failed(platform::ConnectionError::kCancelled, -1L);
        if (!m_open)
            return Failed(platform::ConnectionError::kIo, -1L);
        if (m_state->script.empty())
            return 0;
        FakeServer::Step& step = m_state->script.front();
        switch (step.kind) {
        case FakeServer::Kind::kBytes: {
            const std::size_t count = std::min(size, step.bytes.size() - step.taken);
            std::memcpy(buffer, step.bytes.data() + step.taken, count);
            step.taken += count;
            if (step.taken == step.bytes.size())
                m_state->script.pop_front();
            return static_cast<long>(count);
        }
        case FakeServer::Kind::kClosed:
            m_state->script.pop_front();
            return 0;
        case FakeServer::Kind::kFailure: {
            const platform::ConnectionError error = step.error;
            m_state->script.pop_front();
            return Failed(error, -1L);
        }
        case FakeServer::Kind::kStall: {
            const std::chrono::milliseconds limit = step.limit;
            m_state->script.pop_front();
            m_state->stalled = true;
            m_state->changed.notify_all();
            const bool cancelled = m_state->changed.wait_for(lock, limit, [&] { return m_cancelled.load(); });
            m_state->stalled = false;
            return Failed(
                cancelled ? platform::ConnectionError::kCancelled : platform::ConnectionError::kTimeout, -1L);
        }
        }
        return -1;
    }

    bool Write(std::string_view data) override {
        std::lock_guard lock(m_state->mutex);
        if (m_cancelled)
            return Failed(platform::ConnectionError::kCancelled, false);
        if (!m_open)
            return Failed(platform::ConnectionError::kIo, false);
        if (m_state->writesAllowed == 0)
            return Failed(m_state->writeFailure, false);
        if (m_state->writesAllowed > 0)
            --m_state->writesAllowed;
        m_state->written.append(data);
        m_state->writes.emplace_back(data);
        return true;
    }

    void Close() override {
        std::lock_guard lock(m_state->mutex);
        if (m_open) {
            ++m_state->closes;
            --m_state->openNow;
        }
        m_open = false;
    }

    void Cancel() override {
        m_cancelled = true;
        ++m_state->cancels;
        std::lock_guard lock(m_state->mutex);
        m_state->changed.notify_all();
    }

    platform::ConnectionError LastError() const override { return m_error; }
    std::string LastErrorDetail() const override {
        return m_error == platform::ConnectionError::kNone ? std::string() : "scripted failure";
    }

private:
    template <typename Result> Result Failed(platform::ConnectionError error, Result result) {
        m_error = error;
        return result;
    }

    std::shared_ptr<FakeServer::State> m_state;
    bool m_open = false;
    std::atomic<bool> m_cancelled{false};
    platform::ConnectionError m_error = platform::ConnectionError::kNone;
};

inline platform::ConnectionFactory FakeServer::Factory() const {
    std::shared_ptr<State> state = m_state;
    return [state]() -> std::unique_ptr<platform::Connection> {
        if (state->refuseToMake)
            return nullptr;
        ++state->made;
        return std::make_unique<FakeConnection>(state);
    };
}

} // namespace testsupport
