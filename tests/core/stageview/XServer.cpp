// The window tests need the xcb platform and an X server. CTest runs this program under a virtual server
// of its own; run any other way without a display, the program starts itself again under one.

#include "platform/gpu/Device.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

[[maybe_unused]] const bool onXServer = [] {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // As the program does: windows through EGL, in the background contexts' share group.
    setenv("QT_XCB_GL_INTEGRATION", "xcb_egl", 0);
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

// As the program's start-up does, before any test asks for a context: the background contexts go on the
// windows' display, whatever order the tests run in.
class WindowSystemDisplay : public ::testing::Environment {
public:
    void SetUp() override { platform::gpu::Device::useWindowSystemDisplay(); }
};

[[maybe_unused]] ::testing::Environment *const windowSystemDisplay =
    ::testing::AddGlobalTestEnvironment(new WindowSystemDisplay);

} // namespace
