/*
 * Draws a slide's tile and keeps its two labels, its divider and its tint in step with the model.
 * The first layout with a slide subscribes to that slide, its chapter, the playhead and chapter
 * colours; the callbacks either rewrite a label or ask for a repaint. Label writes all pass
 * through syncLabelText(), which sets text, then frame, then alpha. The labels are items of the
 * tracks and not of the tile, so the tile has to move, hide, hit-test and delete them itself.
 * Painting works out the tint afresh and records whether the slide is at the playhead, which the
 * playhead callback later relies on.
 */
#include "SVMacStoryboardSlideView.h"

#include "SVMacStoryboardDivider.h"
#include "SVMacStoryboardLabelTrack.h"
#include "SVStoryboardPopovers.h"
#include "assistants/SVMacMissingAudioMarkerPopoverView.h"

#include "optionsviews/SVMacChapterOptionsPopoverView.h"
#include "optionsviews/SVMacSlideOptionsPopoverView.h"

#include "SVAuthoringSlideshowController.h"
#include "SVSlideshowChapterController.h"
#include "model/SVColor.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVLocalizedStringParser.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVPopover.h"
#include "platform/widgets/Layer.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLocale>
#include <QPainter>
#include <chrono>
#include <cmath>

namespace {

// The variant marks of a chapter heading, one per variant the chapter is in; none when it is in all.
QString variantMarks(const SVChapterObject &chapter)
{
    // A chapter in A and C gives "AC". One in all three gives an empty string, since there is
    // nothing to tell apart, and one in none gives "!" so that it stands out in the heading.
    QString marks;
    int included = 0;
    for (const QString &variant : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        if (chapter.isIncluded(variant)) {
            marks += variant;
            ++included;
        }
    }
    if (included == 3)
        return QString();
    return included == 0 ? QStringLiteral("!") : marks;
}

} // namespace

// The labels are created as children of the tracks, so destroying the tile would leave them
// behind. The QPointers are null if a track has already taken its label with it, and deleting null
// does nothing.
SVMacStoryboardSlideView::~SVMacStoryboardSlideView()
{
    delete m_topLabel.data();
    delete m_bottomLabel.data();
}

// Null when the tile has no model object or one that is not a slide; callers test for it before
// use.
std::shared_ptr<SVSlideObject> SVMacStoryboardSlideView::slideObject() const
{
    return std::dynamic_pointer_cast<SVSlideObject>(modelObject());
}

// Works on plain values, so the result depends on nothing but the three arguments. Outside a
// chapter the result is fully transparent, or a tenth of white or black on the playhead's slide.
QColor SVMacStoryboardSlideView::backgroundColor(const std::optional<QColor> &chapterColor, bool playhead, bool dark)
{
    if (!chapterColor) {
        if (!playhead)
            return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.0f);
        const float level = dark ? 1.0f : 0.0f;
        return QColor::fromRgbF(level, level, level, 0.1f);
    }
    // On the playhead's slide a dark scheme lifts each component to at least 0.25, so that a
    // nearly black chapter colour still shows: 0.1 becomes 0.25, 0.7 stays. A light scheme halves
    // it: 0.8 becomes 0.4. The alpha doubles from 0.1 to 0.2 in either case.
    const auto component = [&](float value) {
        if (!playhead)
            return value;
        return dark ? std::max(value, 0.25f) : value * 0.5f;
    };
    return QColor::fromRgbF(component(chapterColor->redF()), component(chapterColor->greenF()),
                            component(chapterColor->blueF()), playhead ? 0.2f : 0.1f);
}

QColor SVMacStoryboardSlideView::backgroundColor(bool dark)
{
    const auto slide = slideObject();
    const auto controller = authoringSlideshowController(document());
    if (!slide || !controller)
        return backgroundColor(std::nullopt, false, dark);
    // Remembered as a side effect of working out the tint. The playhead callback needs it to find
    // the tile that was last painted as the playhead's and must now be repainted.
    m_isPlayhead = controller->playhead() == slide->index().value_or(0);
    std::optional<QColor> colour;
    // The tint takes currentChapter(), while the heading takes chapterObject(), so a slide can be
    // tinted without showing a heading.
    if (const auto chapter = slide->currentChapter(); chapter && chapter->color()) {
        const SVColor &c = *chapter->color();
        colour = QColor::fromRgbF(float(c.r()), float(c.g()), float(c.b()));
    }
    return backgroundColor(colour, m_isPlayhead, dark);
}

