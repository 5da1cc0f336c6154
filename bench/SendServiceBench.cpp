// Sending through the send service to a sink on loopback (a thread of this program that reads
// each mail in large blocks and keeps nothing but counts):
//   BM_SendMailItem200       200 mails of about 1 MB through SendMailItem in one session
//   BM_VelmToolSend200       the same record through `velm-tool send --count 200`; the goal is
//                            SendMailItem within 1.2 times the tool ("ratio_to_tool")
//   BM_Send25MBPeakMemory    the peak resident size (VmHWM) of one send of a 25 MB attachment;
//                            the goal is under 3 times the mail's size ("ratio")
//   BM_WindowSend25MBUiGap   the same mail sent through the compose window offscreen: the longest
//                            time the user-interface thread did not answer a 1 ms timer from the
//                            send command until the window closed; the goal is under 100 ms
// The memory benchmark runs first, before Qt is loaded.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AgreeingPrompts.h"
#include "ProcessMemory.h"
#include "app/MainWindowMaker.h"
#include "app/WindowControllers.h"
#include "common/DataFolder.h"
#include "common/MailRecords.h"
#include "compose/ComposeIds.h"
#include "compose/ComposeLaunchIds.h"
#include "compose/SendService.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/ComposeAddressController.h"
#include "compose/widgets/ComposeSendController.h"
#include "compose/widgets/ComposeService.h"
#include "mainwnd/widgets/CMain.h"
#include "platform/Codepage.h"
#include "store/SendItemRecordFile.h"

namespace {

namespace fs = std::filesystem;
using bench::ResetPeak;
using bench::StatusBytes;
using Clock = std::chrono::steady_clock;

// Passed both as the repeat count to SendMailItem and as --count to velm-tool, and each iteration
// of those two benchmarks checks that the sink counted exactly this many more mails.
constexpr int kMailCount = 200;
constexpr std::size_t kSmallAttachment = 760'000; // about 1 MB once in base64 with the body
// 25 MiB, that is 26,214,400 bytes of random data, used by the peak-memory and window benchmarks.
constexpr std::size_t kLargeAttachment = 25u * 1024 * 1024;

// An SMTP server that takes every mail and keeps its size only.
class Sink {
public:
    // Binding to loopback with the port left at zero lets the kernel choose a free port, which
    // getsockname then reads back. If any step fails, the constructor returns early, so m_port
    // stays 0 and no acceptor thread is started.
    Sink() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // The acceptor is started only after m_port is set, so a client can never learn the port
        // before accepting begins.
        m_acceptor = std::thread([this] { Accept(); });
    }
    // Shutting down and closing the listener makes the blocked accept return an error, which ends
    // Accept. The acceptor is joined first, so no session can be added while the sessions are
    // joined.
    ~Sink() {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        if (m_acceptor.joinable())
            m_acceptor.join();
        // Each session ends only when its client sends QUIT or closes the connection. Holding the
        // lock here is possible because Accept has already returned.
        std::lock_guard lock(m_mutex);
        for (std::thread& session : m_sessions)
            session.join();
    }
    int port() const { return m_port; }
    // These counters are read on the benchmark thread while session threads update them, hence
    // atomics.
    long mails() const { return m_mails.load(); }
    std::size_t lastMailBytes() const { return m_lastBytes.load(); }

private:
    void Accept() {
        while (true) {
            // This fails with fd < 0 once the destructor shuts the listener down, which ends the
            // loop.
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            // The lock guards m_sessions against the destructor's joining loop.
            std::lock_guard lock(m_mutex);
            // One thread runs each connection, and the thread closes its own descriptor when Serve
            // returns.
            m_sessions.emplace_back([this, fd] {
                Serve(fd);
                ::close(fd);
            });
        }
    }

    // Returns true only when one send call wrote the whole text. MSG_NOSIGNAL turns a write to a
    // gone client into an error rather than SIGPIPE. Serve ignores the result.
    static bool Write(int fd, const std::string& text) {
        return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }

