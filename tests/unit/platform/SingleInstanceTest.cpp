/*
 * Tests the single-instance hand-over: the first copy to Acquire a runtime folder serves a socket
 * there and emits messageReceived for each length-prefixed message that a later copy sends with
 * SendToFirst. The server side runs on the Qt event loop. Senders therefore run on a QThread while
 * the main thread pumps events through WaitUntil. RawClient writes raw frames to see how the
 * server treats short, oversized or stalled input. FirstCopyProcess and RunSendAsNobody run this
 * same program as a child, which main picks by its arguments, to test across processes and users.
 * Folder privacy, socket path limits and the XDG_RUNTIME_DIR fallback are checked directly.
 */
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/Process.h"
#include "support/TempDir.h"

using platform::SingleInstance;
using Role = platform::SingleInstance::Role;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// The test program runs itself with these arguments as a first copy, or as a client of another
// user, in another process.
constexpr const char* kFirstCopyArgument = "--single-instance-first-copy";
constexpr const char* kSendAsNobodyArgument = "--single-instance-send-as-nobody";
// Used as both the user and the group id for the dropped-privilege child and for the chown case.
constexpr uid_t kNobody = 65534;
// The data folder the copies of these tests run for; only its name matters.
const fs::path kDataFolder = "/velmarquist-test/data";

// Builds the socket path the same way the tests expect SingleInstance to, so a test can bind,
// chmod or check that file without an instance.
fs::path SocketFile(const fs::path& runtimeFolder) {
    return runtimeFolder / (SingleInstance::InstanceName(kDataFolder) + ".sock");
}

// The lock file's path; tests check that it is never made when Acquire refuses the folder.
fs::path LockFile(const fs::path& runtimeFolder) {
    return runtimeFolder / (SingleInstance::InstanceName(kDataFolder) + ".lock");
}

// Serves the event loop until `done` holds or `ms` pass, as QTRY_VERIFY does.
template <class Predicate> bool WaitUntil(Predicate done, int ms = testsupport::kHangTimeoutMs) {
    // The result may be ignored: some callers use this only to pump events for a fixed time.
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Each round handles pending events for at most 10 ms, which lets a SingleInstance on this
        // thread accept and read connections.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // A short sleep keeps the loop from spinning when no events are pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Runs a second copy's SendToFirst on another thread while this thread serves the first copy.
bool SendWhileServing(const fs::path& folder, const std::string& message,
                      int timeoutMs = testsupport::kHangTimeoutMs, std::string* error = nullptr) {
    // -1 until the worker finishes; only 1 counts as a successful send.
    std::atomic<int> result{-1};
    std::string text;
    // The lambda captures the locals by reference, which stays valid because wait() joins the
    // thread before they go out of scope.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // Constructed on the worker thread, so its Qt objects belong to that thread and not to the
        // one serving the first copy.
        SingleInstance second(kDataFolder, folder.string());
        result = second.SendToFirst(message, timeoutMs) ? 1 : 0;
        text = second.errorText();
    }));
    thread->start();
    // The sender's own timeout plus a 10 s margin; the result is not checked because wait() below
    // blocks anyway.
    WaitUntil([&] { return thread->isFinished(); }, timeoutMs + 10000);
    // Joins the thread even when WaitUntil gave up, so result and text are final before they are
    // read.
    thread->wait();
    if (error != nullptr)
        *error = text;
    return result == 1;
}

// Appends messages in the order they are emitted, so the tests can compare whole lists.
void Collect(SingleInstance& first, QStringList& received) {
    QObject::connect(&first, &SingleInstance::messageReceived,
                     [&received](const QString& message) { received << message; });
}

// A frame is a 4-byte big-endian length and then the body; the length may differ from the body
// size, to build frames that lie. For example, length 10 gives the bytes 00 00 00 0A.
std::string Frame(uint32_t length, std::string_view body) {
    std::string frame{static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                      static_cast<char>(length >> 8), static_cast<char>(length)};
    frame += body;
    return frame;
}

// An honest frame: "hello" becomes 00 00 00 05 followed by the five bytes of hello.
std::string Frame(std::string_view body) {
    return Frame(static_cast<uint32_t>(body.size()), body);
}

