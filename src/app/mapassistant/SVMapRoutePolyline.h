#pragma once

#include "platform/maps/MapCoordinate.h"

#include <QString>
#include <optional>
#include <vector>

// One run of the route drawn on the assistant's map: the coordinates of its points in order, and the run's
// opacity as decimal text in its subtitle, which its renderer reads back.
struct SVMapRoutePolyline {
    std::vector<platform::MapCoordinate> coordinates;
    QString subtitle;

    // The shortest decimal text that reads back as the same number, with at least one digit after the
    // point: "1.0" for 1, "0.5" for 0.5.
    static QString opacityText(double opacity);
    // The opacity written in a subtitle; none when the text is not a finite number.
    static std::optional<double> opacity(const QString &subtitle);
};
