#include "PlaybackFixtures.h"
#include "RemoteFixtures.h"

#include "playback/SVMacPlaybackStageViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "engine/SVPlaybackEngine.h"
#include "engine/SVTime.h"

#include <QRandomGenerator>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <malloc.h>

namespace {

using playbackfixtures::WindowShow;
using remotefixtures::PageSocket;
using remotefixtures::RunningServer;
using remotefixtures::server;

// Bytes of the heap in use now.
size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// A hostile request of one of the kinds the server must survive, chosen by the number.
QByteArray malformedRequest(int number, QRandomGenerator &random, const QByteArray &pairedUpgrade)
{
    switch (number % 10) {
    case 0: { // random bytes
        QByteArray bytes(int(random.bounded(1, 600)), '\0');
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        return bytes;
    }
    case 1: // a head cut off, then the connection ends
        return "GET /status HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Cut: ";
    case 2: // a head over 8 KB
        return "GET /status HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: " + QByteArray(9000, 'a') + "\r\n\r\n";
    case 3: // a target over 2 KB
        return "GET /" + QByteArray(3000, 'b') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    case 4: // unknown methods
        return (number % 20 == 4 ? "BREW" : "DELETE") + QByteArray(" /status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    case 5: // bad escapes
        return "GET /%zz%2%/script.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    case 6: // paths out of the assets
        return "GET /../../etc/passwd HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    case 7: { // endless header lines
        QByteArray head = "GET /status HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        while (head.size() < 12000)
            head += "X-" + QByteArray::number(head.size()) + ": v\r\n";
        return head;
    }
    case 8: // a body where none is taken
        return "GET /status HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\nhello";
    default: {                           // a WebSocket that sends a broken frame after its handshake
        QByteArray frame("\x81\xff", 2); // a masked text frame claiming a 64-bit length
        frame += QByteArray(8, '\x7f');
        return pairedUpgrade + "@@" + frame;
    }
    }
}

TEST(RemoteLoad, HostileRequestsAndManyClientsLeaveTheShowPlayingAndEveryClientServed)
{
    RunningServer running;
    ASSERT_TRUE(server().isRunning());
    WindowShow show(3);
    // Long slides: the show stands on its first slide through the hostile part, then the pages move it on.
    for (const auto &slide : show.document->slideObjects())
        slide->setDuration(3600.0);
    server().setCurrentDocument(show.document);
    show.playback().preparePreviewPlayback();
    const auto stage = show.document->windowController()->playbackStageViewController();
    ASSERT_TRUE(stage);
    const auto engine = stage->playbackEngine();
    SVTime now{0, 60};
    const auto step = [&] {
        now = now + SVTime(1, 60);
        engine->setCurrentSystemTime(now);
        engine->render();
    };
    ASSERT_TRUE(testsupport::spinUntil([&] {
        step();
        return engine->currentValues().state == SVEngineState::playing;
    }));

    const QByteArray origin = "http://127.0.0.1:" + QByteArray::number(running.port());
    const QByteArray pairedUpgrade = "GET /websocket?key=" + server().pairingKey().toLatin1() +
                                     " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(running.port()) +
                                     "\r\nOrigin: " + origin +
                                     "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
    QRandomGenerator random(44);
    size_t heapAfterWarmUp = 0;
    // 10^4 hostile requests, 100 connections at a time; every connection ends (answered or closed).
    for (int batchStart = 0; batchStart < 10000; batchStart += 100) {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int number = batchStart; number < batchStart + 100; ++number) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, quint16(running.port()));
            const QByteArray request = malformedRequest(number, random, pairedUpgrade);
            QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(), [raw = socket.get(), request, number] {
                raw->write(request);
                // Random bytes and a cut head may read as a request still coming: the client ends them.
                if (number % 10 <= 1)
                    raw->disconnectFromHost();
            });
            sockets.push_back(std::move(socket));
        }
        ASSERT_TRUE(testsupport::spinUntil(
            [&] {
                step();
                if (engine->currentValues().currentSlideIndex != 0 ||
                    engine->currentValues().state != SVEngineState::playing)
                    return true;
                for (const auto &socket : sockets) {
                    socket->readAll();
                    if (socket->state() != QAbstractSocket::UnconnectedState)
                        return false;
                }
                return true;
            },
            std::chrono::seconds(60)))
            << "a connection of the batch from " << batchStart << " stayed open";
        ASSERT_EQ(engine->currentValues().state, SVEngineState::playing) << "the show plays on";
        if (batchStart == 0)
            heapAfterWarmUp = heapInUse();
    }
    ASSERT_EQ(running.get("/status", false).body, "Server is running");

    // 300 pages and 100 plain clients at once.
    std::vector<std::unique_ptr<PageSocket>> pages;
    for (int index = 0; index < 300; ++index) {
        pages.push_back(std::make_unique<PageSocket>(running.port()));
        ASSERT_TRUE(pages.back()->connected()) << index;
    }
    ASSERT_TRUE(testsupport::spinUntil([] { return server().sockets().size() >= 300; }));
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    QList<QByteArray> answers(100);
    for (int index = 0; index < 100; ++index) {
        auto client = std::make_unique<QTcpSocket>();
        // Many clients are many devices: ten to each loopback address.
        client->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(10 + index / 10)));
        client->connectToHost(QHostAddress::LocalHost, quint16(running.port()));
        QObject::connect(client.get(), &QTcpSocket::connected, client.get(), [raw = client.get(), index] {
            raw->write(rawhttp::get(index % 2 ? "/status" : "/script.js"));
        });
        QObject::connect(client.get(), &QTcpSocket::readyRead, client.get(),
                         [raw = client.get(), &answers, index] { answers[index] += raw->readAll(); });
        clients.push_back(std::move(client));
    }
    // Commands go out while the clients are served and the show plays on to its last slide.
    for (int number = 0; number < 50; ++number) {
        server().send(QStringLiteral("sequence"), QString(), QString::number(number));
        step();
    }
    server().handleSucc();
    ASSERT_TRUE(testsupport::spinUntil([&] {
        step();
        return engine->currentValues().currentSlideIndex == 1;
    }));
    server().handleSucc();
    ASSERT_TRUE(testsupport::spinUntil([&] {
        step();
        return engine->currentValues().currentSlideIndex == 2;
    }));
    for (int number = 50; number < 100; ++number)
        server().send(QStringLiteral("sequence"), QString(), QString::number(number));
    server().send(QStringLiteral("final"), QString());

    // The show's own progress reports may follow the closing command: it is looked for, not taken as the last.
    const auto heardEnd = [](const PageSocket &page) {
        return std::any_of(page.heard.rbegin(), page.heard.rend(),
                           [](const auto &command) { return command.command == u"final"; });
    };
    int openClients = 0;
    int waitingPages = 0;
    const bool served = testsupport::spinUntil(
        [&] {
            openClients = int(std::count_if(clients.begin(), clients.end(), [](const auto &client) {
                return client->state() != QAbstractSocket::UnconnectedState;
            }));
            waitingPages =
                int(std::count_if(pages.begin(), pages.end(), [&](const auto &page) { return !heardEnd(*page); }));
            return openClients == 0 && waitingPages == 0;
        },
        std::chrono::seconds(120));
    ASSERT_TRUE(served) << openClients << " plain clients still open, " << waitingPages << " pages still waiting";
    for (int index = 0; index < 100; ++index)
        EXPECT_EQ(rawhttp::parse(answers[index]).status, 200) << index;
    for (size_t index = 0; index < pages.size(); ++index) {
        QStringList sequence;
        for (const auto &command : pages[index]->heard)
            if (command.command == u"sequence")
                sequence << command.value;
        ASSERT_EQ(sequence.size(), 100) << index;
        for (int number = 0; number < 100; ++number)
            ASSERT_EQ(sequence[number], QString::number(number)) << "page " << index << " out of order";
    }
    EXPECT_EQ(engine->currentValues().currentSlideIndex, 2);
    EXPECT_NE(engine->currentValues().state, SVEngineState::stopped);

    pages.clear();
    clients.clear();
    ASSERT_TRUE(testsupport::spinUntil([] { return server().sockets().isEmpty(); }, std::chrono::seconds(60)))
        << server().sockets().size() << " WebSockets still counted";
    testsupport::drainMainQueue();
    // The clients going away leave the show where the pages moved it; only the end of this test stops it.
    for (int frame = 0; frame < 30; ++frame)
        step();
    EXPECT_EQ(engine->currentValues().currentSlideIndex, 2);
    EXPECT_EQ(engine->currentValues().state, SVEngineState::playing);
    const size_t heapAtEnd = heapInUse();
    EXPECT_LE(double(heapAtEnd), double(heapAfterWarmUp) * 1.1)
        << "heap " << heapAfterWarmUp << " after the first batch, " << heapAtEnd << " at the end";
    show.document->stopRunningPlayback();
}

} // namespace