sockaddr_un SocketAddress(const fs::path& folder) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = SocketFile(folder).string();
    // At most size-1 bytes are copied into a zeroed struct, so the path always ends in a zero
    // byte.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// A client that speaks to the socket byte by byte, as a careless or hostile program might.
class RawClient {
public:
    explicit RawClient(const fs::path& folder) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = SocketAddress(folder);
        // The result of connect is recorded for the test to assert; the constructor does not
        // throw.
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(m_fd); }
    bool connected() const { return m_connected; }
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE. The
    // result is ignored on purpose, since the server may already have dropped the client.
    void Send(std::string_view bytes) { ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Shuts down both directions but keeps the descriptor, so PollClosed can still see the
    // server's end; the destructor closes it.
    void Close() { ::shutdown(m_fd, SHUT_RDWR); }
    // Reads without blocking; true once the server has closed the connection.
    bool PollClosed() {
        char buffer[64];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                // Whatever the server writes is gathered across calls, so answer() holds the whole
                // reply.
                m_answer.append(buffer, static_cast<size_t>(n));
                continue;
            }
            // 0 is an orderly close, and an error other than EAGAIN (such as a reset) also counts
            // as closed; EAGAIN means the connection is open with nothing to read yet.
            return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }
    const std::string& answer() const { return m_answer; }

private:
    int m_fd = -1;
    bool m_connected = false;
    std::string m_answer;
};

// A first copy in another process: the test program run with kFirstCopyArgument. It prints each
// message it receives on a line of its standard output, which goes to a file.
class FirstCopyProcess {
public:
    // Runs this test binary again through /proc/self/exe with kFirstCopyArgument, with its
    // standard output sent to m_output.
    explicit FirstCopyProcess(const fs::path& folder)
        : m_process({fs::read_symlink("/proc/self/exe").string(), kFirstCopyArgument, folder.string()},
                    {.output = m_output}) {}
    bool started() const { return m_process.started(); }
    void Kill() {
        m_process.Kill();
        m_process.WaitExit(testsupport::kHangTimeoutMs);
    }
    // The next line the child printed; nothing when none came within `ms`.
    std::optional<std::string> ReadLine(int ms) {
        std::optional<std::string> line;
        testsupport::Eventually(
            [&] {
                // The whole file is read again on each try; only text from m_read on is searched
                // for a full line.
                const std::string text = testsupport::ReadFile(m_output);
                const size_t end = text.find('\n', m_read);
                if (end == std::string::npos)
                    return false;
                line = text.substr(m_read, end - m_read);
                // Skips past the newline, so the next call returns the following line.
                m_read = end + 1;
                return true;
            },
            ms);
        return line;
    }

private:
    // m_dir and m_output are declared before m_process, so they exist before the constructor hands
    // m_output to the process.
    TempDir m_dir;
    fs::path m_output = m_dir / "output";
    testsupport::Process m_process;
    // The offset of the first byte of the output file not yet returned by ReadLine.
    size_t m_read = 0;
};

// Exits with 2 and prints the error when this copy is not first. Otherwise it serves until it is
// killed.
int RunFirstCopy(int argc, char** argv, const char* folder) {
    QCoreApplication app(argc, argv);
    SingleInstance first(kDataFolder, folder);
    if (first.Acquire() != Role::First) {
        std::fprintf(stderr, "first copy: %s\n", first.errorText().c_str());
        return 2;
    }
    QObject::connect(&first, &SingleInstance::messageReceived, [](const QString& message) {
        std::printf("%s\n", message.toStdString().c_str());
        // Standard output to a file is fully buffered, so each line is flushed for the parent to
        // see it at once.
        std::fflush(stdout);
    });
    return app.exec();
}

