#pragma once
// A small web site on loopback for the web-mail tests: one origin (port 0 on 127.0.0.1, or
// another loopback address posing as a foreign site, or HTTPS with a self-signed certificate made
// by `openssl` at test time). It serves the pages set on it, logs every request with its time, and
// stays bounded: each connection is closed after one answer or when idle, and the server stops
// listening after a number of requests. Several servers may share one log to see the order of
// requests across sites. Runs on the test's thread: waits must poll (WaitFor) so it answers.

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "support/QtApp.h"
#include "support/TestCa.h"

namespace testsupport {

struct WebRequest {
    qint64 atMs = 0; // since the log began
    QByteArray method, path, query, body;
    quint16 port = 0; // the server's port: which site was asked
};

// The requests of one or more servers, in the order they came.
struct WebRequestLog {
    QElapsedTimer clock;
    std::vector<WebRequest> requests;
    WebRequestLog() { clock.start(); }
    int Count(const QByteArray& path, quint16 port = 0) const {
        int count = 0;
        for (const WebRequest& request : requests)
            count += request.path == path && (port == 0 || request.port == port);
        return count;
    }
};

struct WebResponse {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QByteArray location; // a redirect's target

    static WebResponse Page(const QString& title, const QString& body = {}, const QString& head = {}) {
        WebResponse response;
        response.body =
            ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title.toHtmlEscaped() +
             "</title>" + head + "</head><body>" + body + "</body></html>")
                .toUtf8();
        return response;
    }
    static WebResponse Redirect(const QUrl& target) {
        WebResponse response;
        response.status = 302;
        response.location = target.toEncoded();
        return response;
    }
    static WebResponse Bytes(QByteArray type, QByteArray bytes) {
        WebResponse response;
        response.contentType = std::move(type);
        response.body = std::move(bytes);
        return response;
    }
    static WebResponse NotFound() {
        WebResponse response;
        response.status = 404;
        response.body = "not found";
        response.contentType = "text/plain";
        return response;
    }
};

inline QByteArray WebTestPng(QColor color = Qt::blue) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An ICO file that holds one 16 x 16 PNG image.
inline QByteArray WebTestIco(QColor color = Qt::green) {
    const QByteArray png = WebTestPng(color);
    QByteArray ico("\0\0\1\0\1\0", 6);
    auto le16 = [&ico](int v) { ico.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto le32 = [&](int v) {
        le16(v & 0xffff);
        le16((v >> 16) & 0xffff);
    };
    ico.append(char(16)).append(char(16)).append(char(0)).append(char(0));
    le16(1);
    le16(32);
    le32(png.size());
    le32(6 + 16);
    return ico + png;
}

class WebTestServer {
public:
    enum class Kind { Http, SelfSignedHttps };

    // Listens on `address` (a loopback address) at a port of its own. The default pages: "/" with
    // a Japanese title, "/tab" whose title holds a TAB, "/login" with a form of two fields that
    // posts back to "/login", "/favicon.ico" an ICO icon.
    explicit WebTestServer(Kind kind = Kind::Http, const QHostAddress& address = QHostAddress::LocalHost,
                           std::shared_ptr<WebRequestLog> log = nullptr, int maxRequests = 400)
        : m_app(EnsureQtApp()), m_kind(kind), m_address(address),
          m_log(log ? std::move(log) : std::make_shared<WebRequestLog>()), m_maxRequests(maxRequests) {
        SetPage("/", WebResponse::Page(QStringLiteral("受信箱 - ウェブメール"),
                                       QStringLiteral("<p>ようこそ</p>")));
        SetPage("/tab", WebResponse::Page(QStringLiteral("件名\tタブ入り")));
        SetPage("/login", WebResponse::Page(QStringLiteral("ログイン"), QStringLiteral(R"(
            <form method="post" action="/login">
              <input id="id" name="id" autofocus><input id="pass" name="pass" type="password">
              <input type="submit" value="login"></form>)")));
        SetPage("/favicon.ico", WebResponse::Bytes("image/x-icon", WebTestIco()));
        if (kind == Kind::SelfSignedHttps) {
            m_ca.emplace("localhost", true);
            auto* tls = new QSslServer;
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            QFile certFile(QString::fromStdString(m_ca->unknownCert().string()));
            QFile keyFile(QString::fromStdString(m_ca->unknownKey().string()));
            if (certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly)) {
                config.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
                config.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
            }
            tls->setSslConfiguration(config);
            m_server.reset(tls);
        } else {
            m_server = std::make_unique<QTcpServer>();
        }
        m_server->listen(address, 0);
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, [this] { Accept(); });
    }

    bool ok() const { return m_server->isListening() && (!m_ca || m_ca->ok()); }
    quint16 port() const { return m_port ? m_port : (m_port = m_server->serverPort()); }
    QUrl Url(const QString& path = QStringLiteral("/")) const {
        QUrl url;
        url.setScheme(m_kind == Kind::Http ? QStringLiteral("http") : QStringLiteral("https"));
        url.setHost(m_address.toString());
        url.setPort(port());
        url.setPath(path);
        return url;
    }
    void SetPage(const QByteArray& path, WebResponse response) { m_pages[path] = std::move(response); }
    WebRequestLog& log() { return *m_log; }
    std::shared_ptr<WebRequestLog> sharedLog() const { return m_log; }
    int Count(const QByteArray& path) const { return m_log->Count(path, port()); }

private:
    void Accept() {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            QPointer<QTcpSocket> guard(socket);
            // A connection that says nothing is dropped, so a test never waits on it.
            QTimer::singleShot(20000, socket, [guard] {
                if (guard)
                    guard->abort();
            });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void Read(QTcpSocket* socket) {
        QByteArray& buffer = m_pending[socket];
        buffer += socket->readAll();
        const int headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = buffer.left(headEnd);
        qsizetype length = 0;
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return;
        WebRequest request;
        request.atMs = m_log->clock.elapsed();
        const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        request.path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
        request.query = target.indexOf('?') < 0 ? QByteArray() : target.mid(target.indexOf('?') + 1);
        request.body = buffer.mid(headEnd + 4, length);
        request.port = port();
        m_pending.remove(socket);
        m_log->requests.push_back(request);
        if (++m_served >= m_maxRequests)
            m_server->close();
        const auto page = m_pages.find(request.path);
        const WebResponse response = page == m_pages.end() ? WebResponse::NotFound() : page->second;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) +
                           (response.status == 200   ? " OK"
                            : response.status == 302 ? " Found"
                                                     : " Not Found") +
                           "\r\nContent-Type: " + response.contentType +
                           "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
                           QByteArray::number(response.body.size()) + "\r\n";
        if (!response.location.isEmpty())
            reply += "Location: " + response.location + "\r\n";
        socket->write(reply + "\r\n" + response.body);
        socket->disconnectFromHost();
    }

    QApplication& m_app;
    Kind m_kind;
    QHostAddress m_address;
    std::shared_ptr<WebRequestLog> m_log;
    int m_maxRequests;
    int m_served = 0;
    mutable quint16 m_port = 0;
    std::optional<TestCa> m_ca;
    std::unique_ptr<QTcpServer> m_server;
    std::map<QByteArray, WebResponse> m_pages;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

} // namespace testsupport