    // A line-at-a-time SMTP loop. Bytes received past the current line stay in `buffer`, so
    // commands sent together are answered in order.
    void Serve(int fd) {
        std::vector<char> block(256 * 1024);
        std::string buffer;
        Write(fd, "220 sink ESMTP\r\n");
        while (true) {
            std::size_t end;
            // Reads until the buffer holds a whole CRLF line. A closed or failed connection ends
            // the session.
            while ((end = buffer.find("\r\n")) == std::string::npos) {
                const ssize_t n = ::recv(fd, block.data(), block.size(), 0);
                if (n <= 0)
                    return;
                buffer.append(block.data(), static_cast<std::size_t>(n));
            }
            // The verb is the line's first four characters, uppercased. For example, "mail
            // FROM:<a>" becomes "MAIL", which falls through to the plain 250 reply.
            std::string verb = buffer.substr(0, std::min<std::size_t>(4, end));
            for (char& c : verb)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            buffer.erase(0, end + 2);
            if (verb == "EHLO") {
                // This is a multi-line reply: every line but the last has "250-", and the last has
                // "250 ".
                Write(fd, "250-sink\r\n250-8BITMIME\r\n250 SIZE 1000000000\r\n");
            } else if (verb == "QUIT") {
                Write(fd, "221 bye\r\n");
                return;
            } else if (verb == "DATA") {
                Write(fd, "354 go ahead\r\n");
                // ReadData leaves any bytes after the end line in `buffer` for the next command.
                if (!ReadData(fd, block, buffer))
                    return;
                Write(fd, "250 2.0.0 kept\r\n");
            } else {
                // Every other command, such as MAIL or RCPT, is accepted without checking.
                Write(fd, "250 OK\r\n");
            }
        }
    }

    // Reads one mail up to its end line; what came after it stays in `buffer`.
    bool ReadData(int fd, std::vector<char>& block, std::string& buffer) {
        // The line break before the data lets an empty mail's "." line end it too.
        std::string tail = "\r\n";
        // Counts the mail as sent, up to and including the line break before the "." line. Leading
        // dots are counted as they arrive.
        std::size_t bytes = 0;
        // Whatever arrived after the DATA line is the first part of the mail.
        std::string pending = std::move(buffer);
        buffer.clear();
        while (true) {
            // Prefixing the carried tail lets the code find an end line that a recv split across
            // two blocks.
            const std::string scan = tail + pending;
            const std::size_t end = scan.find("\r\n.\r\n");
            if (end != std::string::npos) {
                // The carried tail was already counted, or is the artificial CRLF, so it is
                // subtracted. For an empty mail, scan "\r\n.\r\n" gives end 0 and adds 2−2=0. For
                // "Hi\r\n.\r\n", scan "\r\nHi\r\n.\r\n" gives end 4 and adds 6−2=4 bytes.
                bytes += end + 2 - std::min(end + 2, tail.size());
                // The bytes after the ".\r\n" go back to Serve.
                buffer = scan.substr(end + 5);
                m_lastBytes = bytes;
                ++m_mails;
                return true;
            }
            bytes += pending.size();
            // Keeps at most the last 4 bytes, one fewer than the 5-byte end line. So a split end
            // line is still found, yet no full one can be matched twice.
            tail = scan.substr(scan.size() - std::min<std::size_t>(4, scan.size()));
            const ssize_t n = ::recv(fd, block.data(), block.size(), 0);
            if (n <= 0)
                return false;
            pending.assign(block.data(), static_cast<std::size_t>(n));
        }
    }

    // Stays −1 if socket fails, and that value then reaches bind.
    int m_listener = -1;
    // 0 means setup failed.
    int m_port = 0;
    std::thread m_acceptor;
    std::mutex m_mutex;
    // Guarded by m_mutex.
    std::vector<std::thread> m_sessions;
    // Increased once for each complete mail.
    std::atomic<long> m_mails{0};
    // Size of the most recent complete mail as ReadData counted it.
    std::atomic<std::size_t> m_lastBytes{0};
};