TEST(SingleInstanceTest, FirstServesAndSecondHandsOverMessages) {
    TempDir dir;
    // The folder does not exist yet; Acquire must create it with owner-only permissions.
    const fs::path folder = dir / "run"; // made on the first Acquire
    SingleInstance first(kDataFolder, folder.string());
    ASSERT_EQ(first.Acquire(), Role::First) << first.errorText();
    // Calling Acquire again on the first copy keeps it First instead of seeing its own socket as
    // another copy's.
    EXPECT_EQ(first.Acquire(), Role::First);
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    SingleInstance second(kDataFolder, folder.string());
    EXPECT_EQ(second.Acquire(), Role::Second) << second.errorText();
    // A temporary instance also sees the running first copy.
    EXPECT_EQ(SingleInstance(kDataFolder, folder.string()).Acquire(), Role::Second);

    QStringList received;
    Collect(first, received);
    const std::string japanese = "mailto:\xE5\xA4\xAA\xE9\x83\x8E <taro@example.jp>"; // 太郎
    // The empty message and one of exactly kMaxMessageBytes are both delivered, so the limit is
    // inclusive.
    const std::vector<std::string> messages{japanese, "", std::string(SingleInstance::kMaxMessageBytes, 'x')};
    for (const std::string& message : messages) {
        std::string error;
        EXPECT_TRUE(SendWhileServing(folder, message, testsupport::kHangTimeoutMs, &error)) << error;
    }
    // Messages are sent one after another, so they must arrive in the order they were sent.
    ASSERT_TRUE(WaitUntil([&] { return received.size() == static_cast<qsizetype>(messages.size()); }));
    for (size_t i = 0; i < messages.size(); ++i)
        EXPECT_EQ(received[static_cast<qsizetype>(i)].toStdString(), messages[i]) << "message " << i;
}

TEST(SingleInstanceTest, EachDataFolderHasItsOwnFirstCopy) {
    TempDir run;
    TempDir data;
    fs::create_directories(data / "one/sub");
    fs::create_directories(data / "two");
    // "link" points at "one", so it names the same data folder by another path.
    fs::create_directory_symlink(data / "one", data / "link");
    SingleInstance one(data / "one", run.path().string());
    SingleInstance two(data / "two", run.path().string());
    ASSERT_EQ(one.Acquire(), Role::First) << one.errorText();
    EXPECT_EQ(two.Acquire(), Role::First) << "another data folder runs beside the first: " << two.errorText();
    EXPECT_NE(one.SocketPath(), two.SocketPath());

    // The same folder however it is spelt: through a link, with "..", with a trailing "/".
    for (const fs::path& same :
         {data / "link", data / "one/sub/..", fs::path((data / "one").string() + "/")}) {
        SingleInstance again(same, run.path().string());
        EXPECT_EQ(again.Acquire(), Role::Second) << same;
    }

    QStringList toOne, toTwo;
    Collect(one, toOne);
    Collect(two, toTwo);
    std::atomic<int> sent{-1};
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // This sender names data folder "two" and must reach only two's first copy.
        SingleInstance second(data / "two", run.path().string());
        sent = second.SendToFirst("show", testsupport::kHangTimeoutMs) ? 1 : 0;
    }));
    thread->start();
    ASSERT_TRUE(WaitUntil([&] { return thread->isFinished(); }));
    thread->wait();
    EXPECT_EQ(sent, 1);
    // Waits for either list to get the message, then checks that it went to two alone.
    ASSERT_TRUE(WaitUntil([&] { return !toOne.isEmpty() || !toTwo.isEmpty(); }));
    EXPECT_EQ(toTwo, QStringList{"show"});
    EXPECT_TRUE(toOne.isEmpty());
}

TEST(SingleInstanceTest, ARuntimeFolderTooLongForASocketFails) {
    TempDir dir;
    // The folder name alone is kMaxSocketPathBytes long, so the socket path inside it must be over
    // the limit.
    const fs::path folder = dir / std::string(SingleInstance::kMaxSocketPathBytes, 'r');
    SingleInstance instance(kDataFolder, folder.string());
    EXPECT_EQ(instance.Acquire(), Role::Failed);
    EXPECT_NE(instance.errorText().find("too long"), std::string::npos) << instance.errorText();
}

TEST(SingleInstanceTest, EndingTheFirstCopyLetsTheNextOneRun) {
    TempDir dir;
    auto first = std::make_unique<SingleInstance>(kDataFolder, dir.path().string());
    ASSERT_EQ(first->Acquire(), Role::First) << first->errorText();
    // Destroying the first copy must remove its socket file and let a new instance become First.
    first.reset();
    EXPECT_FALSE(fs::exists(SocketFile(dir.path())));
    SingleInstance next(kDataFolder, dir.path().string());
    EXPECT_EQ(next.Acquire(), Role::First) << next.errorText();
}

