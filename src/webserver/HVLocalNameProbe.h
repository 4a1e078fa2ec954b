#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QTimer;
class QUdpSocket;

namespace hvmdns {

inline constexpr quint16 port = 5353;
// The multicast DNS group of IPv4, 224.0.0.251.
QHostAddress groupAddress();

// A one-shot query for the IPv4 address of the name (RFC 6762, 5.1): sent from a port of its own, it asks the
// responders for an answer straight back to that port.
QByteArray addressQuery(quint16 id, const QString &name);
// The IPv4 addresses that the message, as an answer to the query of that id, gives for the name (names
// compared without regard to case); none for a message that is no such answer or is cut short.
QList<QHostAddress> answeredAddresses(const QByteArray &message, quint16 id, const QString &name);

} // namespace hvmdns

// Finds out whether a multicast DNS responder answers for a name (this machine's "host.local") with one of the
// given addresses, so that a phone on the network can open it by that name: one query, and the answers that
// come within the wait.
class HVLocalNameProbe : public QObject {
public:
    using Done = std::function<void(bool answered)>;
    static constexpr int waitMilliseconds = 1000;

    explicit HVLocalNameProbe(QObject *parent = nullptr);
    ~HVLocalNameProbe() override;

    // Where the queries go: the multicast DNS group unless a responder of a test's own is named.
    void setResponder(const QHostAddress &address, quint16 responderPort);
    // Sends the query; `done` hears once, on this object's thread, whether an answer named one of the
    // addresses. A probe still under way is dropped unheard.
    void probe(const QString &name, const QList<QHostAddress> &addresses, Done done);

private:
    void readAnswers();
    void finish(bool answered);

    QHostAddress m_responder = hvmdns::groupAddress();
    quint16 m_responderPort = hvmdns::port;
    QUdpSocket *m_socket = nullptr;
    QTimer *m_wait = nullptr;
    QString m_name;
    QList<QHostAddress> m_addresses;
    quint16 m_id = 0;
    Done m_done;
};