// The sink is started on first use and shared by every benchmark for the whole run, so callers
// compare mail counts taken before and after.
Sink& TheSink() {
    static Sink sink;
    return sink;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // Binary mode writes the bytes unchanged, with no newline translation.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Random bytes written a megabyte at a time, so making the file does not raise a peak measured later.
void WriteRandomFile(const fs::path& path, std::size_t size, unsigned seed) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // The fixed seed gives the same attachment contents on every run.
    std::mt19937 random(seed);
    std::string chunk(1024 * 1024, '\0');
    // Writes whole chunks and cuts the last one short. For 760,000 bytes that is one write of
    // 760,000 bytes; for 25 MiB it is 25 full chunks.
    for (std::size_t written = 0; written < size; written += chunk.size()) {
        for (char& c : chunk)
            c = static_cast<char>(random());
        out.write(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), size - written)));
    }
}

// Builds 200 CRLF-ended UTF-8 lines. The file copy is converted to CP932, and the window gets the
// text as it is.
std::string BodyText() {
    std::string body;
    for (int line = 0; line < 200; ++line)
        body += "ベンチマーク用の本文です。" + std::to_string(line) + " 行目。\r\n";
    return body;
}

// A data folder whose one account "bench" sends to the sink without authentication, and a pending
// item of a Japanese body and one attachment of `attachmentBytes`.
struct BenchData {
    // A folder made by mkdtemp and removed whole by the destructor.
    fs::path root;
    fs::path data, record, attachment;

    explicit BenchData(std::size_t attachmentBytes) {
        std::string pattern = (fs::temp_directory_path() / "velm-send-bench-XXXXXX").string();
        // mkdtemp rewrites the X's in place, which is why the pattern is a mutable string.
        root = ::mkdtemp(pattern.data());
        data = root / "data";
        // Account 00 points at the sink's loopback port. Calling TheSink here starts the sink if
        // it is not already running.
        WriteBytes(data / "IniFile.txt",
                   platform::Utf8ToCp932(
                       "SrvIdent00=bench\r\nSrvName00=送信 テスト\r\nSrvMail00=sender@example.jp\r\n"
                       "SvrSmtpName00=127.0.0.1\r\nSvrSmtpPort00=" +
                       std::to_string(TheSink().port()) + "\r\nSrvFlag00=0\r\n"));
        // The item folder sits beside the record and has the same base name.
        const fs::path item = root / "mail" / "a000000";
        attachment = item / "data.bin";
        WriteRandomFile(attachment, attachmentBytes, 7);
        WriteBytes(item / "Mail.txt", platform::Utf8ToCp932(BodyText()));
        record = root / "mail" / "a000000.txt";
        // The record's TextFile line gives the body file's full path, and Attfr names the
        // attachment written above.
        WriteBytes(record,
                   platform::Utf8ToCp932(
                       "Date: 10:00 01/02/2024\r\nReply: 4\r\nFrom: 送信 テスト <sender@example.jp>\r\n"
                       "To: 受信 テスト <rcpt@example.jp>\r\nSubject: 送信ベンチマークの添付ファイル\r\n"
                       "Attfr: data.bin\r\nTextFile: " +
                       (item / "Mail.txt").string() + "\r\n"));
    }
    ~BenchData() { fs::remove_all(root); }

    // Reads the record file back through the store, then overwrites mailFrom and server with the
    // bench sender and account.
    common::SendItemRecord Record() const {
        store::SendItemFileEnv env;
        env.mailRoot = common::MailRoot(data);
        env.dataFolder = data;
        common::SendItemRecord item;
        item.recordPath = record.string();
        store::ReadSendItemRecord(record.string(), item, env);
        item.mailFrom = "sender@example.jp";
        item.server = "bench";
        return item;
    }

    // The account fields match IniFile.txt. `repeat` is the number of mails the caller then
    // expects the sink to count.
    compose::SendEnvironment Environment(int repeat) const {
        compose::SendEnvironment env;
        env.mail.dataFolder = data;
        env.account.identName = "bench";
        env.account.senderAddress = "sender@example.jp";
        env.account.smtpServer = "127.0.0.1";
        env.account.smtpPort = TheSink().port();
        env.repeat = repeat;
        return env;
    }
};

// No prompt: the bench account needs no password.
class NoPromptHost : public transport::SendServerHost {
public:
    transport::PasswordAnswer AskPassword(const std::string&) override { return {}; }
    std::string GetTypedPassword(int) override { return {}; }
    void KeepTypedPassword(int, const std::string&) override {}
    void StorePopPassword(int, const std::string&) override {}
};

