#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace hvwebsocket {

inline constexpr int opContinuation = 0x0;
inline constexpr int opText = 0x1;
inline constexpr int opBinary = 0x2;
inline constexpr int opClose = 0x8;
inline constexpr int opPing = 0x9;
inline constexpr int opPong = 0xA;

inline constexpr quint16 closeNormal = 1000;
inline constexpr quint16 closeGoingAway = 1001;
inline constexpr quint16 closeProtocolError = 1002;
inline constexpr quint16 closeInvalidPayload = 1007;
inline constexpr quint16 closePolicyViolation = 1008;
inline constexpr quint16 closeTooBig = 1009;

// Whether a close frame may carry the code: 1000 to 1003, 1007 to 1011 and 3000 to 4999.
bool isValidCloseCode(quint16 code);
// The code with which to answer a client's close frame of that payload: its own code when the code is one a
// close frame may carry and the reason is UTF-8, 1000 when it has none, else 1002.
quint16 answerToClose(const QByteArray &payload);

// A frame as the server sends it: final, unmasked.
QByteArray serverFrame(int opcode, const QByteArray &payload);

// What the frames read in one go come to.
struct ReadResult {
    // The whole text messages, in order.
    QStringList messages;
    // The payloads of the pings, each to be answered with a pong.
    QList<QByteArray> pings;
    // Set when a close frame came (its code) or a frame went against the protocol (the code the protocol gives
    // for it): the WebSocket is to be closed with it, and nothing after it is read.
    std::optional<quint16> closeCode;
};

// Reads the frames a client sends on one WebSocket, however their bytes are split: masked frames only, text
// messages of at most `maxMessageBytes` (fragments together), other messages than text dropped.
class FrameReader {
public:
    explicit FrameReader(qsizetype maxMessageBytes) : m_maxMessageBytes(maxMessageBytes) {}

    // Reads every whole frame of what has come so far; the rest of a frame waits for its bytes.
    ReadResult read(const QByteArray &bytes);
    // The bytes held for a frame that has not all come.
    qsizetype pendingBytes() const { return m_buffer.size(); }
    bool isClosed() const { return m_closed; }

private:
    qsizetype m_maxMessageBytes;
    QByteArray m_buffer;
    QByteArray m_message;
    bool m_inMessage = false;
    bool m_messageIsText = false;
    bool m_closed = false;
};

} // namespace hvwebsocket
