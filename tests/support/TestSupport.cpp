#include "TestSupport.h"

#include "platform/foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <vector>

namespace testsupport {

bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    }
    return true;
}

void drainMainQueue()
{
    for (int i = 0; i < 3; ++i) {
        // Work another thread queued on the main queue a moment ago may not have its event posted yet,
        // which left it for a later drain; it runs here all the same.
        platform::DispatchQueue::main().runPending();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // As the program's event loop does once the event that asked for them is over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString temporaryFolder()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    folders.push_back(std::make_unique<QTemporaryDir>());
    return folders.back()->path();
}

QString testDataPath(const QString &relative)
{
    const QString folder = QStringLiteral(SLIDOVIA_TEST_DATA);
    return relative.isEmpty() ? folder : folder + u'/' + relative;
}

} // namespace testsupport
