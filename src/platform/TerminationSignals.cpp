/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call of m_onSignal on the event loop through a socket
 * pair. The handler only writes one byte to the write end; a QSocketNotifier on the read end then
 * runs drain on the owning thread, which empties the pair and calls back. The pair is created once
 * per process and reused by any later instance.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// The handler may only write a byte; the event loop does the rest.
int g_signalFds[2] = {-1, -1};

void onTerminationSignal(int) {
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = ::write(g_signalFds[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
    // If socketpair fails, the object stays without a notifier and no handler is installed, so the
    // signals keep their previous action.
    if (g_signalFds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0)
        return;
    ::fcntl(g_signalFds[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_signalFds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::signal(signal, SIG_DFL);
}

void TerminationSignals::drain() {
    char buffer[16];
    ssize_t got = ::read(g_signalFds[0], buffer, sizeof buffer);
    if (got > 0 && m_onSignal)
        m_onSignal();
}

} // namespace platform
