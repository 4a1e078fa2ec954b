#pragma once

#include "support/TestSupport.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpSocket>
#include <chrono>

namespace rawhttp {

// One answer as it came over the wire.
struct Answer {
    int status = 0;
    QByteArray head;
    QByteArray body;

    // The value of the first header field of that name (any case); empty without one.
    QByteArray header(const QByteArray &name) const
    {
        const QList<QByteArray> lines = head.split('\n');
        for (const QByteArray &line : lines) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

inline Answer parse(const QByteArray &bytes)
{
    Answer answer;
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    answer.head = end < 0 ? bytes : bytes.left(end);
    answer.body = end < 0 ? QByteArray() : bytes.mid(end + 4);
    const QList<QByteArray> statusLine = answer.head.left(answer.head.indexOf('\r')).split(' ');
    if (statusLine.size() >= 2 && statusLine[0].startsWith("HTTP/1.1"))
        answer.status = statusLine[1].toInt();
    return answer;
}

// Writes the bytes to the server on loopback and reads until the server closes the connection, or, with
// `untilHead`, until the head of the answer is there; gives up after `limit`. With `rest`, the request goes
// in two writes, the rest once the server has had a moment over the first (unless it has closed by then).
inline Answer exchange(int port, const QByteArray &request, bool untilHead = false,
                       std::chrono::milliseconds limit = std::chrono::seconds(60), const QByteArray &rest = {})
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    // A connection the server refuses at once may end before it is seen as connected.
    testsupport::spinUntil(
        [&] {
            return socket.state() == QAbstractSocket::ConnectedState ||
                   socket.state() == QAbstractSocket::UnconnectedState;
        },
        limit);
    if (socket.state() != QAbstractSocket::ConnectedState)
        return {};
    socket.write(request);
    QByteArray received;
    const auto read = [&] {
        received += socket.readAll();
        if (untilHead && received.contains("\r\n\r\n"))
            return true;
        return socket.state() == QAbstractSocket::UnconnectedState;
    };
    if (!rest.isEmpty()) {
        socket.flush();
        if (!testsupport::spinUntil(read, std::chrono::milliseconds(300)))
            socket.write(rest);
    }
    testsupport::spinUntil(read, limit);
    received += socket.readAll();
    return parse(received);
}

inline QByteArray get(const QByteArray &target, const QByteArray &extraHeaders = {})
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

} // namespace rawhttp