void SVMacStoryboardSlideView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    updateColors(widget);
    const QRectF rect = boundingRect();
    const QColor tint = backgroundColor(HVColorTheme::colorSchemeOf(widget) == HVColorScheme::dark);
    // A clear tint, as on a slide outside chapters and away from the playhead, needs no fill.
    if (tint.alpha() > 0)
        painter->fillRect(rect, tint);
    const double header = SVMacStoryboardMetrics::headerTrackHeight(viewMode());
    // The band is cut to the tile's height, so a tile lower than the header track is not painted
    // beyond its bounds.
    const QRectF band(rect.left(), rect.top(), rect.width(), std::min(header, rect.height()));
    if (isSelected())
        painter->fillRect(band.adjusted(1.0, 1.0, -1.0, -1.0), selectedFillColor());
}

// Comparing with the observed slide makes repeated layouts cheap: observers are rebuilt only when
// the tile has come to stand for another slide. The observed slide is held weakly, so an expired
// one compares as null and differs from any present slide.
void SVMacStoryboardSlideView::updateLayout(ViewMode mode, bool tracksExpanded, double scale, bool animated)
{
    SVMacStoryboardObjectView::updateLayout(mode, tracksExpanded, scale, animated);
    const auto slide = slideObject();
    if (slide && m_observedSlide.lock() != slide)
        updateObservers();
}

// Returns the existing label or makes one in the track; null while there is no label and no track.
// A later call with a track set then makes it.
SVMacStoryboardLabel *SVMacStoryboardSlideView::makeLabel(SVMacStoryboardLabelTrack *track,
                                                          QPointer<SVMacStoryboardLabel> &label)
{
    if (label || !track)
        return label;
    label = new SVMacStoryboardLabel(track);
    label->owningSlideView = this;
    // Which label this is follows from the address of the member passed in. The alpha comes from
    // the last updateAlpha(), so a label made after a chapter was folded starts out with the right
    // value.
    label->setOpacity(&label == &m_topLabel ? m_topAlpha : m_bottomAlpha);
    // The track's own colour decides the appearance: a lightness below 0.5 counts as dark.
    label->viewDidChangeEffectiveAppearance(track->color().lightnessF() < 0.5);
    return label;
}

SVMacStoryboardLabel *SVMacStoryboardSlideView::topLabel()
{
    return makeLabel(topLabelTrack, m_topLabel);
}

SVMacStoryboardLabel *SVMacStoryboardSlideView::bottomLabel()
{
    return makeLabel(bottomLabelTrack, m_bottomLabel);
}

QString SVMacStoryboardSlideView::topLabelText() const
{
    const auto slide = slideObject();
    if (!slide)
        return QString();
    // A chapter heading wins over the slide's own name. An expanded looping chapter "Intro" in
    // variants A and B reads "▼ Intro AB↺" when the show has several variants, and "▼ Intro ↺"
    // when it has one.
    if (const auto &chapter = slide->chapterObject()) {
        // U+25BC, or U+25B6 with the text presentation selector.
        QString heading = chapter->expanded() ? QStringLiteral("\u25BC ") : QStringLiteral("\u25B6\uFE0E ");
        heading += chapter->name() + QLatin1Char(' ');
        const auto controller = authoringSlideshowController(document());
        if (controller && controller->hasMultiplePlaybackVariants())
            heading += variantMarks(*chapter);
        if (chapter->loops())
            heading += QStringLiteral("\u21BA");
        return SVLocalizedStringParser::localize(heading);
    }
    if (const auto &name = slide->name())
        return SVLocalizedStringParser::localize(*name);
    // Indices count from 0 and the label from 1, so index 0 shows as "1".
    return QString::number(slide->index().value_or(0) + 1);
}

