#pragma once
// An HTTP server on loopback for tests of pages that must load nothing from the net: it counts
// every connection and answers each request with a small PNG.

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

#include "support/QtApp.h"

namespace testsupport {

inline QByteArray PngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An HTTP server on loopback that counts every connection and answers each request with a PNG,
// so a page that were allowed to load from it would show the image.
class CountingServer {
public:
    // The application comes first: a server made before it never sees its connections.
    CountingServer() : m_app(testsupport::EnsureQtApp()) {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_pending[socket] += socket->readAll();
                    if (!m_pending[socket].contains("\r\n\r\n"))
                        return;
                    QByteArray request = m_pending.take(socket);
                    m_paths << request.split(' ').value(1);
                    QByteArray png = PngBytes(3, 2);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: "
                                  "close\r\nContent-Length: " +
                                  QByteArray::number(png.size()) + "\r\n\r\n" + png);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    const QList<QByteArray>& paths() const { return m_paths; }

    // Makes a request of its own and waits until the server saw it. Connections are accepted in
    // the order they were made, so every connection a page made before is counted by then; the
    // count returned leaves the server's own requests out.
    int PageConnections() {
        QByteArray path = "/barrier" + QByteArray::number(++m_barriers);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port());
        socket.waitForConnected(kHangTimeoutMs);
        socket.write("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        testsupport::WaitFor([&] { return m_paths.contains(path); });
        return m_connections - m_barriers;
    }

private:
    QApplication& m_app;
    QTcpServer m_server;
    int m_connections = 0;
    int m_barriers = 0;
    QList<QByteArray> m_paths;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

} // namespace testsupport
