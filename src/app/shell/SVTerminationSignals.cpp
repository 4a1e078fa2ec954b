#include "SVTerminationSignals.h"

#include "platform/foundation/LogCategories.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t wakeDescriptor = -1;

void wakeEventLoop(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    if (::write(wakeDescriptor, &byte, 1) < 0) {
    }
    errno = saved;
}

} // namespace

void SVTerminationSignals::install(std::function<void()> ending)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        platform::logGeneral().error(QStringLiteral("SVTerminationSignals    no pipe for the signals: ") +
                                     QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    auto *notifier = new QSocketNotifier(pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, readEnd = pipe[0], ending = std::move(ending)] {
                         char bytes[64];
                         while (::read(readEnd, bytes, sizeof bytes) > 0) {
                         }
                         // A second signal while the first is handled changes nothing.
                         notifier->setEnabled(false);
                         platform::logGeneral().warning(
                             QStringLiteral("SVTerminationSignals    told to end: keeping the changes and quitting"));
                         if (ending)
                             ending();
                         // Not quit(), which first asks the windows to close, and the edited ones would ask.
                         QCoreApplication::exit(0);
                     });
    wakeDescriptor = pipe[1];
    struct sigaction action {};
    action.sa_handler = wakeEventLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