TEST(SingleInstanceTest, SendToFirstGivesUpInTime) {
    TempDir dir;
    {
        // Nobody at all: no folder, no socket. It keeps trying until the time is up.
        SingleInstance second(kDataFolder, (dir / "missing").string());
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(second.SendToFirst("mailto:a@example.jp", 300));
        EXPECT_GE(clock.elapsed(), 300);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_FALSE(second.errorText().empty());
    }
    {
        // A first copy that hangs: the socket takes the connection but no answer ever comes.
        int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = SocketAddress(dir.path());
        ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 4), 0);
        SingleInstance second(kDataFolder, dir.path().string());
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(second.SendToFirst("mailto:a@example.jp", 300));
        EXPECT_LT(clock.elapsed(), 5000);
        ::close(listener);
        // Removes the socket file so the next block starts without it.
        fs::remove(SocketFile(dir.path()));
    }
    {
        // Too long for one message: refused before anything is sent.
        SingleInstance first(kDataFolder, dir.path().string());
        ASSERT_EQ(first.Acquire(), Role::First) << first.errorText();
        QStringList received;
        Collect(first, received);
        std::string error;
        // One byte over the limit is refused on the sender's side with an error text. The normal
        // send after it shows that the server still works.
        EXPECT_FALSE(SendWhileServing(dir.path(), std::string(SingleInstance::kMaxMessageBytes + 1, 'x'),
                                      5000, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(SendWhileServing(dir.path(), "after"));
        ASSERT_TRUE(WaitUntil([&] { return !received.isEmpty(); }));
        EXPECT_EQ(received, QStringList{"after"});
    }
}

TEST(SingleInstanceTest, ServerDropsBadClientsAndKeepsServing) {
    struct Case {
        const char* name;
        std::string bytes;
        bool closeAfterSending;
    };
    // Each case leaves the server with a frame it must reject: a declared length over the limit, a
    // header cut short, a body shorter than declared, an empty connection, or a hang-up partway
    // through.
    const std::vector<Case> cases{
        {"whole frame over the limit",
         Frame(SingleInstance::kMaxMessageBytes + 1, std::string(SingleInstance::kMaxMessageBytes + 1, 'x')),
         false},
        {"largest possible length", Frame(0xFFFFFFFFu, ""), false},
        {"half a header, then silence", std::string("\0\0", 2), false},
        {"part of the message, then silence", Frame(10, "abc"), false},
        {"nothing at all", "", false},
        {"part of the message, then hang up", Frame(10, "abc"), true},
    };
    TempDir dir;
    SingleInstance first(kDataFolder, dir.path().string());
    // A short idle time-out, so clients that go silent are cut within about 200 ms.
    first.setIdleTimeout(200);
    ASSERT_EQ(first.Acquire(), Role::First) << first.errorText();
    QStringList received;
    Collect(first, received);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(dir.path());
        ASSERT_TRUE(client.connected());
        client.Send(c.bytes);
        if (c.closeAfterSending)
            client.Close();
        EXPECT_TRUE(WaitUntil([&] { return client.PollClosed(); }));
        EXPECT_EQ(client.answer(), "");
    }
    // A frame that trickles in byte by byte is whole in the end; the idle time-out is long enough
    // that a busy machine does not end the connection between two bytes.
    first.setIdleTimeout(10000);
    RawClient slow(dir.path());
    // Frame("hello") is 9 bytes, sent one at a time with about 20 ms between them.
    for (char byte : Frame("hello")) {
        slow.Send(std::string_view(&byte, 1));
        // The predicate is never true, so this only pumps the event loop for 20 ms.
        WaitUntil([] { return false; }, 20);
    }
    EXPECT_TRUE(WaitUntil([&] { return slow.PollClosed(); }));
    // A complete frame gets "OK" before the server closes the connection.
    EXPECT_EQ(slow.answer(), "OK");
    EXPECT_TRUE(SendWhileServing(dir.path(), "still here"));
    // Only "hello" and "still here" arrive; none of the bad frames added a message.
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList{"hello", "still here"}));
}

