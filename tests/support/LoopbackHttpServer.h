#pragma once

// An HTTP server on the loopback interface for the tests of what the program fetches. Each request's path
// goes to the responder, whose bytes go back whole before the connection closes; an empty answer leaves the
// request waiting, as a server that stalls, and a path that `trickles` names gets its answer slowly. Every
// path asked is noted. Main thread; needs Qt's network module.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace testsupport {

class LoopbackHttpServer {
public:
    using Responder = std::function<QByteArray(const QString &path)>;

    explicit LoopbackHttpServer(Responder responder) : m_responder(std::move(responder))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    bool listening() const { return m_server.isListening(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QUrl url(const QString &path) const { return QUrl(base() + path); }

    // A whole answer; `claimedLength` other than -1 announces a length the body does not have.
    static QByteArray response(int status, const QByteArray &body, qint64 claimedLength = -1)
    {
        return "HTTP/1.1 " + QByteArray::number(status) +
               " X\r\nContent-Length: " + QByteArray::number(claimedLength < 0 ? body.size() : claimedLength) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

    std::vector<QString> asked;
    // Paths whose answers come slowly: the head at once, then the body a byte every trickleMilliseconds, as
    // a server that never quite stalls.
    std::function<bool(const QString &path)> trickles;
    int trickleMilliseconds = 300;

private:
    void serve(QTcpSocket *socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_buffers[socket] += socket->readAll();
            const QByteArray &request = m_buffers[socket];
            if (!request.contains("\r\n\r\n"))
                return;
            const QString path = QString::fromLatin1(request.split(' ').value(1));
            m_buffers.erase(socket);
            asked.push_back(path);
            const QByteArray answer = m_responder(path);
            if (answer.isEmpty())
                return;
            if (trickles && trickles(path))
                return trickle(socket, answer);
            socket->write(answer);
            socket->disconnectFromHost();
        });
    }

    void trickle(QTcpSocket *socket, const QByteArray &answer)
    {
        const qsizetype head = answer.indexOf("\r\n\r\n") + 4;
        socket->write(answer.left(head));
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(head);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, answer, sent] {
            if (*sent >= answer.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(answer.mid((*sent)++, 1));
        });
        timer->start(trickleMilliseconds);
    }

    Responder m_responder;
    QTcpServer m_server;
    std::map<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace testsupport
