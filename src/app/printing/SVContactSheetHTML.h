#pragma once

#include <QString>
#include <memory>
#include <vector>

class SVSlideObject;

// The printed contact sheet: the preview images of all slides, one after the other.
struct SVContactSheetHTML {
    QString title;
    QString subtitle;
    QString description;
    std::vector<std::shared_ptr<SVSlideObject>> slideObjects;
    int thumbnailWidth = 144;

    QString header() const;
    QString body() const;
};
