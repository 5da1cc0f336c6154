#pragma once
// TLS over a connected PlainSocket: OpenSSL on the non-blocking socket, the server's certificate
// chain verified against the trusted roots (SSL_CERT_FILE / SSL_CERT_DIR honoured) and the host
// name or IP address checked. Every wait for the socket goes through PlainSocket, so the time-out
// and the cancel signal hold during the handshake, reads and writes. Internal to the platform
// library; failures are recorded on the socket.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/PlainSocket.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace platform {

// One TLS session of one connection (the context is not shared with other connections).
class TlsSocket {
public:
    explicit TlsSocket(PlainSocket& socket);
    ~TlsSocket();
    TlsSocket(const TlsSocket&) = delete;
    TlsSocket& operator=(const TlsSocket&) = delete;

    // Runs the handshake for `host` (SNI for a name, and the name or address check).
    bool Handshake(const std::string& host);
    // One read of at most `size` bytes: the count, 0 when the peer closed, -1 on failure.
    long Read(char* buffer, std::size_t size);
    // Whether bytes of the session are buffered already (a record read but not yet returned).
    bool HasPending() const;
    // Writes all of `data`.
    bool Write(std::string_view data);
    // Sends the close notification when the session is still sound; never waits.
    void Shutdown();

private:
    bool Setup(const std::string& host);
    // Waits for what OpenSSL asked for after a call that answered `result`; false (with the
    // failure recorded as `error`) when the call failed for good or the wait failed.
    bool WaitAfter(int result, int errorNumber, ConnectionError error);

    PlainSocket& m_socket;
    SSL_CTX* m_context = nullptr;
    SSL* m_ssl = nullptr;
    bool m_sound = false; // handshake done and no fatal error since
};

} // namespace platform