QString SVMacStoryboardSlideView::bottomLabelText() const
{
    const auto slide = slideObject();
    if (!slide)
        return QString();
    using ContinueType = SVSlideObject::ContinueType;
    switch (slide->continueType()) {
    case ContinueType::userEvent:
        return QStringLiteral("\u2192");
    case ContinueType::audioMarker:
        return slide->authoringState() == SVSlideObject::AuthoringState::missingAudioMarker
                   ? QStringLiteral("\u266B \U0001F6D1")
                   : QStringLiteral("\u266B");
    case ContinueType::networkEvent:
        return QStringLiteral("\u224B");
    case ContinueType::slideDuration:
        // Only a slide that continues by its duration gets past the switch; the other types have
        // returned their symbol.
        break;
    }
    const double duration = slide->duration();
    // One decimal with the decimal sign of the default locale: 2.54 gives "2.5 s" where that sign
    // is a point. An infinite or undefined duration gives an empty label.
    return std::isfinite(duration) ? QLocale().toString(duration, 'f', 1) + QStringLiteral(" s") : QString();
}

double SVMacStoryboardSlideView::topLabelAlpha() const
{
    const auto slide = slideObject();
    if (!slide)
        return 0.0;
    // A bare number is dimmed to 0.25, so setting or clearing a name changes the alpha as well as
    // the text. This is why each label write ends with updateOwnAlpha().
    return slide->chapterObject() || slide->name() ? 1.0 : dimmedLabelAlpha;
}

void SVMacStoryboardSlideView::syncTopLabelText(bool now)
{
    syncLabelText(m_syncTopLabelTextCount, QStringLiteral("_syncTopLabelText"), &SVMacStoryboardSlideView::topLabel,
                  &SVMacStoryboardSlideView::topLabelTrack, &SVMacStoryboardSlideView::topLabelText, now);
}

void SVMacStoryboardSlideView::syncBottomLabelText(bool now)
{
    syncLabelText(m_syncBottomLabelTextCount, QStringLiteral("_syncBottomLabelText"),
                  &SVMacStoryboardSlideView::bottomLabel, &SVMacStoryboardSlideView::bottomLabelTrack,
                  &SVMacStoryboardSlideView::bottomLabelText, now);
}

// Serves both labels through member pointers, so that they share one order of steps. The name
// tells the two kinds of request apart, so that a pending top write and a pending bottom write do
// not replace each other.
void SVMacStoryboardSlideView::syncLabelText(int &count, const QString &name, Label label, Track track, Text text,
                                             bool now)
{
    // Takes the tile as an argument instead of capturing it, so the deferred call can check first
    // that the tile still exists. The text is read when the write runs, so several changes in one
    // turn end in one write of the latest state.
    const auto write = [label, track, text](SVMacStoryboardSlideView &tile) {
        SVMacStoryboardLabel *shown = (tile.*label)();
        if (!tile.slideObject() || !shown)
            return;
        // The text is set before the frame is updated, so the track places the label with its new
        // content. The alpha comes last because it depends on whether the slide has a name or a
        // heading.
        shown->setStringValue((tile.*text)());
        if (SVMacStoryboardLabelTrack *labels = tile.*track)
            labels->updateFrame(shown, &tile);
        tile.updateOwnAlpha();
    };
    // The increment stands first so that every request is counted, those with now set included.
    // Only the very first one, or one with now set, is written here.
    if (count++ == 0 || now) {
        write(*this);
        return;
    }
    const QPointer<SVMacStoryboardSlideView> self = this;
    platform::performCoalesced(this, name, std::chrono::milliseconds(0), [self, write] {
        if (self)
            write(*self);
    });
}

void SVMacStoryboardSlideView::updateOwnAlpha()
{
    const auto slide = slideObject();
    const auto controller = authoringSlideshowController(document());
    // Without a slide or a chapter controller the alphas stay as they were last set.
    if (!slide || !controller || !controller->chapterController())
        return;
    const SVSlideshowChapterController &chapters = *controller->chapterController();
    updateAlpha(!chapters.isCollapsedChapter(*slide), chapters.isChapterStart(*slide), chapters.isChapterEnd(*slide));
}

// Uses the members and not topLabel() or bottomLabel(), so moving a tile does not create labels
// that nothing has asked for yet.
void SVMacStoryboardSlideView::updateLabelFrames()
{
    if (topLabelTrack)
        topLabelTrack->updateFrame(m_topLabel, this);
    if (bottomLabelTrack)
        bottomLabelTrack->updateFrame(m_bottomLabel, this);
}

// The labels lie in the tracks and do not move along with the tile, so each change of its frame
// has to be passed on to them, and to the divider.
void SVMacStoryboardSlideView::frameDidChange()
{
    updateLabelFrames();
    if (divider)
        divider->tileFrameDidChange();
}

