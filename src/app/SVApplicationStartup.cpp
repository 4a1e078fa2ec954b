#include "SVApplicationStartup.h"

#include "SVBuildInfo.h"

#include "document/SVWorkingFolderSweep.h"
#include "slideshow/SVTransitionObject.h"
#include "stage/SVMetalRendererFactory.h"

#include <QCoreApplication>
#include <QGuiApplication>

const char *const SVApplicationStartup::applicationIdentifier = "com.halvorn.Slidovia";

void SVApplicationStartup::run()
{
    QCoreApplication::setApplicationName(QStringLiteral("Slidovia"));
    QCoreApplication::setApplicationVersion(SVBuildInfo::version());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(applicationIdentifier));
    SVTransitionObject::registerDefaultPrefs();
    SVMetalRendererFactory::install();
    // Working folders of sessions that were killed hold megabytes each; no running process holds them.
    SVWorkingFolderSweep::sweepAtStart();
}
