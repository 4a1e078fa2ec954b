/*
 * Takes two independent locks over D-Bus in the constructor and gives them back in the destructor.
 * The screen saver is held by a cookie number, system sleep by an open file descriptor. Either may
 * fail without affecting the other, and the member defaults of 0 and -1 then tell the destructor
 * that there is nothing to release.
 */
#include "SVSleepInhibition.h"

#include "platform/foundation/LogCategories.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <unistd.h>

namespace {

// A bus call that does not answer within a second is given up, so that the window never waits long. The
// calls are plain messages: a proxy object would first ask the service to describe itself, and wait for
// that answer without a limit of ours.
constexpr int callTimeout = 1000;

QDBusMessage screenSaverCall(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                                       QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                       QStringLiteral("org.freedesktop.ScreenSaver"), method);
    call.setArguments(arguments);
    return call;
}

QString applicationName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Slidovia") : name;
}

} // namespace

SVSleepInhibition::SVSleepInhibition(const QString &reason, bool keepDisplayAwake)
{
    if (keepDisplayAwake) {
        QDBusConnection session = QDBusConnection::sessionBus();
        if (!session.isConnected()) {
            platform::logGeneral().warning(QStringLiteral("No session bus: the screen saver is not held off"));
        } else {
            // Blocks the calling thread until the service answers or callTimeout runs out; the
            // cookie in the reply is needed later to undo the request.
            const QDBusReply<unsigned> cookie = session.call(
                screenSaverCall(QStringLiteral("Inhibit"), {applicationName(), reason}), QDBus::Block, callTimeout);
            if (cookie.isValid())
                m_screenSaverCookie = cookie.value();
            else
                platform::logGeneral().warning(QStringLiteral("The screen saver is not held off: ") +
                                               cookie.error().message());
        }
    }
    // Reached whether or not the screen saver could be held, since the sleep lock comes from
    // another service on another bus.
    QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected()) {
        platform::logGeneral().warning(QStringLiteral("No system bus: system sleep is not held off"));
        return;
    }
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    // The arguments are what to inhibit, who asks, why, and the mode; "block" holds sleep off
    // entirely, where "delay" would only postpone it.
    inhibit.setArguments({QStringLiteral("sleep:idle"), applicationName(), reason, QStringLiteral("block")});
    const QDBusReply<QDBusUnixFileDescriptor> lock = system.call(inhibit, QDBus::Block, callTimeout);
    // The reply object closes its own descriptor when it is destroyed, and login1 drops the lock
    // once every copy is closed. The duplicate keeps the lock beyond this constructor.
    if (lock.isValid() && lock.value().isValid())
        m_sleepLock = ::dup(lock.value().fileDescriptor());
    else
        platform::logGeneral().warning(QStringLiteral("System sleep is not held off: ") + lock.error().message());
}

SVSleepInhibition::~SVSleepInhibition()
{
    // Closing the descriptor is what releases the lock; no further call to login1 is needed. The
    // test includes 0 because that is a valid descriptor.
    if (m_sleepLock >= 0)
        ::close(m_sleepLock);
    if (m_screenSaverCookie != 0) {
        // Sent without waiting for an answer, so destruction does not block on the screen saver
        // service.
        QDBusConnection::sessionBus().send(screenSaverCall(QStringLiteral("UnInhibit"), {m_screenSaverCookie}));
    }
}