void SVMacStoryboardSlideView::updateAlpha(bool chapterExpanded, bool firstSlide, bool lastSlide)
{
    // The alphas are stored even while a label does not exist yet; makeLabel() applies them later.
    // In a folded chapter of one slide that slide is first and last at once, so its heading and
    // its divider both show.
    m_topAlpha = chapterExpanded || firstSlide ? topLabelAlpha() : 0.0;
    m_bottomAlpha = chapterExpanded ? bottomLabelAlpha() : 0.0;
    const std::pair<SVMacStoryboardLabel *, double> labels[] = {{m_topLabel.data(), m_topAlpha},
                                                                {m_bottomLabel.data(), m_bottomAlpha}};
    for (const auto &[label, alpha] : labels) {
        if (label) {
            label->setOpacity(alpha);
            // Hiding at alpha 0 matters beyond drawing: contains() skips invisible labels, so a
            // folded slide's label takes no clicks.
            label->setVisible(alpha > 0.0);
        }
    }
    if (divider)
        divider->setOpacity(chapterExpanded || lastSlide ? 1.0 : 0.0);
}

// This strip and rightEdge() are the grips of the duration drag; the left one acts on the previous
// slide.
QRectF SVMacStoryboardSlideView::leftEdge() const
{
    const QRectF bounds = boundingRect();
    return QRectF(bounds.left(), bounds.top(), 4.0, bounds.height());
}

QRectF SVMacStoryboardSlideView::rightEdge() const
{
    const QRectF bounds = boundingRect();
    return QRectF(bounds.right() - 4.0, bounds.top(), 4.0, bounds.height());
}

// The point is in the parent's coordinates. The labels are not children of the tile, so their
// rectangles are mapped into the parent before the test, and a label that reaches past the tile's
// edge still counts as part of the tile.
bool SVMacStoryboardSlideView::contains(const QPointF &point) const
{
    for (const SVMacStoryboardLabel *label : {m_topLabel.data(), m_bottomLabel.data()}) {
        if (!label || !label->isVisible() || !parentItem())
            continue;
        QRectF rect = label->mapRectToItem(parentItem(), label->boundingRect());
        // A chapter heading's triangle takes clicks a little around it.
        const auto slide = slideObject();
        if (label == m_topLabel.data() && slide && slide->chapterObject())
            rect.adjust(-3.0, -2.0, 3.0, 2.0);
        if (platform::Layer::rectContains(rect, point))
            return true;
    }
    return SVMacStoryboardObjectView::contains(point);
}

// Replaces all subscriptions, so none to an earlier slide survives. Without a slide nothing is
// observed, and the next layout that finds one calls this again.
void SVMacStoryboardSlideView::updateObservers()
{
    m_observers.clear();
    const auto slide = slideObject();
    m_observedSlide = slide;
    if (!slide)
        return;
    const QPointer<SVMacStoryboardSlideView> self = this;
    // The handler is copied into the stored callback, and the tile is reached through a QPointer,
    // so a change reported after the tile has gone does nothing.
    const auto observe = [&](const QString &key, std::function<void(SVMacStoryboardSlideView &)> handler) {
        m_observers.push_back(observeChanges(slide, key, [self, handler] {
            if (self)
                handler(*self);
        }));
    };
    observe(QStringLiteral("name"), [](SVMacStoryboardSlideView &tile) { tile.syncTopLabelText(); });
    // Gaining or losing a chapter changes the heading and possibly the tint, and the old chapter
    // must no longer be listened to. The chapter's subscriptions have their own list, so they can
    // be rebuilt here without touching m_observers, which holds this very callback.
    observe(QStringLiteral("chapterObject"), [](SVMacStoryboardSlideView &tile) {
        tile.syncTopLabelText();
        tile.update();
        tile.updateChapterObservers();
    });
    observe(QStringLiteral("continueType"), [](SVMacStoryboardSlideView &tile) { tile.syncBottomLabelText(); });
    observe(QStringLiteral("duration"), [](SVMacStoryboardSlideView &tile) { tile.syncBottomLabelText(); });
    observe(QStringLiteral("state"), [](SVMacStoryboardSlideView &tile) { tile.syncBottomLabelText(); });
    if (const auto controller = authoringSlideshowController(document())) {
        // The tint follows the playhead onto its slide and off the one it left.
        m_observers.push_back(controller->playheadDidChange([self](qint64 playhead) {
            if (!self)
                return;
            const auto slide = self->slideObject();
            // When the playhead goes from 2 to 5, tile 5 matches by index and tile 2 by
            // m_isPlayhead, left from its last painting. The other tiles are not repainted.
            if (slide && slide->index() && (*slide->index() == playhead || self->m_isPlayhead))
                self->update();
        }));
    }
    // Not tied to one chapter: the tint comes from the current chapter, which need not be the
    // chapterObject() that updateChapterObservers() follows. Coalescing turns several colour
    // changes in a row into one repaint.
    m_observers.push_back(platform::Cancellable::holding(platform::NotificationCenter::defaultCenter().addObserver(
        SVChapterObject::didChangeColor, nullptr, [self](const platform::Notification &) {
            if (self)
                platform::performCoalesced(self.data(), QStringLiteral("updateBackgroundColor"),
                                           std::chrono::milliseconds(0), [self] {
                                               // Checked again because the tile can go away between
                                               // the notification and the deferred call.
                                               if (self)
                                                   self->update();
                                           });
        })));
    updateChapterObservers();
}

