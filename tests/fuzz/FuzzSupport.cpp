/*
 * Lends fuzz targets one offscreen application, scratch files and a worker thread, all made on
 * first use and kept in function statics. The worker makes the application before it starts,
 * because its shutdown hangs on the application's end. Failures to create files mostly end the
 * process through qFatal, so a target doesn't go on without its input.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace fuzzsupport {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    av_log_set_level(AV_LOG_QUIET);
    // The application keeps a reference to argc and the argv pointer, so these have to live as
    // long as it does, hence static.
    static int argc = 1;
    static char name[] = "slidovia-fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("SlidoviaFuzz"));
    QCoreApplication::setApplicationName(QStringLiteral("SlidoviaFuzz"));
}

QString temporaryFolder()
{
    static const std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    return folder->path();
}

QString fixedFile(const QString &name, const QByteArray &contents, qint64 modified)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/slidovia-fuzz");
    const QString path = folder + u'/' + name;
    const QDateTime time = QDateTime::fromSecsSinceEpoch(modified);
    const QFileInfo info(path);
    // Time and size stand in for the contents: other bytes of equal length under the same time
    // would be taken as the same file.
    if (info.lastModified() == time && info.size() == contents.size())
        return path;
    // Written by a rename, since several fuzzing processes may make it at once.
    QDir().mkpath(folder);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(contents) != contents.size() || !out.commit())
        qFatal("cannot write %s", qPrintable(path));
    // The time is set only after the commit, since writing gives the file the current time and the
    // next call would then make it again.
    QFile written(path);
    if (!written.open(QIODevice::ReadWrite) || !written.setFileTime(time, QFileDevice::FileModificationTime))
        qFatal("cannot set the modification time of %s", qPrintable(path));
    return path;
}

QString inputFile(const uint8_t *data, size_t size, const QString &name)
{
    const QString path = temporaryFolder() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the fuzz input to %s", qPrintable(path));
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    return path;
}

void placeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void runOnWorker(const std::function<void()> &work)
{
    // The worker's thread and an object living there, through which calls run on it.
    struct Worker {
        QThread thread;
        QObject context;
    };
    // Made once. The post routine runs when the application is destroyed and deletes `context`
    // only after its thread has ended.
    static Worker *worker = [] {
        ensureApplication();
        auto *made = new Worker;
        made->context.moveToThread(&made->thread);
        made->thread.start();
        qAddPostRoutine([] {
            worker->thread.quit();
            worker->thread.wait();
            delete worker;
        });
        return made;
    }();
    // Blocks until `work` returns, so `work` may refer to the caller's locals. Called from the
    // worker thread itself it would deadlock.
    QMetaObject::invokeMethod(&worker->context, work, Qt::BlockingQueuedConnection);
}

bool runEventsUntil(const std::function<bool()> &done)
{
    // Work the document hands to other threads posts back to the main thread; a generous deadline only
    // guards against a hang being taken for a pass, and a hang is what the fuzzer reports then.
    QDeadlineTimer deadline(std::chrono::seconds(30));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::yieldCurrentThread();
    }
    return true;
}

void boundEachAllocation(int *argc, char ***argv, int megabytes)
{
    // Static, since *argv points into these after the return.
    static std::vector<char *> arguments;
    static QByteArray limit;
    limit = "-malloc_limit_mb=" + QByteArray::number(megabytes);
    arguments.assign(*argv, *argv + *argc);
    // Behind the program's name: {prog, a} becomes {prog, limit, a, nullptr} with *argc 3, the
    // closing null left out of the count.
    arguments.insert(arguments.begin() + (arguments.empty() ? 0 : 1), limit.data());
    arguments.push_back(nullptr);
    *argc = int(arguments.size()) - 1;
    *argv = arguments.data();
}

} // namespace fuzzsupport
