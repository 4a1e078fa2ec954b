#pragma once

#include "SVStoryboardScene.h"

#include "platform/foundation/Cancellable.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class QVariantAnimation;
class SVChapterObject;
class SVMacStoryboardLabelTrack;
class SVMacStoryboardPlayheadView;
class SVSlideObject;

// The storyboard's playhead line and its triangle, the two label tracks that stay at the top and the bottom
// of what is in sight, and the animated relayout when a chapter folds or unfolds. It follows the authoring
// controller's playhead and, during playback, the playback position.
class SVStoryboardPlayhead : public SVStoryboardSceneOverlay,
                             public std::enable_shared_from_this<SVStoryboardPlayhead> {
public:
    SVStoryboardPlayhead(SVStoryboardHost &host, SVStoryboardScene &scene);

    // Follows the show's playhead: the line moves and the remote pages hear of it.
    void prepare();
    void cleanup();

    // Makes the two tracks under the root view, once.
    void makeLabelTracks();
    SVMacStoryboardLabelTrack *topLabelTrack() const override { return m_topLabelTrack; }
    SVMacStoryboardLabelTrack *bottomLabelTrack() const override { return m_bottomLabelTrack; }
    double playheadX() const override { return m_playheadX; }
    void didAddPlayheadView(SVMacStoryboardPlayheadView &playhead) override;
    void sceneDidLayOut(bool animated) override;
    // The animated relayout after a chapter's expanded flag has changed: the slides from its start move,
    // its slides' labels and transitions fade, and the top labels are narrowed once the animation ends.
    void didToggleChapter(const std::shared_ptr<SVChapterObject> &chapter) override;
    void updateAlpha(const std::vector<std::shared_ptr<SVSlideObject>> &slides, bool isChapterExpanded);
    // Observes the chapter's changes: its name on its first slide's label, its folding animated.
    platform::Cancellable observeChapter(const std::shared_ptr<SVChapterObject> &chapter);

    // The tracks and the line follow a scroll.
    void didScroll();
    // During playback: the line at a slide and a fraction of it (clamped to 0 … 1), scrolled into view.
    void movePlayheadToPlaybackPosition(qsizetype slideIndex, double fraction);
    // The line at playheadViewPosition when set; else at the left edge of the playhead's slide, at the
    // padding in an empty show, or at the right edge of the last slide when the playhead is after it. The
    // triangle follows in the top label track.
    void updatePlayheadViewLayout();
    // The line takes the frame of where it stands now (during playback it moves at every frame).
    void updateLineFrame();
    // Scrolls (over 0.25 s) so that the line stands 100 points in from the left edge, unless it is already
    // in sight and at least 100 points from both edges.
    void scrollPlayheadToVisible();
    // The slide the playback line last stood on, and how far into it (0 in authoring).
    qsizetype playheadSlideIndex() const { return m_playheadSlide; }
    double playheadFraction() const { return m_playheadFraction; }
    // A horizontal position that overrides where the line stands.
    std::optional<double> playheadViewPosition() const { return m_playheadViewPosition; }
    void setPlayheadViewPosition(std::optional<double> position);
    // The show's time at a position of the root view: each slide's rectangle spans its own duration; left
    // of the first slide the start, in a gap or past the last slide the end.
    double slideshowTime(double x);

private:
    void layOutLabelTracks(bool animated);
    void placeLabelTracks();
    double playheadLineX();

    SVStoryboardHost &m_host;
    SVStoryboardScene &m_scene;
    QPointer<SVMacStoryboardLabelTrack> m_topLabelTrack;
    QPointer<SVMacStoryboardLabelTrack> m_bottomLabelTrack;
    std::optional<double> m_playheadViewPosition;
    // Where the line stands now.
    double m_playheadX = 0.0;
    qsizetype m_playheadSlide = 0;
    double m_playheadFraction = 0.0;
    QPointer<QVariantAnimation> m_scrollAnimation;
    platform::Cancellable m_playheadObservation;
};
