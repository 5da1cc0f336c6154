#include "platform/Connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "platform/PlainSocket.h"
#include "platform/TlsSocket.h"

namespace platform {

namespace {

// A TLS connection asked for without a port goes to the POP3 port.
constexpr int kDefaultTlsPort = 110;

// The real connection: a PlainSocket, with a TlsSocket on top when TLS was asked for.
class SocketConnection final : public Connection {
public:
    explicit SocketConnection(const ConnectionOptions& options) : m_options(options) {}
    ~SocketConnection() override { Close(); }

    bool Open(const std::string& host, int port, bool tls) override {
        Close();
        SetError(ConnectionError::kNone, {});
        // A cancel that came before this Open fails it, so a cancel raised while the caller was
        // about to connect is not lost; the Open after that one starts afresh.
        if (m_cancel.IsRaised()) {
            m_cancel.Lower();
            return SetError(ConnectionError::kCancelled, std::strerror(ECANCELED));
        }
        if (tls && port == 0)
            port = kDefaultTlsPort;
        if (host.empty())
            return SetError(ConnectionError::kResolve, "no host name");
        if (port <= 0 || port > 65535)
            return SetError(ConnectionError::kConnect, "port out of range: " + std::to_string(port));

        m_socket = std::make_unique<PlainSocket>(m_options.timeout, m_cancel);
        m_socket->SetDeadline(m_deadline);
        bool opened = m_socket->Connect(host, port);
        if (opened && tls) {
            // The whole handshake gets one time-out: a server that drips it byte by byte must
            // not hold the connection for as many time-outs as a certificate chain has bytes.
            const auto handshakeEnd = std::chrono::steady_clock::now() + m_options.timeout;
            m_socket->SetDeadline(m_deadline ? std::min(*m_deadline, handshakeEnd) : handshakeEnd);
            m_tls = std::make_unique<TlsSocket>(*m_socket);
            opened = m_tls->Handshake(host);
            m_socket->SetDeadline(m_deadline);
        }
        if (!opened) {
            TakeFailure();
            Close();
        }
        return opened;
    }

    long Read(char* buffer, std::size_t size) override {
        if (!Usable())
            return -1;
        long count = m_tls ? m_tls->Read(buffer, size) : m_socket->Receive(buffer, size);
        if (count < 0)
            TakeFailure();
        return count;
    }

    long ReadWhenReady(char* buffer, std::size_t size) override {
        if (!Usable())
            return -1;
        // TLS may hold decrypted bytes already, which no wait on the socket would see.
        if (!(m_tls && m_tls->HasPending()) && !m_socket->WaitReady(POLLIN)) {
            TakeFailure();
            return -1;
        }
        return Read(buffer, size);
    }

    long ReadArrived(char* buffer, std::size_t size) override {
        if (!Usable())
            return -1;
        // A deadline already passed lets the read take what is there and ends any wait at once.
        m_socket->SetDeadline(std::chrono::steady_clock::now());
        long count = Read(buffer, size);
        m_socket->SetDeadline(m_deadline);
        if (count < 0 && m_error == ConnectionError::kTimeout) {
            SetError(ConnectionError::kNone, {});
            return kNothingArrived;
        }
        return count;
    }

    bool Write(std::string_view data) override {
        if (!Usable())
            return false;
        bool written = m_tls ? m_tls->Write(data) : m_socket->SendAll(data);
        if (!written)
            TakeFailure();
        return written;
    }

    void Close() override {
        if (m_tls)
            m_tls->Shutdown();
        m_tls.reset();
        m_socket.reset();
    }

    void Cancel() override { m_cancel.Raise(); }

    void SetDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) override {
        m_deadline = deadline;
        if (m_socket)
            m_socket->SetDeadline(deadline);
    }

    void SetPatientWaits(bool patient) override {
        if (m_socket)
            m_socket->SetPatientWaits(patient);
    }

    ConnectionError LastError() const override { return m_error; }
    std::string LastErrorDetail() const override { return m_detail; }

private:
    // Whether a read or write may go ahead; else the reason is recorded.
    bool Usable() {
        if (m_cancel.IsRaised())
            return SetError(ConnectionError::kCancelled, std::strerror(ECANCELED));
        if (!m_socket || !m_socket->IsOpen())
            return SetError(ConnectionError::kIo, "not connected");
        return true;
    }

    bool SetError(ConnectionError error, std::string detail) {
        m_error = error;
        m_detail = std::move(detail);
        return false;
    }

    void TakeFailure() {
        const SocketFailure& failure = m_socket->Failure();
        SetError(failure.error, failure.detail);
    }

    ConnectionOptions m_options;
    CancelSignal m_cancel; // outlives the sockets, so Cancel() is safe while they come and go
    std::unique_ptr<PlainSocket> m_socket;
    std::unique_ptr<TlsSocket> m_tls;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    ConnectionError m_error = ConnectionError::kNone;
    std::string m_detail;
};

} // namespace

std::unique_ptr<Connection> MakeConnection(const ConnectionOptions& options) {
    return std::make_unique<SocketConnection>(options);
}

} // namespace platform
