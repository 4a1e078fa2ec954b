#pragma once

#include "SVMacStoryboardObjectView.h"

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

// A slide's tile: a column the width of the slide over the whole root view, tinted in its chapter's colour
// and brighter or darker while it is the playhead's slide, filled in the selection colour in its header band
// while the slide is selected. Its texts are labels in the top and bottom label tracks, which it keeps over
// itself: the chapter heading, the slide's name or its number at the top, how the slide continues or its
// duration at the bottom.
class SVMacStoryboardSlideView : public SVMacStoryboardObjectView {
public:
    using SVMacStoryboardObjectView::SVMacStoryboardObjectView;
    ~SVMacStoryboardSlideView() override;
    std::shared_ptr<SVSlideObject> slideObject() const;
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
};
