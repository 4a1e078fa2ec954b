#include "SVApplicationStartup.h"

#include "SVBuildInfo.h"

#include "slideshow/SVTransitionObject.h"

#include <QCoreApplication>
#include <QGuiApplication>

const char *const SVApplicationStartup::applicationIdentifier = "com.halvorn.Slidovia";

void SVApplicationStartup::run()
{
    QCoreApplication::setApplicationName(QStringLiteral("Slidovia"));
    QCoreApplication::setApplicationVersion(SVBuildInfo::version());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(applicationIdentifier));
    SVTransitionObject::registerDefaultPrefs();
}
