#pragma once

// Multicast DNS answers made by hand, and a responder of a test's own on loopback that gives them.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <functional>
#include <optional>

namespace nameresponder {

inline QByteArray number(quint16 value)
{
    QByteArray bytes;
    bytes += char(value >> 8);
    bytes += char(value & 0xFF);
    return bytes;
}

inline QByteArray encodedName(const QByteArray &name)
{
    QByteArray out;
    for (const QByteArray &label : name.split('.'))
        out += char(label.size()) + label;
    return out + '\0';
}

// One record of an answer: a name (written out, or taken as it is when it starts with the pointer byte
// 0xC0), its type, class and data; an IPv4 address of the cache-flush class unless told otherwise.
struct Record {
    QByteArray name;
    quint16 type = 1;
    quint16 recordClass = 0x8001;
    QByteArray data = QByteArray("\xc0\x00\x02\x02", 4);
};

inline QByteArray addressData(const QHostAddress &address)
{
    const quint32 ip = address.toIPv4Address();
    return number(quint16(ip >> 16)) + number(quint16(ip & 0xFFFF));
}

// An answer with the id, repeating the question for A of the name (at offset 12), with the records.
inline QByteArray answer(quint16 id, const QByteArray &questionName, const QList<Record> &records,
                         quint16 flags = 0x8400)
{
    QByteArray out = number(id) + number(flags) + number(1) + number(quint16(records.size())) + number(0) + number(0);
    out += encodedName(questionName) + number(1) + number(1);
    for (const Record &record : records) {
        out += record.name.startsWith('\xc0') ? record.name : encodedName(record.name);
        out += number(record.type) + number(record.recordClass) + QByteArray("\0\0\0\x0a", 4);
        out += number(quint16(record.data.size())) + record.data;
    }
    return out;
}

// Listens on a loopback port; each query is kept, and answered with what `reply` makes of its id (nothing
// when it gives none).
struct Responder {
    QUdpSocket socket;
    QList<QByteArray> queries;
    std::function<std::optional<QByteArray>(quint16 id)> reply;

    Responder()
    {
        socket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram query = socket.receiveDatagram();
                queries << query.data();
                if (query.data().size() < 2 || !reply)
                    continue;
                const auto id = quint16(quint8(query.data().at(0)) << 8 | quint8(query.data().at(1)));
                if (const auto bytes = reply(id))
                    socket.writeDatagram(*bytes, query.senderAddress(), quint16(query.senderPort()));
            }
        });
    }
    quint16 port() const { return socket.localPort(); }
};

} // namespace nameresponder
