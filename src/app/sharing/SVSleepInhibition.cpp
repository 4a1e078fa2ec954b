/*
 * Holds off system sleep, and on request the screen saver, for as long as one object lives. The
 * constructor makes two independent D-Bus requests and the destructor gives back whatever was
 * granted: the screen saver's by its cookie, the sleep lock by closing a descriptor. A refused
 * request only logs a warning, so the object is built either way and holds both, one or neither.
 */
#include "SVSleepInhibition.h"

#include "platform/foundation/LogCategories.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <unistd.h>

namespace {

// A bus call that does not answer within a second is given up, so that the window never waits long.
constexpr int callTimeout = 1000;

// Both Inhibit calls pass this as the caller's name; the fallback keeps it from being empty.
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
            QDBusInterface screenSaver(QStringLiteral("org.freedesktop.ScreenSaver"),
                                       QStringLiteral("/org/freedesktop/ScreenSaver"),
                                       QStringLiteral("org.freedesktop.ScreenSaver"), session);
            screenSaver.setTimeout(callTimeout);
            // The reply is valid only if the call succeeded and returned an unsigned number;
            // otherwise the cookie member stays untouched and the destructor has nothing to undo.
            const QDBusReply<unsigned> cookie = screenSaver.call(QStringLiteral("Inhibit"), applicationName(), reason);
            if (cookie.isValid())
                m_screenSaverCookie = cookie.value();
            else
                platform::logGeneral().warning(QStringLiteral("The screen saver is not held off: ") +
                                               cookie.error().message());
        }
    }
    QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected()) {
        platform::logGeneral().warning(QStringLiteral("No system bus: system sleep is not held off"));
        // Returning here loses nothing of the above: a cookie already obtained is still given back
        // by the destructor.
        return;
    }
    QDBusInterface login(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), system);
    login.setTimeout(callTimeout);
    const QDBusReply<QDBusUnixFileDescriptor> lock = login.call(QStringLiteral("Inhibit"), QStringLiteral("sleep:idle"),
                                                                applicationName(), reason, QStringLiteral("block"));
    // The descriptor is the lock: logind keeps it until every copy is closed. The reply closes its
    // own copy when it goes out of scope at the end of the constructor, so a duplicate must be
    // kept or the lock would end at once. Should dup fail, it gives -1, which the destructor
    // skips.
    if (lock.isValid() && lock.value().isValid())
        m_sleepLock = ::dup(lock.value().fileDescriptor());
    else
        platform::logGeneral().warning(QStringLiteral("System sleep is not held off: ") + lock.error().message());
}

SVSleepInhibition::~SVSleepInhibition()
{
    if (m_sleepLock >= 0)
        ::close(m_sleepLock);
    // Zero stands for no cookie. The call does not wait for an answer, so destruction is not held
    // up by a slow screen saver service.
    if (m_screenSaverCookie != 0) {
        QDBusInterface screenSaver(QStringLiteral("org.freedesktop.ScreenSaver"),
                                   QStringLiteral("/org/freedesktop/ScreenSaver"),
                                   QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
        screenSaver.setTimeout(callTimeout);
        screenSaver.call(QDBus::NoBlock, QStringLiteral("UnInhibit"), m_screenSaverCookie);
    }
}
