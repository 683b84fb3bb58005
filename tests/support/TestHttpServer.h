#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A web server on 127.0.0.1 for tests: each path answers with a fixed page, optionally after a
// delay. Unknown paths answer 404.
class TestHttpServer : public QObject {
public:
    struct Page {
        QByteArray body;
        int delayMs = 0;
        QByteArray contentType = "text/html; charset=utf-8";
    };

    TestHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    void addPage(const QByteArray &path, const QByteArray &body, int delayMs = 0)
    {
        m_pages.insert(path, Page{body, delayMs});
    }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // The address as a user types it: no scheme.
    QString typed(const QString &path) const
    {
        return QStringLiteral("127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    int requests(const QByteArray &path) const { return m_requests.value(path); }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket] { serve(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
    void serve(QTcpSocket *socket)
    {
        QByteArray &pending = m_buffers[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        const QByteArray path = pending.split(' ').value(1);
        m_buffers.remove(socket);
        ++m_requests[path];
        const auto page = m_pages.constFind(path);
        QByteArray response;
        if (page == m_pages.cend()) {
            response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        } else {
            response = "HTTP/1.1 200 OK\r\nContent-Type: " + page->contentType +
                       "\r\nCache-Control: no-store\r\nContent-Length: " +
                       QByteArray::number(page->body.size()) + "\r\nConnection: close\r\n\r\n" +
                       page->body;
        }
        const int delay = page == m_pages.cend() ? 0 : page->delayMs;
        QTimer::singleShot(delay, socket, [socket, response] {
            socket->write(response);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QByteArray, Page> m_pages;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QByteArray, int> m_requests;
};
