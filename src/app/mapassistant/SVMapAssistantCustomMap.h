#pragma once

#include <QSize>
#include <QString>

// What the map assistant knows of a custom map image file before it takes it, and the names of the alerts
// by which it refuses one or asks before it replaces the route (tests answer them by these names).
struct SVMapAssistantCustomMap {
    struct ImageFileFacts {
        // The biggest picture in the file; empty when none can be read.
        QSize size;
        // Whether that picture decodes whole (asked for only).
        bool decodes = false;
        // Whether it is larger than the image reader's allocation limit allows.
        bool exceedsAllocationLimit = false;
    };
    static ImageFileFacts imageFileFacts(const QString &path, bool decode);

    static const QString unreadableAlert;
    static const QString tooLargeAlert;
    static const QString replacesRouteAlert;
};
