/*
 * Asks over multicast DNS for the IPv4 address of a name and tells the caller whether an answer
 * gives one of the expected addresses. The free functions build the query and parse a reply
 * without touching the network; the probe object owns the socket, the timer and the state of one
 * query at a time. Both ways out, a matching datagram and the timer running out, go through
 * finish, which clears that state before it calls back.
 */
#include "HVLocalNameProbe.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>
#include <optional>
#include <utility>

namespace hvmdns {

namespace {

constexpr quint16 typeA = 1;
constexpr quint16 classIN = 1;
// In a question: an answer straight back is wanted; in a record: the record replaces what a cache holds.
constexpr quint16 topBit = 0x8000;

// Writes the high byte first, the order of DNS messages: 0x8001 becomes 80 01.
void appendNumber(QByteArray &out, quint16 value)
{
    out += char(value >> 8);
    out += char(value & 0xFF);
}

// Reads a message's fields, bounds checked; every read past the end fails the reading.
class Reader {
public:
    explicit Reader(const QByteArray &message) : m_message(message) {}

    std::optional<quint16> number()
    {
        if (m_at + 2 > m_message.size())
            return std::nullopt;
        // Without the quint8 casts a byte above 0x7F could be sign-extended where char is signed
        // and spoil the sum. The bytes 01 2C give 300.
        const auto value = quint16(quint8(m_message.at(m_at)) << 8 | quint8(m_message.at(m_at + 1)));
        m_at += 2;
        return value;
    }
    bool skip(qsizetype bytes)
    {
        if (bytes < 0 || m_at + bytes > m_message.size())
            return false;
        m_at += bytes;
        return true;
    }
    // Unlike skip, this checks nothing: past the end it gives fewer bytes than asked, so the
    // caller has to look at the size.
    QByteArray take(qsizetype bytes)
    {
        const QByteArray taken = m_message.mid(m_at, bytes);
        m_at += bytes;
        return taken;
    }
    // A name, its labels joined by dots, following compression pointers; none for one that is malformed,
    // longer than 255 bytes or whose pointers go round.
    std::optional<QByteArray> name()
    {
        QByteArray name;
        qsizetype at = m_at;
        std::optional<qsizetype> after;
        // Up to 32 pointers are followed; one more leaves the loop and fails the name, which is
        // what ends a cycle. On failure m_at stays where it was.
        for (int jumps = 0; jumps <= 32;) {
            if (at >= m_message.size())
                return std::nullopt;
            const auto length = quint8(m_message.at(at));
            if ((length & 0xC0) == 0xC0) {
                if (at + 1 >= m_message.size())
                    return std::nullopt;
                // Only the first pointer sets where reading goes on, since whatever follows the
                // jump lies elsewhere in the message.
                if (!after)
                    after = at + 2;
                // The low six bits and the next byte form an offset from the start of the message:
                // C0 0C leads to 12, just behind the header.
                at = qsizetype((length & 0x3F) << 8 | quint8(m_message.at(at + 1)));
                ++jumps;
                continue;
            }
            if (length & 0xC0)
                return std::nullopt;
            if (length == 0) {
                m_at = after.value_or(at + 1);
                return name;
            }
            if (at + 1 + length > m_message.size() || name.size() + length + 1 > 255)
                return std::nullopt;
            if (!name.isEmpty())
                name += '.';
            name += m_message.mid(at + 1, length);
            at += 1 + length;
        }
        return std::nullopt;
    }

private:
    const QByteArray &m_message;
    qsizetype m_at = 0;
};

} // namespace

QHostAddress groupAddress()
{
    return QHostAddress(QStringLiteral("224.0.0.251"));
}

QByteArray addressQuery(quint16 id, const QString &name)
{
    QByteArray query;
    appendNumber(query, id);
    appendNumber(query, 0); // a standard query
    appendNumber(query, 1); // one question
    appendNumber(query, 0);
    appendNumber(query, 0);
    appendNumber(query, 0);
    const QList<QByteArray> labels = name.toUtf8().split('.');
    for (const QByteArray &label : labels) {
        // An empty label would write a zero length and end the name early, and a length above 63
        // would run into the two bits that mark a pointer.
        if (label.isEmpty() || label.size() > 63)
            continue;
        query += char(label.size());
        query += label;
    }
    query += '\0';
    appendNumber(query, typeA);
    appendNumber(query, classIN | topBit);
    return query;
}

QList<QHostAddress> answeredAddresses(const QByteArray &message, quint16 id, const QString &name)
{
    QList<QHostAddress> addresses;
    Reader reader(message);
    const auto messageID = reader.number();
    const auto flags = reader.number();
    const auto questions = reader.number();
    const auto answers = reader.number();
    const auto authorities = reader.number();
    // A failed read does not move on, so once this sixth number is there the five before it are
    // too, and testing it alone covers them all.
    const auto additionals = reader.number();
    // An answer (the top flag), of a standard query, without an error.
    if (!additionals || *messageID != id || !(*flags & 0x8000) || (*flags & 0x7800) || (*flags & 0x000F))
        return addresses;
    // Names vary in length, so the questions must be walked to find the first record; the 4 bytes
    // are the type and class behind each name.
    for (int index = 0; index < *questions; ++index)
        if (!reader.name() || !reader.skip(4))
            return {};
    const QByteArray wanted = name.toUtf8().toLower();
    // The three sections share one record layout, so an address counts in whichever it stands.
    const int records = *answers + *authorities + *additionals;
    for (int index = 0; index < records; ++index) {
        const auto recordName = reader.name();
        const auto type = reader.number();
        const auto recordClass = reader.number();
        const bool ttl = reader.skip(4);
        const auto length = reader.number();
        // The fields are read in the order they are sent and checked together; one missing field
        // discards the addresses found so far as well.
        if (!recordName || !type || !recordClass || !ttl || !length)
            return {};
        // The top bit is masked off because responders may set it on a record: class 0x8001 still
        // counts as 1.
        const bool address = *type == typeA && (*recordClass & ~topBit) == classIN && *length == 4;
        if (address && recordName->toLower() == wanted) {
            const QByteArray bytes = reader.take(4);
            if (bytes.size() != 4)
                return {};
            // Each byte is widened before its shift, so that the first cannot reach an int's sign
            // bit. C0 A8 01 05 gives 192.168.1.5.
            addresses << QHostAddress(quint32(quint8(bytes.at(0))) << 24 | quint32(quint8(bytes.at(1))) << 16 |
                                      quint32(quint8(bytes.at(2))) << 8 | quint32(quint8(bytes.at(3))));
        } else if (!reader.skip(*length)) {
            return {};
        }
    }
    return addresses;
}

} // namespace hvmdns

