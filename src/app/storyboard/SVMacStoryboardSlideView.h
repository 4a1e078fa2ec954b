#pragma once

#include "SVMacStoryboardObjectView.h"

#include "SVTemporaryTextField.h"

#include "platform/foundation/Cancellable.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVChapterObject;
class SVMacStoryboardDivider;
class SVMacStoryboardLabel;
class SVMacStoryboardLabelTrack;
class SVSlideObject;

namespace platform {
class UndoManager;
}

// A slide's tile: a column the width of the slide over the whole root view, tinted in its chapter's colour
// and brighter or darker while it is the playhead's slide, filled in the selection colour in its header band
// while the slide is selected. Its texts are labels in the top and bottom label tracks, which it keeps over
// itself: the chapter heading, the slide's name or its number at the top, how the slide continues or its
// duration at the bottom.
class SVMacStoryboardSlideView : public SVMacStoryboardObjectView {
public:
    using SVMacStoryboardObjectView::SVMacStoryboardObjectView;
    ~SVMacStoryboardSlideView() override;
    std::shared_ptr<SVSlideObject> slideObject() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // Stores the state; the first layout with a slide starts observing the slide, its chapter and the
    // playhead, so that texts and tint follow them.
    void updateLayout(ViewMode mode, bool tracksExpanded, double scale, bool animated) override;

    QPointer<SVMacStoryboardLabelTrack> topLabelTrack;
    QPointer<SVMacStoryboardLabelTrack> bottomLabelTrack;
    // The line at the trailing edge, a child of the tile; it follows the tile's frame.
    SVMacStoryboardDivider *divider = nullptr;
    // Made in the tracks on first use; they go with the tile.
    SVMacStoryboardLabel *topLabel();
    SVMacStoryboardLabel *bottomLabel();
    // Called once the expanded flag of the slide's chapter has changed.
    std::function<void(const std::shared_ptr<SVChapterObject> &)> toggleChapterHandler;

    // The first request in the tile's life writes the label at once, later ones once per turn of the main
    // loop however many came; `now` writes it at once (a tile coming into sight shows its text of the moment).
    void syncTopLabelText(bool now = false);
    void syncBottomLabelText(bool now = false);
    // On a chapter's first slide its heading: "▼ " or "▶︎ " (expanded or folded), the name, a blank, the marks
    // of the playback variants the chapter is in ("A", "B", "C"; "!" for none) while the show has several,
    // and "↺" when the chapter loops. Else the slide's name, else its number. Localization tokens are
    // replaced. Empty without a slide.
    QString topLabelText() const;
    // "→" for a click, "♫" for an audio marker (" 🛑" added when the marker is missing), "≋" for a network
    // event, else the duration; empty for a duration that is not a finite number.
    QString bottomLabelText() const;
    // 1 for a chapter heading or a name, dimmedLabelAlpha for a bare number, 0 without a slide.
    static constexpr double dimmedLabelAlpha = 0.25;
    double topLabelAlpha() const;
    double bottomLabelAlpha() const { return 1.0; }
    void updateLabelFrames();
    // Inside an expanded chapter (or none) both labels and the divider show. Inside a folded one the top
    // label shows on the chapter's first slide, the divider on its last one, nothing on the others.
    void updateAlpha(bool chapterExpanded, bool firstSlide, bool lastSlide);
    // Opens the chapter's options in a popover at the tile, in the storyboard's colour scheme.
    void showChapterOptions(const std::shared_ptr<SVChapterObject> &chapter);
    // Opens the slide's name and notes in a popover at the tile.
    void showSlideOptions(const std::shared_ptr<SVSlideObject> &slide);

    // ---- Gestures ----

    // Builds the tile's gestures once it has its document, slide and storyboard: while authoring the chapter
    // toggle, the two label edits, the missing marker's click, the duration drag and the context menu, in
    // that order; while playing the jump to the slide.
    void prepare();
    // A click on the chapter heading's triangle folds or unfolds the chapter; with Alt alone every chapter
    // goes the way of the clicked one's opposite. One step "Chapter".
    std::optional<SVMacGesture> toggleChapterGesture();
    // A double click on the top label edits the slide's name or its chapter's.
    std::optional<SVMacGesture> doubleClickTopLabelGesture();
    // A double click on the bottom label edits the duration or how the slide continues.
    std::optional<SVMacGesture> doubleClickBottomLabelGesture();
    // A click on the bottom label of a slide whose audio marker is missing explains the problem.
    std::optional<SVMacGesture> singleClickBottomLabelGesture();
    // In the timeline mode a drag at the tile's right edge changes the slide's duration, one at its left edge
    // the previous slide's; with Alt the following slide gives or takes what the dragged one takes or gives.
    // One step "Duration"; the last duration becomes the default of new slides.
    std::optional<SVMacGesture> dragSlideDuration();
    // A context click makes the slide the current one and opens the tile's menu.
    std::optional<SVMacGesture> contextMenu();
    // While playing, a click makes the show jump to the slide.
    std::optional<SVMacGesture> jumpToSlideGesture();

