#pragma once

// A session bus of the tests' own, without service activation, so that no real service (a file manager, a
// screen saver) is started by a call that reaches it. It ends with the object.

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QString>

namespace testsupport {

class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        const QString config = temporaryFolder() + QStringLiteral("/session.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                   "</busconfig>\n");
        file.close();
        if (!m_daemon.start(QStringLiteral("/usr/bin/dbus-daemon"),
                            {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")},
                            {}, temporaryFolder() + QStringLiteral("/dbus-daemon.log")))
            return;
        address = QString::fromUtf8(m_daemon.readUntil("\n", 20000).trimmed());
    }
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // Empty when the daemon did not start.
    QString address;

private:
    ChildProcess m_daemon;
};

} // namespace testsupport
