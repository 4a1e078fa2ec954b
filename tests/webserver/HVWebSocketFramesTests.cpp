#include "webserver/HVWebSocketFrames.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace hv_web_socket_frames_tests {

namespace {

constexpr qsizetype maxMessage = 4 * 1024;

// The head of a masked client frame that claims `length` payload bytes, in the shortest form that holds it.
QByteArray frameHead(quint8 first, quint64 length)
{
    QByteArray head(1, char(first));
    const int extended = length < 126 ? 0 : length <= 0xFFFF ? 2 : 8;
    head += char(0x80 | (extended == 0 ? int(length) : extended == 2 ? 126 : 127));
    for (int byte = extended - 1; byte >= 0; --byte)
        head += char((length >> (8 * byte)) & 0xFF);
    return head + QByteArray("\x12\x34\x56\x78", 4);
}

QByteArray clientFrame(quint8 first, const QByteArray &payload)
{
    QByteArray frame = frameHead(first, quint64(payload.size()));
    const QByteArray mask = frame.right(4);
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame += char(payload.at(i) ^ mask.at(i % 4));
    return frame;
}

// All that the reader makes of the bytes, fed in pieces of `piece` bytes (all at once with 0).
hvwebsocket::ReadResult readInPieces(const QByteArray &bytes, qsizetype piece)
{
    hvwebsocket::FrameReader reader(maxMessage);
    hvwebsocket::ReadResult all;
    for (qsizetype at = 0; at < bytes.size() || at == 0; at += piece ? piece : bytes.size()) {
        const auto read = reader.read(bytes.mid(at, piece ? piece : bytes.size()));
        all.messages += read.messages;
        all.pings += read.pings;
        if (read.closeCode) {
            EXPECT_FALSE(all.closeCode);
            all.closeCode = read.closeCode;
        }
        if (bytes.isEmpty())
            break;
    }
    return all;
}

TEST(WebSocketFrames, AreReadAlikeHoweverTheirBytesComeAndLengthsPastTheLimitAreTooBig)
{
    const QByteArray fourKilobytes(maxMessage, 'a');
    const struct {
        const char *what;
        QByteArray bytes;
        QStringList messages;
        QList<QByteArray> pings;
        std::optional<quint16> closeCode;
    } cases[] = {
        {"a text", clientFrame(0x81, "hello"), {"hello"}, {}, {}},
        {"fragments with a ping between",
         clientFrame(0x01, "hel") + clientFrame(0x89, "p") + clientFrame(0x80, "lo"),
         {"hello"},
         {"p"},
         {}},
        {"a text of the limit", clientFrame(0x81, fourKilobytes), {QString::fromLatin1(fourKilobytes)}, {}, {}},
        {"fragments one byte past the limit",
         clientFrame(0x01, fourKilobytes.left(2048)) + clientFrame(0x80, fourKilobytes.left(2049)),
         {},
         {},
         1009},
        {"a 64-bit length with its top bit set", frameHead(0x81, quint64(1) << 63), {}, {}, 1009},
        {"a continuation whose length wraps the sum around to 0",
         clientFrame(0x01, QByteArray(25, 'a')) + frameHead(0x00, ~quint64(0) - 25 + 1),
         {},
         {},
         1009},
        {"a continuation whose length wraps the sum to within the limit",
         clientFrame(0x01, QByteArray(25, 'a')) + frameHead(0x00, ~quint64(0) - 20 + 1) + QByteArray(64, 'x'),
         {},
         {},
         1009},
        {"a binary message", clientFrame(0x82, "\x01\x02"), {}, {}, {}},
        {"a close with its code",
         clientFrame(0x81, "one") + clientFrame(0x88, "\x03\xe9") + clientFrame(0x81, "two"),
         {"one"},
         {},
         1001},
        {"a close of one byte", clientFrame(0x88, "x"), {}, {}, 1002},
        {"an unmasked text", QByteArray("\x81\x02hi", 4), {}, {}, 1002},
        {"text that is no UTF-8", clientFrame(0x81, "\xc3"), {}, {}, 1007},
        {"text led by a byte-order mark",
         clientFrame(0x81, "\xef\xbb\xbf"
                           "a"),
         {QStringLiteral("\uFEFFa")},
         {},
         {}},
        {"a byte-order mark across fragments",
         clientFrame(0x01, "\xef\xbb") + clientFrame(0x80, "\xbf"
                                                           "a"),
         {QStringLiteral("\uFEFFa")},
         {},
         {}},
        {"a close with a code that stands for no close frame", clientFrame(0x88, "\x03\xed"), {}, {}, 1002},
        {"a close whose reason is no UTF-8", clientFrame(0x88, "\x03\xe8\xc3"), {}, {}, 1002},
        {"a close without a code", clientFrame(0x88, ""), {}, {}, 1000},
    };
    for (const auto &c : cases) {
        for (const qsizetype piece : {0, 1, 5}) {
            const auto read = readInPieces(c.bytes, piece);
            EXPECT_EQ(read.messages, c.messages) << c.what << ", in pieces of " << piece;
            EXPECT_EQ(read.pings, c.pings) << c.what << ", in pieces of " << piece;
            EXPECT_EQ(read.closeCode, c.closeCode) << c.what << ", in pieces of " << piece;
        }
    }
}

} // namespace

} // namespace hv_web_socket_frames_tests
