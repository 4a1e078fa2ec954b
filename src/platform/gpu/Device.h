#pragma once

#include "EglContext.h"

#include <QString>
#include <memory>

class QOpenGLContext;

namespace platform::gpu {

// The process's GPU as a share group: one headless root context that is never made current, and every
// headless context made from it shares its textures, buffers and programs. Helpers that own their own
// "device and queue" (mipmaps, shadows, thumbnail filters) take a context from here, so textures made
// by a loader or the export stage are theirs to read and write.
//
// Without windows the root lives on EGL's surfaceless display. A program that shows stage windows calls
// useWindowSystemDisplay() on the GUI thread before anything asks for a context: where Qt draws windows
// through EGL, the root is then made on Qt's display, and window contexts join the share group, so that
// tiles loaded in the background show in the windows. Such a program starts as
//     Device::prepareWindowSystemEnvironment(); QGuiApplication app(…); Device::useWindowSystemDisplay();
class Device {
public:
    // Before the application object: on X11 Qt is to draw windows through EGL unless the user chose
    // otherwise, since window contexts made through GLX cannot share with the background ones.
    static void prepareWindowSystemEnvironment();
    // The one device, made on first use (thread-safe). Throws GpuError::noContext, on every call, when
    // the platform has no headless GL 3.3 core context.
    static Device &shared();

    // On the GUI thread, with a QGuiApplication. Makes the device on Qt's EGL display unless it exists
    // already; answers whether window contexts share with it (false where Qt draws through GLX, or where
    // the device was made before on the surfaceless display; that is logged once).
    static bool useWindowSystemDisplay();
    // The share context that window contexts are made with, or nullptr when they cannot share; never
    // makes the device.
    static QOpenGLContext *windowShareContext();

    // A new context in the share group; GpuError::noContext when it cannot be made.
    std::unique_ptr<EglContext> makeContext() const;
    QString name() const { return root_->renderer(); }
    int maxTextureSize() const { return root_->maxTextureSize(); }

private:
    explicit Device(std::unique_ptr<EglContext> root);
    std::unique_ptr<EglContext> root_;
};

} // namespace platform::gpu