// BM_SendMailItem200 sets this and BM_VelmToolSend200 reads it, so it relies on the registration
// order below. While it is 0, no ratio is reported.
double g_serviceSeconds = 0;

void BM_SendMailItem200(benchmark::State& state) {
    BenchData bench(kSmallAttachment);
    const common::SendItemRecord record = bench.Record();
    const compose::SendEnvironment env = bench.Environment(kMailCount);
    NoPromptHost host;
    double total = 0;
    for (auto _ : state) {
        // Compares against a count taken before the send, because the sink is shared with earlier
        // benchmarks.
        const long before = TheSink().mails();
        const Clock::time_point start = Clock::now();
        const compose::SendResult result = compose::SendMailItem(record, env, host, {}, nullptr);
        total += std::chrono::duration<double>(Clock::now() - start).count();
        if (!result.success || TheSink().mails() - before != kMailCount)
            state.SkipWithError(("the sink did not get every mail: " + result.errorText).c_str());
    }
    // Average seconds for one call that sends all 200 mails.
    g_serviceSeconds = total / static_cast<double>(state.iterations());
    // Size of the last mail as the sink counted it.
    state.counters["mail_bytes"] = static_cast<double>(TheSink().lastMailBytes());
}

void BM_VelmToolSend200(benchmark::State& state) {
    BenchData bench(kSmallAttachment);
    // Each path is wrapped in single quotes for the shell. The tool's own output is dropped.
    const std::string command = std::string("'") + VELM_TOOL + "' send --count " +
                                std::to_string(kMailCount) + " '" + bench.data.string() + "' bench '" +
                                bench.record.string() + "' >/dev/null";
    double total = 0;
    for (auto _ : state) {
        const long before = TheSink().mails();
        const Clock::time_point start = Clock::now();
        // std::system runs the command through the shell, and any non-zero status counts as a
        // failure.
        const int status = std::system(command.c_str());
        total += std::chrono::duration<double>(Clock::now() - start).count();
        if (status != 0 || TheSink().mails() - before != kMailCount)
            state.SkipWithError("velm-tool send did not deliver every mail");
    }
    const double toolSeconds = total / static_cast<double>(state.iterations());
    if (g_serviceSeconds > 0) {
        // Service time divided by tool time. For example, 1.8 s against 1.6 s gives 1.125, which
        // is within the 1.2 goal.
        state.counters["ratio_to_tool"] = g_serviceSeconds / toolSeconds;
        std::printf("%d mails: SendMailItem %.0f ms, velm-tool send %.0f ms, ratio %.2f (goal <= 1.2)\n",
                    kMailCount, g_serviceSeconds * 1000, toolSeconds * 1000, g_serviceSeconds / toolSeconds);
    }
}

void BM_Send25MBPeakMemory(benchmark::State& state) {
    BenchData bench(kLargeAttachment);
    const common::SendItemRecord record = bench.Record();
    const compose::SendEnvironment env = bench.Environment(1);
    NoPromptHost host;
    TheSink(); // its threads and buffers before the peak is reset
    std::uint64_t peak = 0, before = 0;
    bool reset = false;
    for (auto _ : state) {
        // If the reset fails, VmHWM may still hold an earlier high point, such as the one from
        // writing the attachment, and the printout says so.
        reset = ResetPeak();
        before = StatusBytes("VmRSS");
        const compose::SendResult result = compose::SendMailItem(record, env, host, {}, nullptr);
        // VmHWM read after the send is the highest resident size since the reset.
        peak = StatusBytes("VmHWM");
        if (!result.success)
            state.SkipWithError(result.errorText.c_str());
    }
    const double mailBytes = static_cast<double>(TheSink().lastMailBytes());
    state.counters["mail_MB"] = mailBytes / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    // For example, a 35 MB mail with a 70 MB peak gives 2.0.
    state.counters["ratio"] = static_cast<double>(peak) / mailBytes;
    std::printf("mail %.0f bytes, peak resident %llu bytes (%llu before the send%s), ratio %.2f (goal < 3)\n",
                mailBytes, static_cast<unsigned long long>(peak), static_cast<unsigned long long>(before),
                reset ? "" : "; peak not reset", static_cast<double>(peak) / mailBytes);
}

