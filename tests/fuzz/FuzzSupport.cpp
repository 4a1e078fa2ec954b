#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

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

QString inputFile(const uint8_t *data, size_t size, const QString &name)
{
    const QString path = temporaryFolder() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the fuzz input to %s", qPrintable(path));
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    return path;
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

} // namespace fuzzsupport