TEST(SingleInstanceTest, RuntimeFolderMustBePrivate) {
    struct Case {
        const char* name;
        // prepare sets up the runtime folder, and for the symlink case also its target, in a state
        // that Acquire must refuse.
        void (*prepare)(const fs::path& folder, const fs::path& elsewhere);
        bool needsRoot;
    };
    const std::vector<Case> cases{
        {"open to the group",
         [](const fs::path& f, const fs::path&) {
             fs::create_directory(f);
             ::chmod(f.c_str(), 0750);
         },
         false},
        {"open to others",
         [](const fs::path& f, const fs::path&) {
             fs::create_directory(f);
             ::chmod(f.c_str(), 0701);
         },
         false},
        {"a symlink to a private folder",
         [](const fs::path& f, const fs::path& e) {
             fs::create_directory(e);
             ::chmod(e.c_str(), 0700);
             fs::create_directory_symlink(e, f);
         },
         false},
        {"a plain file", [](const fs::path& f, const fs::path&) { testsupport::WriteFile(f, "x"); }, false},
        {"owned by someone else",
         [](const fs::path& f, const fs::path&) {
             fs::create_directory(f);
             ::chmod(f.c_str(), 0700);
             if (::chown(f.c_str(), kNobody, kNobody) != 0)
                 ADD_FAILURE() << "chown: " << std::strerror(errno);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // chown to another user works only as root, so that case is skipped otherwise.
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        TempDir dir;
        const fs::path folder = dir / "run";
        const fs::path elsewhere = dir / "elsewhere";
        c.prepare(folder, elsewhere);
        SingleInstance instance(kDataFolder, folder.string());
        EXPECT_EQ(instance.Acquire(), Role::Failed);
        EXPECT_FALSE(instance.errorText().empty());
        // A refused folder also makes SendToFirst fail, within its 100 ms.
        EXPECT_FALSE(instance.SendToFirst("mailto:a@example.jp", 100));
        // The error_code overload keeps exists from throwing when the path under test is a plain
        // file.
        std::error_code ec;
        EXPECT_FALSE(fs::exists(LockFile(folder), ec));
        // Neither the folder nor a symlink's target may get a lock file when it is refused.
        EXPECT_FALSE(fs::exists(LockFile(elsewhere), ec));
    }
}

TEST(SingleInstanceTest, DefaultRuntimeFolderFollowsXdgRuntimeDir) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // The variable is saved so the test can put it back after changing it.
    const std::optional<std::string> restore = saved ? std::optional<std::string>(saved) : std::nullopt;
    // The fallback used when XDG_RUNTIME_DIR is missing, relative or too long.
    const std::string fallback = "/tmp/velmarquist-" + std::to_string(::getuid());
    ::setenv("XDG_RUNTIME_DIR", "/run/user/1234", 1);
    EXPECT_EQ(SingleInstance::DefaultRuntimeFolder(), "/run/user/1234/velmarquist");
    ::setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    EXPECT_EQ(SingleInstance::DefaultRuntimeFolder(), fallback);
    // The longest folder whose socket path still fits, and one byte more.
    SingleInstance probe(kDataFolder, "/");
    const size_t room =
        SingleInstance::kMaxSocketPathBytes - probe.SocketPath().size() - std::strlen("/velmarquist");
    const std::string longest = "/" + std::string(room - 1, 'x');
    ::setenv("XDG_RUNTIME_DIR", longest.c_str(), 1);
    EXPECT_EQ(SingleInstance::DefaultRuntimeFolder(), longest + "/velmarquist");
    ::setenv("XDG_RUNTIME_DIR", (longest + "x").c_str(), 1);
    EXPECT_EQ(SingleInstance::DefaultRuntimeFolder(), fallback);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance::DefaultRuntimeFolder(), fallback);
    if (restore)
        ::setenv("XDG_RUNTIME_DIR", restore->c_str(), 1);
}

