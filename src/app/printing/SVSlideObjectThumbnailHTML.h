#pragma once

#include <QString>
#include <memory>

class SVSlideObject;

// The script's cell of a slide's preview image.
struct SVSlideObjectThumbnailHTML {
    std::shared_ptr<SVSlideObject> slideObject;
    int width = 128;

    QString body() const;
    // The file of the slide's preview image; empty when the slide has none, so the image stays in place.
    static QString previewImagePath(const SVSlideObject &slide);
};
