#pragma once

#include "effects/SVBackgroundRemovalEffectObject.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

// Cuts the people out of a picture: OpenCV's face and upper-body cascades find where people are, and
// GrabCut, seeded from those places, separates them from the background. The result is a one-channel mask
// at the picture's size, 255 on people and 0 elsewhere. Any thread; each call loads nothing twice (the
// cascades are read once per process).
class SVPersonSegmenter {
public:
    // Faces and upper bodies in picture pixels.
    struct Seeds {
        std::vector<QRect> faces;
        std::vector<QRect> upperBodies;
        bool empty() const { return faces.empty() && upperBodies.empty(); }
    };

    // The folder of OpenCV's cascade files (opencv-data).
    static QString cascadeFolder();
    // Whether both cascades could be read.
    static bool hasCascades();

    // Where people are; empty when nobody is found or the cascades are missing.
    static Seeds detect(const QImage &picture);
    // The mask of the people, or none when nobody is found (the caller then draws without a mask).
    static std::optional<QImage> segment(const QImage &picture, SVBackgroundRemovalQuality quality);
    // The same from seeds already known; none for empty seeds or a null picture.
    static std::optional<QImage> segment(const QImage &picture, const Seeds &seeds, SVBackgroundRemovalQuality quality);

    // The longer side GrabCut works at, and its number of iterations, per quality.
    static int workingSize(SVBackgroundRemovalQuality quality);
    static int iterations(SVBackgroundRemovalQuality quality);
};
