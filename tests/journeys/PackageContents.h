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
        // Its zoom there and at its end (its last transform); 0 without transforms.
        double startZoom = 0;
        double endZoom = 0;
        // A text layer's text as stored (rich text); empty for other layers.
        QByteArray text;
        // A map layer's route line: its style's number and its width; -1 and 0 for other layers.
        qint64 lineStyle = -1;
        double lineWidth = 0;
    };
    // A sound item that starts on the slide: how many slides it spans, whether it loops, and its fade-out
    // (its own or the automatic one, the seconds into the slide after it where it starts, its length).
    struct Song {
        qint64 lifetime = 0;
        bool loops = false;
        bool fadeoutAutomatic = true;
        double fadeoutOffset = 0;
        double fadeoutDuration = 0;
        // How long after its first slide's start it begins, and whether the program chooses that itself.
        bool fadeinAutomatic = true;
        double fadeinOffset = 0;
        // The times in its file of its active audio markers, in their order.
        std::vector<double> activeMarkerTimes;
        bool operator==(const Song &) const = default;
    };
    struct Slide {
        std::vector<Layer> layers;
        std::vector<Song> songs;
        QString name;            // the slide's name; empty without one
        double duration = 0;     // seconds
        qint64 continueType = 0; // 0 after its duration, 2 at an audio marker
        // The transition into the slide: its type's number and its duration in seconds; -100 and 0 without one.
        qint64 transitionType = -100;
        double transitionDuration = 0;
        QString previewPath; // the slide preview in the package's cache, when there is one
    };

    // The show's own settings: its stage size, title and author.
    struct Settings {
        qint64 width = 0;
        qint64 height = 0;
        QString title;
        QString author;
        bool loops = false;
        // The custom guides' positions, in their order.
        std::vector<double> horizontalGuides;
        std::vector<double> verticalGuides;
    };

    QString error; // empty when the package was read
    std::vector<Slide> slides;
    Settings settings;

    static PackageContents read(const QString &packagePath);
    // Gives every slide of the saved show the duration `seconds`, as a show made with such slides has; false
    // when the package cannot be read or written.
    static bool setSlideDurations(const QString &packagePath, double seconds);
};

} // namespace journey
