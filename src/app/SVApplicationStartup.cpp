#include "SVApplicationStartup.h"

#include "SVBuildInfo.h"

#include "document/SVWorkingFolderSweep.h"
#include "platform/gpu/Device.h"
#include "slideshow/SVTransitionObject.h"
#include "stage/SVMetalFilter.h"
#include "stage/SVMetalRendererFactory.h"
#include "stageview/SVMetalPreviewStageView.h"

#include <QCoreApplication>
#include <QGuiApplication>

const char *const SVApplicationStartup::applicationIdentifier = "com.halvorn.Slidovia";

void SVApplicationStartup::prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
}

void SVApplicationStartup::run()
{
    QCoreApplication::setApplicationName(QStringLiteral("Slidovia"));
    QCoreApplication::setApplicationVersion(SVBuildInfo::version());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(applicationIdentifier));
    SVTransitionObject::registerDefaultPrefs();
    SVMetalRendererFactory::install();
    // Slide and document previews render on the GPU, through the stage's own renderers.
    SVMetalPreviewStageView::install();
    // Layer thumbnails show the layer's colour correction, grayscale and sepia.
    SVMetalFilter::installThumbnailFilter();
    // The background contexts go on the windows' display before any of them is made.
    if (qGuiApp)
        platform::gpu::Device::useWindowSystemDisplay();
    // Working folders of sessions that were killed hold megabytes each; no running process holds them.
    SVWorkingFolderSweep::sweepAtStart();
}