    // The edit fields of the labels while an edit runs.
    SVTemporaryTextField *topTextField() const { return m_topField && !m_topField->hasEnded() ? m_topField : nullptr; }
    SVTemporaryTextField *bottomTextField() const
    {
        return m_bottomField && !m_bottomField->hasEnded() ? m_bottomField : nullptr;
    }
    // A label edit is under way and its field follows the storyboard's scrolling and zooming.
    bool isFollowingStoryboard() const { return !m_editObservers.empty(); }
    // The typed top text as the name of the slide, or of its chapter, which an empty text removes.
    void setName(const QString &text, const std::shared_ptr<SVSlideObject> &slide);
    // The typed bottom text: "m", "c" or "i", "n" (any case) set how the slide continues, a finite number of
    // seconds at least 0 its duration; anything else changes nothing. Steps are named on `undoManager`.
    void parse(const QString &text, const std::shared_ptr<SVSlideObject> &slide, platform::UndoManager *undoManager);
    // Places the field in the track over the tile: 2 points inside its left or (any other alignment) right
    // edge, 3 points below the track's top; the width and height where given, else the tile's width less 4
    // and the track's height less 2.
    void updateFrame(SVTemporaryTextField &field, SVMacStoryboardLabelTrack &track, std::optional<double> width,
                     std::optional<double> height);

    // Whether the slide stands at the show controller's playhead, as of the last tint.
    bool isPlayhead() const { return m_isPlayhead; }
    // The tint of the tile: the current chapter's colour faintly, stronger (and darkened or lightened for
    // the scheme) on the playhead's slide; outside chapters only the playhead's slide is tinted.
    static QColor backgroundColor(const std::optional<QColor> &chapterColor, bool playhead, bool dark);
    // backgroundColor() for this slide as it stands now; clear without a document or a slide.
    QColor backgroundColor(bool dark);

    // The 4-point strips along the tile's left and right border, in its own coordinates.
    QRectF leftEdge() const;
    QRectF rightEdge() const;
    // The tile's frame, and its labels in their tracks where they show.
    bool contains(const QPointF &point) const override;

protected:
    void frameDidChange() override;

private:
    SVMacStoryboardLabel *makeLabel(SVMacStoryboardLabelTrack *track, QPointer<SVMacStoryboardLabel> &label);
    using Label = SVMacStoryboardLabel *(SVMacStoryboardSlideView::*)();
    using Track = QPointer<SVMacStoryboardLabelTrack> SVMacStoryboardSlideView::*;
    using Text = QString (SVMacStoryboardSlideView::*)() const;
    // Writes the label's text at once while `count` is 0, else once per turn of the main loop under `name`;
    // counts the request.
    void syncLabelText(int &count, const QString &name, Label label, Track track, Text text, bool now);
    // The facts of the slide's chapter to the labels' and the divider's alpha.
    void updateOwnAlpha();
    void updateObservers();
    void updateChapterObservers();
    void didToggleExpanded(const std::shared_ptr<SVChapterObject> &chapter);
    // The label's frame in the tile's coordinates; none without the label or its track.
    std::optional<QRectF> labelFrameInTile(SVMacStoryboardLabel *label, SVMacStoryboardLabelTrack *track) const;
    bool labelContains(SVMacStoryboardLabel *label, SVMacStoryboardLabelTrack *track,
                       const QSinglePointEvent &event) const;
    void startTopEdit();
    void startBottomEdit();
    // Keeps the field over the tile while the storyboard scrolls or zooms, until the edit ends.
    void followStoryboard(SVTemporaryTextField &field, SVMacStoryboardLabelTrack &track, double width);
    void styleField(SVTemporaryTextField &field) const;
    void showPopover(QWidget *content);
    void showMissingAudioMarkerPopover();

    QPointer<SVMacStoryboardLabel> m_topLabel;
    QPointer<SVMacStoryboardLabel> m_bottomLabel;
    double m_topAlpha = 1.0;
    double m_bottomAlpha = 1.0;
    bool m_isPlayhead = false;
    int m_syncTopLabelTextCount = 0;
    int m_syncBottomLabelTextCount = 0;
    std::weak_ptr<SVSlideObject> m_observedSlide;
    std::vector<platform::Cancellable> m_observers;
    std::vector<platform::Cancellable> m_chapterObservers;
    // The scroll and zoom subscriptions of the running label edit; they end with it.
    std::vector<platform::Cancellable> m_editObservers;
    QPointer<SVTemporaryTextField> m_topField;
    QPointer<SVTemporaryTextField> m_bottomField;
};