void SVMacStoryboardSlideView::updateChapterObservers()
{
    // Cleared before the early return, so a slide that has lost its chapter stops following it.
    m_chapterObservers.clear();
    const auto slide = slideObject();
    const auto chapter = slide ? slide->chapterObject() : nullptr;
    if (!chapter)
        return;
    const QPointer<SVMacStoryboardSlideView> self = this;
    // The callback holds the chapter weakly, so that observing it does not keep it alive.
    const std::weak_ptr<SVChapterObject> weakChapter = chapter;
    for (const QString &key : {QStringLiteral("name"), QStringLiteral("loops")}) {
        m_chapterObservers.push_back(observeChanges(chapter, key, [self] {
            if (self)
                self->syncTopLabelText();
        }));
    }
    m_chapterObservers.push_back(observeChanges(chapter, QStringLiteral("expanded"), [self, weakChapter] {
        if (self)
            self->didToggleExpanded(weakChapter.lock());
    }));
}

void SVMacStoryboardSlideView::didToggleExpanded(const std::shared_ptr<SVChapterObject> &chapter)
{
    // At once, not coalesced: the chapter's heading turns with the fold.
    syncTopLabelText(true);
    // Runs after the heading has been rewritten. A chapter that has gone by now arrives as null
    // and is not reported.
    if (toggleChapterHandler && chapter)
        toggleChapterHandler(chapter);
}

void SVMacStoryboardSlideView::showChapterOptions(const std::shared_ptr<SVChapterObject> &chapter)
{
    platform::logStoryboard().debug(QStringLiteral("%1.showChapterOptions(for:) %2")
                                        .arg(instanceIdentifier(), chapter ? chapter->name() : QString()));
    if (chapter)
        showPopover(new SVMacChapterOptionsPopoverView(chapter));
}

void SVMacStoryboardSlideView::showSlideOptions(const std::shared_ptr<SVSlideObject> &slide)
{
    if (slide)
        showPopover(new SVMacSlideOptionsPopoverView(slide));
}

void SVMacStoryboardSlideView::showPopover(QWidget *content)
{
    // The scheme is read from the scene's first view; the pointer is null while the tile is in no
    // scene or the scene has no view.
    const QGraphicsView *view = scene() && !scene()->views().isEmpty() ? scene()->views().front() : nullptr;
    const auto scheme = HVColorTheme::colorSchemeOf(view) == HVColorScheme::dark
                            ? platform::HVPopover::ColorScheme::dark
                            : platform::HVPopover::ColorScheme::light;
    SVStoryboardPopovers::show(*this, boundingRect(), content, scheme);
}

// Needs a view, a slide and a bottom label that already exists, and does nothing if one is
// missing.
void SVMacStoryboardSlideView::showMissingAudioMarkerPopover()
{
    QGraphicsView *view = scene() && !scene()->views().isEmpty() ? scene()->views().front() : nullptr;
    const auto slide = slideObject();
    SVMacStoryboardLabel *label = m_bottomLabel.data();
    if (!view || !slide || !label)
        return;
    // Beside the label, a little to its right.
    const QRectF rect = label->mapRectToScene(label->boundingRect().translated(8.0, 0.0));
    SVMacMissingAudioMarkerPopoverView::showPopover(slide, view->mapFromScene(rect).boundingRect(), *view->viewport());
}
