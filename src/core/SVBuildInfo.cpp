/*
 * Returns the version compiled in as a string literal macro.
 */
#include "SVBuildInfo.h"

QString SVBuildInfo::version()
{
    return QStringLiteral(SLIDOVIA_VERSION);
}