HVLocalNameProbe::HVLocalNameProbe(QObject *parent) : QObject(parent), m_wait(new QTimer(this))
{
    m_wait->setSingleShot(true);
    connect(m_wait, &QTimer::timeout, this, [this] { finish(false); });
}

HVLocalNameProbe::~HVLocalNameProbe() = default;

void HVLocalNameProbe::setResponder(const QHostAddress &address, quint16 responderPort)
{
    m_responder = address;
    m_responderPort = responderPort;
}

void HVLocalNameProbe::probe(const QString &name, const QList<QHostAddress> &addresses, Done done)
{
    // Deleted at once, so that no datagram of a dropped probe reaches readAnswers; restarting the
    // timer below drops its timeout likewise.
    delete m_socket;
    m_socket = new QUdpSocket(this);
    m_name = name;
    m_addresses = addresses;
    m_done = std::move(done);
    // The upper bound is exclusive, which gives 1 to 65535. Replies carrying another id are
    // ignored.
    m_id = quint16(QRandomGenerator::global()->bounded(1, 0x10000));
    connect(m_socket, &QUdpSocket::readyRead, this, [this] { readAnswers(); });
    // A query that cannot go is heard unanswered in the next turn of the event loop, never before this returns.
    const bool sent = !m_addresses.isEmpty() && m_socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0) && [&] {
        // As far as any responder on the link, and to this machine's own.
        m_socket->setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(255));
        m_socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(1));
        return m_socket->writeDatagram(hvmdns::addressQuery(m_id, name), m_responder, m_responderPort) >= 0;
    }();
    m_wait->start(sent ? waitMilliseconds : 0);
}

void HVLocalNameProbe::readAnswers()
{
    // Every pending datagram is taken, as readyRead is not sent again while some are left unread.
    // One without a match leaves the wait running.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        for (const QHostAddress &address : hvmdns::answeredAddresses(datagram.data(), m_id, m_name))
            if (m_addresses.contains(address))
                return finish(true);
    }
}

void HVLocalNameProbe::finish(bool answered)
{
    m_wait->stop();
    if (m_socket) {
        // This may run inside the socket's own readyRead signal, so it must outlive the call.
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    // Emptied before the call, so that the callback is heard once and may itself start another
    // probe without its new callback being lost.
    if (const Done done = std::exchange(m_done, nullptr))
        done(answered);
}
