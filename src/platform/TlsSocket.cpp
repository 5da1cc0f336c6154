/*
 * Runs a TLS client session with OpenSSL over a PlainSocket's descriptor. Setup builds a fresh
 * context and session, attaches a custom BIO that sends with MSG_NOSIGNAL, and arms the
 * certificate and host checks. Handshake, Read and Write then loop on the OpenSSL call, and
 * WaitAfter either turns a want-read or want-write answer into a PlainSocket wait before the
 * retry, or records the failure. m_sound tells Shutdown whether a close notification may still be
 * sent.
 */
#include "platform/TlsSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace platform {

namespace {

// A socket BIO of our own: the library's socket BIO writes with write(), which raises SIGPIPE
// when the peer has closed; send() with MSG_NOSIGNAL does not.
int SocketOf(BIO* bio) {
    // Setup stores the descriptor in the BIO's data pointer, so it is cast back from the pointer
    // value rather than dereferenced.
    return static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
}

int BioWrite(BIO* bio, const char* data, int size) {
    BIO_clear_retry_flags(bio);
    ssize_t count = ::send(SocketOf(bio), data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    // Setting the retry flag on a temporary failure makes SSL_get_error report
    // SSL_ERROR_WANT_WRITE, so the caller polls and calls again instead of failing.
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_write(bio);
    return static_cast<int>(count);
}

int BioRead(BIO* bio, char* data, int size) {
    BIO_clear_retry_flags(bio);
    ssize_t count = ::recv(SocketOf(bio), data, static_cast<std::size_t>(size), 0);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_read(bio);
    return static_cast<int>(count);
}

int BioPuts(BIO* bio, const char* text) {
    return BioWrite(bio, text, static_cast<int>(std::strlen(text)));
}

long BioControl(BIO*, int command, long, void*) {
    return command == BIO_CTRL_FLUSH || command == BIO_CTRL_DUP ? 1 : 0;
}

int BioCreate(BIO* bio) {
    BIO_set_init(bio, 1);
    return 1;
}

// Made once for the process (thread-safe through the static's initialisation) and kept.
const BIO_METHOD* SocketBioMethod() {
    // If BIO_meth_new fails, the null is kept for the process and Setup reports a TLS failure on
    // every attempt.
    static BIO_METHOD* method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "velm socket");
        if (made) {
            BIO_meth_set_write(made, BioWrite);
            BIO_meth_set_read(made, BioRead);
            BIO_meth_set_puts(made, BioPuts);
            BIO_meth_set_ctrl(made, BioControl);
            BIO_meth_set_create(made, BioCreate);
        }
        return made;
    }();
    return method;
}

bool IsIpLiteral(const std::string& host) {
    unsigned char address[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, host.c_str(), address) == 1 ||
           ::inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// The library's words for the failure of a call that answered SSL_get_error() == `sslError`.
std::string FailureText(int sslError, int errorNumber) {
    // Only the oldest queued library error is used; callers clear the queue before each call, so
    // that error belongs to the call that failed.
    if (unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        return text;
    }
    if (sslError == SSL_ERROR_SYSCALL && errorNumber != 0)
        return std::strerror(errorNumber);
    if (sslError == SSL_ERROR_SYSCALL || sslError == SSL_ERROR_ZERO_RETURN)
        return "the server closed the connection";
    return "TLS error " + std::to_string(sslError);
}

} // namespace

TlsSocket::TlsSocket(PlainSocket& socket) : m_socket(socket) {}

TlsSocket::~TlsSocket() {
    SSL_free(m_ssl); // frees the BIO too
    SSL_CTX_free(m_context);
    ERR_clear_error(); // leave no error of ours on this thread's queue
}

bool TlsSocket::Setup(const std::string& host) {
    m_context = SSL_CTX_new(TLS_client_method());
    // Connections below TLS 1.2 are refused and the default trust store is loaded; on failure here
    // m_context is left for the destructor to free.
    if (!m_context || !SSL_CTX_set_min_proto_version(m_context, TLS1_2_VERSION) ||
        !SSL_CTX_set_default_verify_paths(m_context))
        return m_socket.Fail(ConnectionError::kTls, FailureText(SSL_ERROR_SSL, 0));
    // With no callback, a chain that fails verification makes SSL_connect fail, and Handshake
    // reads the reason from SSL_get_verify_result.
    SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
    // A server that drops the connection without a close notification (common after QUIT) reads
    // as a plain end of stream, as over TCP; the mail protocols mark the end of a reply themselves.
    SSL_CTX_set_options(m_context, SSL_OP_IGNORE_UNEXPECTED_EOF);

    m_ssl = SSL_new(m_context);
    BIO* bio = SocketBioMethod() ? BIO_new(SocketBioMethod()) : nullptr;
    if (!m_ssl || !bio) {
        BIO_free(bio);
        return m_socket.Fail(ConnectionError::kTls, FailureText(SSL_ERROR_SSL, 0));
    }
    BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(m_socket.Fd())));
    // One BIO serves both directions and SSL takes it over, which is why only the failure path
    // before this call frees it.
    SSL_set_bio(m_ssl, bio, bio);

    bool named = false;
    // An address is checked against the certificate's IP entries and sent without SNI, which does
    // not carry addresses; a name gets SNI and a name check in which a wildcard must be a whole
    // label, so f*.example.com matches nothing.
    if (IsIpLiteral(host)) {
        named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), host.c_str()) == 1;
    } else {
        SSL_set_hostflags(m_ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        named = SSL_set1_host(m_ssl, host.c_str()) == 1 && SSL_set_tlsext_host_name(m_ssl, host.c_str()) == 1;
    }
    return named ? true : m_socket.Fail(ConnectionError::kTls, FailureText(SSL_ERROR_SSL, 0));
}

