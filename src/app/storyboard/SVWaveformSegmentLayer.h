#pragma once

#include "SVMacStoryboardAudioView.h"
#include "SVShapeLayer.h"

#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <memory>

class SVAudioWaveformBuffer;

// One waveform segment of an audio item: a filled envelope rising from the bottom edge to the loudest value
// of each waveform sample of its segment (full scale at 95 % of the height), one vertex per sample. The path is built
// only when asked to (`needsRebuild`) and for the rectangle it was built for; a later layout that only moves or resizes
// the segment maps that path onto the new rectangle by a scale, without reading a sample.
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
    // The envelope of the segment's samples in a rectangle of the segment's size at the origin. The samples
    // follow the item's window: a segment that starts past the window is folded back into it by whole
    // windows; past the out point a looping item wraps to the in point (later points shifted by the fraction
    // of a sample the window is longer than its whole samples), any other lies flat. Empty without samples
    // and for a window that is empty or reversed.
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
