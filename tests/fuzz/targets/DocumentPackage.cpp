// Opening a whole slideshow package whose "Slideshow.plist" is the input: a fresh package folder every
// time, the document opened as the program opens one, its queued work finished, its stored form written
// again, then closed.
#include "FuzzSupport.h"

#include "document/SVDocumentConstants.h"
#include "document/SVDocumentError.h"
#include "document/SVMacDocument.h"

#include "platform/coding/CodingError.h"
#include "platform/foundation/DebounceScheduler.h"
#include "platform/foundation/SharedQueues.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Drains the main thread's events and the shared queues by turns. One pass may not be enough,
// since an event can queue work and that work can post an event back; three rounds cover short
// chains, not endless ones.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        platform::SharedQueues::serial().sync([] {});
        platform::SharedQueues::concurrent().sync([] {});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    platform::DebounceScheduler::shared().setManualClock(true);
    const QString package = fuzzsupport::temporaryFolder() + QStringLiteral("/Input.svs");
    // The path is the same for every input, so files left by the previous one would otherwise mix
    // into this package.
    QDir(package).removeRecursively();
    const QUrl url = QUrl::fromLocalFile(package);
    SVDocument::createFolderStructureForPackage(url);
    fuzzsupport::inputFile(data, size, QStringLiteral("Input.svs/Slideshow.plist"));
    std::shared_ptr<SVMacDocument> document;
    try {
        document = SVMacDocument::open(url, SVDocumentFileUTI);
    } catch (const SVDocumentException &) {
        // A refused input is an ordinary result, but work it queued must not run on into the next
        // input.
        settle();
        return 0;
    }
    if (!fuzzsupport::runEventsUntil([&] { return document->hasOpened(); }))
        qFatal("the document never finished opening");
    settle();
    // Unlike the wait for opening, running out of time here is not fatal.
    fuzzsupport::runEventsUntil([&] { return document->fileIOGroup().isEmpty(); });
    try {
        // The result is dropped: only a CodingError counts.
        document->encodeToPropertyListData();
    } catch (const platform::CodingError &error) {
        qFatal("an opened document cannot be stored again: %s (at %s)", qPrintable(error.message()),
               qPrintable(error.codingPath().join(u'/')));
    }
    document->prepareForClosing();
    document->documentWillClose();
    // Releases this function's reference first, so that events posted by the release are handled
    // below.
    document.reset();
    settle();
    return 0;
}