TEST(SingleInstanceProcessTest, AnotherProcessReceivesAndAKilledCopyLeavesNoLock) {
    TempDir dir;
    // The child is a separate process serving the same runtime folder.
    FirstCopyProcess child(dir.path());
    ASSERT_TRUE(child.started());
    // The child is most likely still starting: SendToFirst keeps trying until it listens.
    SingleInstance second(kDataFolder, dir.path().string());
    const std::string message = "mailto:\xE8\x8A\xB1\xE5\xAD\x90 <hanako@example.jp>?subject=hi"; // 花子
    ASSERT_TRUE(second.SendToFirst(message, 20000)) << second.errorText();
    // The child prints each message it gets, so the line shows the message crossed processes
    // unchanged.
    EXPECT_EQ(child.ReadLine(20000).value_or("(nothing)"), message);
    // While the child serves, this process is only Second.
    EXPECT_EQ(second.Acquire(), Role::Second) << second.errorText();

    child.Kill();
    EXPECT_TRUE(fs::exists(SocketFile(dir.path()))); // left behind by the killed copy
    SingleInstance next(kDataFolder, dir.path().string());
    // The killed copy's socket file is still there, yet a new instance becomes First, so a
    // leftover file with no live holder does not block it.
    ASSERT_EQ(next.Acquire(), Role::First) << next.errorText();
    QStringList received;
    Collect(next, received);
    EXPECT_TRUE(SendWhileServing(dir.path(), "after the kill"));
    ASSERT_TRUE(WaitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{"after the kill"});
}

// Exit codes of the forked other-user client.
enum OtherUserResult { kCannotBecomeNobody = 3, kAnswered = 4, kConnectRefused = 10, kDropped = 11 };

// The child run by SendAsNobody: it becomes the "nobody" user and sends a whole frame; its exit
// code tells how far it got.
int RunSendAsNobody(const fs::path& folder) {
    // Supplementary groups and the group are dropped before the user, because once the user id
    // changes, the process can no longer change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        return kCannotBecomeNobody;
    const sockaddr_un address = SocketAddress(folder);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // With the runtime folder private, connect fails for another user.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return kConnectRefused;
    const std::string frame = Frame("mailto:x@evil.example");
    ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    pollfd wait{fd, POLLIN, 0};
    char answer[2];
    // Any byte read within 60 s counts as an answer; a closed or silent connection counts as
    // dropped.
    if (::poll(&wait, 1, 60000) == 1 && ::recv(fd, answer, sizeof answer, 0) > 0)
        return kAnswered;
    return kDropped;
}

// Runs the test program as RunSendAsNobody while this thread serves the first copy.
int SendAsNobody(const fs::path& folder) {
    testsupport::Process child(
        {fs::read_symlink("/proc/self/exe").string(), kSendAsNobodyArgument, folder.string()});
    std::optional<int> exitCode;
    // WaitExit(0) only checks without blocking, so this thread keeps serving the first copy
    // between checks; -1 means the child had not exited in time.
    WaitUntil([&] { return (exitCode = child.WaitExit(0)).has_value(); });
    return exitCode.value_or(-1);
}

TEST(SingleInstanceTest, AnotherUserCannotTalkToTheSocket) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    TempDir dir;
    SingleInstance first(kDataFolder, dir.path().string());
    ASSERT_EQ(first.Acquire(), Role::First) << first.errorText();
    QStringList received;
    Collect(first, received);

    // The private folder keeps the other user from reaching the socket at all.
    EXPECT_EQ(SendAsNobody(dir.path()), kConnectRefused);
    // Even when folder and socket are opened up, the server drops the stranger's connection.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(SocketFile(dir.path()).c_str(), 0777), 0);
    EXPECT_EQ(SendAsNobody(dir.path()), kDropped);
    EXPECT_TRUE(received.isEmpty());

    // The folder is made private again before the same-user send.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
    EXPECT_TRUE(SendWhileServing(dir.path(), "from the same user"));
    ASSERT_TRUE(WaitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{"from the same user"});
}

} // namespace

int main(int argc, char** argv) {
    // The two child modes are chosen before gtest sees the arguments; each takes exactly one
    // folder argument.
    if (argc == 3 && std::string_view(argv[1]) == kFirstCopyArgument)
        return RunFirstCopy(argc, argv, argv[2]);
    if (argc == 3 && std::string_view(argv[1]) == kSendAsNobodyArgument)
        return RunSendAsNobody(argv[2]);
    // The application object lets the tests run the event loop through processEvents.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
