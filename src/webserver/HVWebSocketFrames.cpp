/*
 * Turns the bytes a WebSocket client sends into text messages, ping payloads and at most one close
 * code per call, and wraps outgoing payloads in frames. The reader keeps an unfinished frame and
 * the fragments of an unfinished message between calls, so one connection's bytes must reach one
 * reader in the order they arrived. Once it has given a close code it drops both and ignores later
 * bytes.
 */
#include "HVWebSocketFrames.h"

#include "HVUtf8.h"

#include <utility>

namespace hvwebsocket {

QByteArray serverFrame(int opcode, const QByteArray &payload)
{
    QByteArray frame;
    frame += char(0x80 | opcode);
    const auto length = quint64(payload.size());
    // Up to 125 the byte is the length itself; 126 and 127 announce a length of 2 or 8 bytes,
    // highest byte first. A payload of 300 bytes gives 126, 1, 44.
    if (length < 126) {
        frame += char(length);
    } else if (length <= 0xFFFF) {
        frame += char(126);
        for (int shift = 8; shift >= 0; shift -= 8)
            frame += char((length >> shift) & 0xFF);
    } else {
        frame += char(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += char((length >> shift) & 0xFF);
    }
    return frame + payload;
}

bool isValidCloseCode(quint16 code)
{
    // 1004 is reserved, and 1005, 1006 and 1015 stand for what never goes over the wire; 1012 and up to 2999
    // are the protocol's to give out, and 5000 and up are no codes.
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1011) || (code >= 3000 && code <= 4999);
}

quint16 answerToClose(const QByteArray &payload)
{
    if (payload.isEmpty())
        return closeNormal;
    if (payload.size() == 1)
        return closeProtocolError;
    // Highest byte first: 3 and 232 give 3 * 256 + 232 = 1000.
    const auto code = quint16(quint8(payload.at(0)) << 8 | quint8(payload.at(1)));
    if (!isValidCloseCode(code) || !hvutf8::isValid(QByteArrayView(payload).sliced(2)))
        return closeProtocolError;
    return code;
}

ReadResult FrameReader::read(const QByteArray &bytes)
{
    ReadResult result;
    if (m_closed)
        return result;
    // Messages and pings read earlier in the same call stay in the result beside the code.
    const auto close = [&](quint16 code) {
        m_closed = true;
        m_buffer.clear();
        m_message.clear();
        result.closeCode = code;
        return result;
    };
    m_buffer += bytes;
    while (m_buffer.size() >= 2) {
        const auto first = quint8(m_buffer.at(0));
        const auto second = quint8(m_buffer.at(1));
        const bool fin = first & 0x80;
        const int opcode = first & 0x0F;
        const bool control = opcode & 0x08;
        quint64 length = second & 0x7F;
        qsizetype headerSize = 2;
        const bool knownOpcode = opcode <= opBinary || (opcode >= opClose && opcode <= opPong);
        // A client's frames are masked, always; nothing here uses the reserved bits.
        if ((first & 0x70) || !(second & 0x80) || !knownOpcode || (control && (!fin || length > 125)))
            return close(closeProtocolError);
        const int extended = length == 126 ? 2 : length == 127 ? 8 : 0;
        if (extended) {
            if (m_buffer.size() < 2 + extended)
                return result;
            length = 0;
            for (int i = 0; i < extended; ++i)
                length = (length << 8) | quint8(m_buffer.at(2 + i));
            headerSize += extended;
        }
        // The length alone first: a sum with a length of up to 64 bits could wrap around and pass.
        const auto limit = quint64(m_maxMessageBytes);
        // The header alone decides, so an oversized frame is refused without waiting for its
        // payload. Control frames add nothing to m_message and are already held to 125 bytes.
        if (!control && (length > limit || quint64(m_message.size()) + length > limit))
            return close(closeTooBig);
        const qsizetype frameSize = headerSize + 4 + qsizetype(length);
        // Nothing has been taken from the buffer yet, so the next call reads this header again
        // from its first byte.
        if (m_buffer.size() < frameSize)
            return result;
        const QByteArray mask = m_buffer.mid(headerSize, 4);
        QByteArray payload = m_buffer.mid(headerSize + 4, qsizetype(length));
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(payload.at(i) ^ mask.at(i % 4));
        // Removed before the switch, because several cases go straight on to the next frame.
        m_buffer.remove(0, frameSize);
        switch (opcode) {
        case opContinuation:
            if (!m_inMessage)
                return close(closeProtocolError);
            m_message += payload;
            break;
        case opText:
        case opBinary:
            if (m_inMessage)
                return close(closeProtocolError);
            m_inMessage = true;
            m_messageIsText = opcode == opText;
            m_message = payload;
            break;
        case opClose:
            return close(answerToClose(payload));
        case opPing:
            result.pings.append(payload);
            // Skips the end-of-message steps below: a ping is final itself, but may come between
            // two fragments and must leave the message being gathered as it is.
            continue;
        default:
            continue;
        }
        if (!fin)
            continue;
        m_inMessage = false;
        // Leaves m_message empty, so that the size check of the next message starts from 0.
        const QByteArray message = std::exchange(m_message, QByteArray());
        // Other messages than text have no meaning here.
        if (!m_messageIsText)
            continue;
        // Checked on the joined message, since a character of several bytes may be split between
        // two fragments.
        if (!hvutf8::isValid(message))
            return close(closeInvalidPayload);
        result.messages.append(hvutf8::decoded(message));
    }
    return result;
}

} // namespace hvwebsocket