bool TlsSocket::WaitAfter(int result, int errorNumber, ConnectionError error) {
    // A want answer means the socket would block; the result of the wait decides whether the
    // caller retries the same call.
    switch (int sslError = SSL_get_error(m_ssl, result)) {
    case SSL_ERROR_WANT_READ:
        return m_socket.WaitReady(POLLIN);
    case SSL_ERROR_WANT_WRITE:
        return m_socket.WaitReady(POLLOUT);
    default:
        m_sound = false;
        return m_socket.Fail(error, FailureText(sslError, errorNumber));
    }
}

bool TlsSocket::Handshake(const std::string& host) {
    ERR_clear_error();
    if (!Setup(host))
        return false;
    while (true) {
        if (!m_socket.CheckNotCancelled())
            return false;
        ERR_clear_error();
        int result = SSL_connect(m_ssl);
        // errno is taken at once, before any other call can change it, for FailureText on
        // SSL_ERROR_SYSCALL.
        int errorNumber = errno;
        if (result == 1) {
            m_sound = true;
            return true;
        }
        if (!WaitAfter(result, errorNumber, ConnectionError::kTls)) {
            // After a failed handshake, a verification failure is also reported as kCertificate
            // with the library's text for its code.
            long verified = SSL_get_verify_result(m_ssl);
            if (verified != X509_V_OK)
                m_socket.Fail(ConnectionError::kCertificate, X509_verify_cert_error_string(verified));
            return false;
        }
    }
}

bool TlsSocket::HasPending() const {
    return m_ssl && SSL_has_pending(m_ssl) == 1;
}

long TlsSocket::Read(char* buffer, std::size_t size) {
    size = std::min<std::size_t>(size, INT_MAX);
    while (true) {
        if (!m_socket.CheckNotCancelled())
            return -1;
        ERR_clear_error();
        std::size_t count = 0;
        int result = SSL_read_ex(m_ssl, buffer, size, &count);
        int errorNumber = errno;
        if (result == 1)
            return static_cast<long>(count);
        // A close notification, or with SSL_OP_IGNORE_UNEXPECTED_EOF an abrupt end of stream,
        // reads as 0, the same as a TCP end of file.
        if (SSL_get_error(m_ssl, result) == SSL_ERROR_ZERO_RETURN)
            return 0;
        if (!WaitAfter(result, errorNumber, ConnectionError::kIo))
            return -1;
    }
}

bool TlsSocket::Write(std::string_view data) {
    while (true) {
        if (!m_socket.CheckNotCancelled()) {
            m_sound = false;
            return false;
        }
        if (data.empty())
            return true;
        ERR_clear_error();
        std::size_t count = 0;
        // After a want-read or want-write the same bytes are offered again, as OpenSSL requires.
        int result = SSL_write_ex(m_ssl, data.data(), data.size(), &count);
        int errorNumber = errno;
        if (result == 1) {
            data.remove_prefix(count);
            continue;
        }
        int sslError = SSL_get_error(m_ssl, result);
        // A peer that closed or reset the connection is recorded as kClosed rather than kIo, so
        // callers can tell a dropped connection from another failure.
        bool closed = sslError == SSL_ERROR_ZERO_RETURN ||
                      (sslError == SSL_ERROR_SYSCALL && (errorNumber == EPIPE || errorNumber == ECONNRESET));
        if (!WaitAfter(result, errorNumber, closed ? ConnectionError::kClosed : ConnectionError::kIo)) {
            m_sound = false; // a record may be half written: no close notification after it
            return false;
        }
    }
}

void TlsSocket::Shutdown() {
    if (!m_ssl || !m_sound)
        return;
    ERR_clear_error();
    SSL_shutdown(m_ssl); // sends the notification; the peer's answer is not awaited
    m_sound = false;
}

} // namespace platform
