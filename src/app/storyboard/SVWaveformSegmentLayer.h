#pragma once

#include "SVMacStoryboardAudioView.h"
#include "SVShapeLayer.h"

#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <memory>

class SVAudioWaveformBuffer;

// One waveform segment of an audio item: a closed outline through the largest and the smallest value of
// every waveform sample of its segment, filled. The path is built only when asked to (`needsRebuild`) and
// for the rectangle it was built for; a later layout that only moves or resizes the segment maps that path
// onto the new rectangle by a scale, without reading a sample.
class SVWaveformSegmentLayer : public SVShapeLayer {
public:
    using Segment = SVMacStoryboardAudioView::Segment;
    using ViewMode = SVMacStoryboardViewMode;

    SVWaveformSegmentLayer();

    std::weak_ptr<SVAudioWaveformBuffer> audioWaveform;
    bool needsRebuild = false;
    // Copied from the audio item: samples past the out point play again from the in point.
    bool loops = false;
    double inPoint = 0.0;
    double outPoint = 0.0;

    const Segment &segment() const { return m_segment; }
    // Stores the segment, then rebuilds the path when asked to and there are samples.
    void setSegment(const Segment &segment);
    // The rectangle the current path was built for.
    QRectF pathBounds() const { return m_pathBounds; }
    // The outline of the segment's samples in a rectangle of the segment's size at the origin; empty without
    // samples or without a sample range.
    QPainterPath audioWaveformPath() const;
    // The scale that maps pathBounds() onto the segment's current rectangle (1 along an axis of no extent).
    QTransform pathTransform() const;
    // Puts the built path over the segment's current rectangle.
    void place();
    // 0 in the storyboard mode; in the timeline 0.33, or 0.2 for a slide of a collapsed chapter.
    double alpha(ViewMode mode) const;

private:
    void rebuildPath();

    Segment m_segment;
    QRectF m_pathBounds;
};
