#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace journey {

// What a saved slideshow package holds, as far as the journeys judge it: its slides and their layers.
struct PackageContents {
    struct Layer {
        QString className;
        // Where the layer starts on its slide (its first transform).
        QPointF position;
        // A text layer's text as stored (rich text); empty for other layers.
        QByteArray text;
    };
    struct Slide {
        std::vector<Layer> layers;
        QString name; // the slide's name; empty without one
        // The transition into the slide: its type's number and its duration in seconds; -100 and 0 without one.
        qint64 transitionType = -100;
        double transitionDuration = 0;
        QString previewPath; // the slide preview in the package's cache, when there is one
    };

    QString error; // empty when the package was read
    std::vector<Slide> slides;

    static PackageContents read(const QString &packagePath);
};

} // namespace journey
