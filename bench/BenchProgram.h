#pragma once

// What the benchmarks that start the real program on a desktop of the journeys' driver share: the turns of
// their own main thread while they make the show the program opens, the home of a returning user, and the wait
// for the program to come to rest.

#include "JourneyDriver.h"

#include "SVAuthoringDocument.h"
#include "document/SVDocumentConstants.h"
#include "import/SVMediaImporter.h"

#include "platform/foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>

namespace benchshows {

// A few turns of the benchmark's main thread: its queue, the posted events and the events waiting.
inline void runTurns()
{
    for (int round = 0; round < 5; ++round) {
        platform::DispatchQueue::main().runPending();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Turns until `done` or five minutes have passed; answers `done`.
inline bool runTurnsUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 300000)
        runTurns();
    return done();
}

// The files imported into the document as the program's Insert imports them; answers when the import ended.
inline void importFiles(const std::shared_ptr<SVAuthoringDocument> &document, const QList<QUrl> &files)
{
    bool imported = false;
    const auto importer = SVMediaImporter::make(document);
    importer->importFiles(files).then([&](const auto &) { imported = true; },
                                      [&](std::exception_ptr) { imported = true; });
    runTurnsUntil([&] { return imported; });
}

// Saves the document as the package at `path` and closes it; answers whether it was saved.
inline bool saveAndClose(const std::shared_ptr<SVAuthoringDocument> &document, const QString &path)
{
    runTurns();
    bool saved = false;
    document->save(QUrl::fromLocalFile(path), SVDocumentFileUTI, SVMacDocument::SaveOperation::saveAs,
                   [&](const SVMacDocument::SaveResult &) { saved = true; });
    runTurnsUntil([&] { return saved; });
    document->prepareForClosing();
    document->documentWillClose();
    runTurns();
    return saved;
}

struct Rest {
    // The program's processor seconds until it rested, or until the wait ended without.
    double busySeconds = 0.0;
    bool rested = false;
};

// Waits until the program has taken under 3 % of a core over two seconds, or five minutes have passed; none
// when the program ended meanwhile. The share is judged over the whole two seconds: the kernel counts a
// process's time in ticks of 10 ms, so that a quarter second holding one tick reads as 4 %, and a program
// whose silent sound output wakes now and then would never be seen at rest a quarter second at a time.
inline std::optional<Rest> waitForRest(journey::Program &program)
{
    using namespace std::chrono_literals;
    constexpr auto step = 250ms;
    constexpr std::size_t steps = 8;
    const double seconds = std::chrono::duration<double>(step).count();
    Rest rest;
    std::deque<double> recent;
    QElapsedTimer timer;
    timer.start();
    while (!rest.rested && timer.elapsed() < 300000) {
        const std::optional<double> share = program.processorShare(step);
        if (!share)
            return std::nullopt;
        rest.busySeconds += *share * seconds;
        recent.push_back(*share);
        if (recent.size() > steps)
            recent.pop_front();
        rest.rested = recent.size() == steps && std::accumulate(recent.begin(), recent.end(), 0.0) < 0.03 * steps;
    }
    return rest;
}

} // namespace benchshows
