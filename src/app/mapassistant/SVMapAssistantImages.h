#pragma once

#include <QCursor>
#include <QImage>
#include <QString>
#include <optional>

// The map assistant's named pictures ("map-assistant-way-point", "map-assistant-track-point", "cursor-move",
// "cursor-resize-tl-br", "cursor-resize-bl-tr"), drawn once at run time at twice their size in points, so that they
// stay sharp on dense screens. Main thread only.
namespace SVMapAssistantImages {

// The picture of that name, its device pixel ratio 2; a null image for any other name.
QImage image(const QString &name);
// A cursor made from the picture of that name with its hot spot at (8, 8), the middle of its 16 points;
// none for a name without a picture.
std::optional<QCursor> cursor(const QString &name);

} // namespace SVMapAssistantImages
