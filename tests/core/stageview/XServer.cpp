// The window tests need the xcb platform and an X server. CTest runs this program under a virtual server
// of its own; run any other way without a display, the program starts itself again under one.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

[[maybe_unused]] const bool onXServer = [] {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const char *display = std::getenv("DISPLAY");
    if ((display && *display) || std::getenv("SLIDOVIA_UNDER_XVFB"))
        return true;
    setenv("SLIDOVIA_UNDER_XVFB", "1", 1);
    QFile commandLine(QStringLiteral("/proc/self/cmdline"));
    if (!commandLine.open(QIODevice::ReadOnly))
        return false;
    QList<QByteArray> arguments = commandLine.readAll().split('\0');
    if (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast();
    QByteArray self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toLocal8Bit();
    std::vector<char *> argv{const_cast<char *>("xvfb-run"), const_cast<char *>("-a"), const_cast<char *>("-s"),
                             const_cast<char *>("-screen 0 1280x1024x24 -nolisten tcp"), self.data()};
    for (qsizetype i = 1; i < arguments.size(); ++i)
        argv.push_back(arguments[i].data());
    argv.push_back(nullptr);
    execvp("xvfb-run", argv.data());
    std::fprintf(stderr, "no X server for the window tests: xvfb-run could not be started\n");
    return false;
}();

} // namespace
