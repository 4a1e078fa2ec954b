// The frames a phone sends on its WebSocket, read by the server's frame reader: the first byte says in what
// pieces the rest comes (1 to 64 bytes at a time), and what the pieces come to must be what the whole comes
// to at once. A reader that never ends is caught by the time limit of the run.
#include "FuzzSupport.h"

#include "webserver/HVWebServer.h"
#include "webserver/HVWebSocketFrames.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "websocket frames: %s\n", what);
    std::abort();
}

hvwebsocket::ReadResult readAll(const QByteArray &bytes, qsizetype piece)
{
    hvwebsocket::FrameReader reader(HVWebServer::maxWebSocketMessageBytes);
    hvwebsocket::ReadResult all;
    qsizetype fed = 0;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const QByteArray bytesOfPiece = bytes.mid(at, piece);
        fed += bytesOfPiece.size();
        const bool closedBefore = reader.isClosed();
        const hvwebsocket::ReadResult read = reader.read(bytesOfPiece);
        if (closedBefore && (read.closeCode || !read.messages.isEmpty() || !read.pings.isEmpty()))
            fail("frames read after the close");
        if (read.closeCode && !reader.isClosed())
            fail("a close code without the reader closed");
        if (reader.pendingBytes() > fed || (reader.isClosed() && reader.pendingBytes() != 0))
            fail("more bytes held than have come");
        for (const QString &message : read.messages)
            if (message.toUtf8().size() > HVWebServer::maxWebSocketMessageBytes)
                fail("a message past the limit");
        for (const QByteArray &ping : read.pings)
            if (ping.size() > 125)
                fail("a ping past the size of a control frame");
        all.messages += read.messages;
        all.pings += read.pings;
        if (read.closeCode)
            all.closeCode = read.closeCode;
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] % 64;
    const QByteArray bytes = fuzzsupport::bytes(data + 1, size - 1);
    const hvwebsocket::ReadResult whole = readAll(bytes, qMax<qsizetype>(bytes.size(), 1));
    const hvwebsocket::ReadResult pieces = readAll(bytes, piece);
    if (whole.messages != pieces.messages || whole.pings != pieces.pings || whole.closeCode != pieces.closeCode)
        fail("frames read otherwise in pieces than at once");
    return 0;
}