// Sets the offscreen platform before the one QApplication is built. The application is created
// with new and never deleted, so it lasts until exit. It is first called by the window benchmark,
// which is registered last.
QApplication& App() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's page view runs Qt WebEngine, whose sandbox refuses to start as root.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    // This attribute has to be set before the QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void BM_WindowSend25MBUiGap(benchmark::State& state) {
    App();
    BenchData bench(kLargeAttachment);
    compose::ComposeService service;
    // The compose window's questions are answered OK; the main window's go unanswered as before.
    AgreeingPrompts prompts;
    service.windowOptions.prompts = &prompts;
    frame::StartOptions options;
    options.dataFolder = bench.data;
    options.services.compose = &service;
    options.controllers = app::WindowControllers();
    auto made = app::MakeMainWindow(options);
    // OnInitDialog runs before any command is sent to the main window.
    mainwnd::CMain& main = *made;
    main.OnInitDialog();
    double longestGap = 0, sendingGap = 0, totalMs = 0;
    for (auto _ : state) {
        // The new-mail command makes the service create a compose window. A null window() means
        // none was made.
        main.OnCommand(compose::kBtnNewMail);
        compose::CMReply* window = service.window();
        if (!window) {
            state.SkipWithError("no compose window");
            break;
        }
        window->show();
        window->addresses().AddAddresses(compose::kCtlTo, "rcpt@example.jp");
        // These casts assume the subject, body and attachment controls are QPlainTextEdit. The
        // attachment is given as the file's path.
        static_cast<QPlainTextEdit*>(window->Control(compose::kCtlSubject))->setPlainText("25 MB");
        static_cast<QPlainTextEdit*>(window->Control(compose::kCtlBody))
            ->setPlainText(QString::fromStdString(BodyText()));
        static_cast<QPlainTextEdit*>(window->Control(compose::kCtlAttachments))
            ->setPlainText(QString::fromStdString(bench.attachment.string()));
        const long before = TheSink().mails();

        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        double gap = 0, gapWhileSending = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        // Each timeout records the time since the previous tick. When the window is still sending,
        // the gap also counts toward the while-sending maximum.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            const double ms = static_cast<double>(now - last) / 1e6;
            gap = std::max(gap, ms);
            if (window->sending().IsSending())
                gapWhileSending = std::max(gapWhileSending, ms);
            last = now;
        });
        ticker.start(1);
        // Taken just before the send command, so filling in the window is not counted as a gap.
        last = clock.nsecsElapsed();
        window->OnCommand(compose::kCtlSendNow);
        // Waits until the window closes, or until it has stopped sending and at least 100 ms have
        // passed. WaitForMoreEvents blocks between events rather than spinning.
        while (!window->IsClosed() && (window->sending().IsSending() || clock.elapsed() < 100))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The step that closed the window counts too.
        gap = std::max(gap, static_cast<double>(clock.nsecsElapsed() - last) / 1e6);
        ticker.stop();
        totalMs += static_cast<double>(clock.elapsed());
        longestGap = std::max(longestGap, gap);
        sendingGap = std::max(sendingGap, gapWhileSending);
        // Success needs a closed window and exactly one more mail at the sink.
        if (!window->IsClosed() || TheSink().mails() - before != 1)
            state.SkipWithError("the window did not send the mail");
        // Destroying the window lets the next iteration's new-mail command make a fresh one.
        service.DestroyComposeWindow();
    }
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["gap_while_sending_ms"] = sendingGap;
    std::printf("25 MB through the window: %.0f ms in all, longest UI gap %.1f ms (%.1f ms while the worker "
                "sent), goal < 100 ms\n",
                totalMs / static_cast<double>(state.iterations()), longestGap, sendingGap);
}

// The peak-memory benchmark is registered first so it runs before App loads Qt. SendMailItem comes
// before the tool so g_serviceSeconds is set when the ratio is computed.
BENCHMARK(BM_Send25MBPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendMailItem200)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VelmToolSend200)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSend25MBUiGap)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
