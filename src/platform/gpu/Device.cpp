#include "Device.h"

#include "GpuError.h"
#include "QtWindowContext.h"

// libepoxy's headers must come before Qt's, which would pull in the system GL header.
#include <epoxy/egl.h>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QThread>
#include <QtGui/qopenglcontext_platform.h>

#include <mutex>

namespace platform::gpu {

namespace {

Q_LOGGING_CATEGORY(deviceLog, "slidovia.gpu.device")

struct DeviceState {
    std::mutex mutex;
    std::unique_ptr<Device> device;
    // Qt's view of the root, as the share context of window contexts; it goes with the application.
    QOpenGLContext *windowShare = nullptr;
    bool onWindowSystem = false;
    bool warned = false;
};

DeviceState &state()
{
    // Never destroyed: the root context would otherwise be let go by the exit handlers, after the driver's own
    // have stopped its threads.
    static DeviceState *shared = new DeviceState;
    return *shared;
}

// The EGL display Qt draws windows with, or EGL_NO_DISPLAY where it uses something else (or draws no
// windows: the offscreen and minimal platforms).
void *qtEglDisplay()
{
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return EGL_NO_DISPLAY;
    QOpenGLContext probe;
    probe.setFormat(QtWindowContext::surfaceFormat());
    if (!probe.create())
        return EGL_NO_DISPLAY;
    auto *egl = probe.nativeInterface<QNativeInterface::QEGLContext>();
    return egl ? static_cast<void *>(egl->display()) : EGL_NO_DISPLAY;
}

} // namespace

Device::Device(std::unique_ptr<EglContext> root) : root_(std::move(root))
{
}

Device &Device::shared()
{
    DeviceState &s = state();
    const std::lock_guard lock(s.mutex);
    if (!s.device)
        s.device.reset(new Device(EglContext::create()));
    return *s.device;
}

void Device::prepareWindowSystemEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
}

bool Device::useWindowSystemDisplay()
{
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread())
        throw GpuError(GpuError::Code::noContext,
                       QStringLiteral("Qt: the window system display is taken on the GUI thread"));
    DeviceState &s = state();
    const std::lock_guard lock(s.mutex);
    if (!s.device) {
        void *display = qtEglDisplay();
        std::unique_ptr<EglContext> root;
        if (display != EGL_NO_DISPLAY) {
            try {
                root = EglContext::createOnDisplay(display);
            } catch (const GpuError &error) {
                // The background contexts then stay on the surfaceless display, made when first asked for.
                qCWarning(deviceLog) << "No background context on the window system's display:" << error.message();
            }
        }
        if (root) {
            s.windowShare = QNativeInterface::QEGLContext::fromNative(static_cast<EGLContext>(root->nativeContext()),
                                                                      static_cast<EGLDisplay>(display));
            if (s.windowShare) {
                s.windowShare->setParent(qGuiApp);
                QObject::connect(s.windowShare, &QObject::destroyed, [] { state().windowShare = nullptr; });
                s.onWindowSystem = true;
            }
            s.device.reset(new Device(std::move(root)));
        }
    }
    if (!s.onWindowSystem && !s.warned) {
        s.warned = true;
        qCInfo(deviceLog) << "Stage windows keep textures of their own: the window system's GL does not share"
                             " with the background contexts";
    }
    return s.onWindowSystem;
}

QOpenGLContext *Device::windowShareContext()
{
    DeviceState &s = state();
    const std::lock_guard lock(s.mutex);
    return s.windowShare;
}

std::unique_ptr<EglContext> Device::makeContext() const
{
    auto made = EglContext::create(root_.get());
    made->deviceShareGroup_ = this;
    return made;
}

} // namespace platform::gpu
