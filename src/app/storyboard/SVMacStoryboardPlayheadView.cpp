/*
 * Draws the playhead's line and its triangular handle, and lets a drag of the handle scrub the
 * show. A press on the triangle prepares the scrubbing playback and opens the info popover, each
 * move turns the pointer's position into a time for the scrubbing stage, and the end of the drag
 * detaches the stage and closes the popover. The gesture's steps share one scrub time, which the
 * keys pressed during a drag use to set the poster frame or split the slide. Each step looks up
 * the document, storyboard and stage afresh, since the stage may come up after the press.
 */
#include "SVMacStoryboardPlayheadView.h"

#include "SVMacStoryboardLabelTrack.h"
#include "SVMacStoryboardRootView.h"
#include "SVMacStoryboardViewController.h"

#include "SVAuthoringSlideshowController.h"
#include "pane/SVMacAuthoringDocument.h"
#include "playback/SVDocumentPlayback.h"
#include "playback/SVMacScrubbingStageViewController.h"
#include "playhead/SVMacPlayheadInfoView.h"
#include "playhead/SVMacScrubGestureLog.h"

#include "engine/SVScrubbingEngine.h"
#include "engine/SVTime.h"
#include "slideshow/SVSlideObject.h"

#include "theme/SVColorTheme.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVPopover.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPointer>

namespace {

// What a scrub needs of the document's window, asked through the storyboard's pane context: the storyboard
// (while it is its window's pane), the window's playback, and the scrubbing stage with its engine once the
// stage has come up.
struct ScrubContext {
    // Set whenever the view's document is an authoring document, even if everything below stays
    // null.
    std::shared_ptr<SVMacAuthoringDocument> document;
    // Null unless the storyboard is its window's pane; playback, stage and engine are then null as
    // well.
    std::shared_ptr<SVMacStoryboardViewController> storyboard;
    std::shared_ptr<SVDocumentPlayback> playback;
    std::shared_ptr<SVMacScrubbingStageViewController> scrubbing;
    // Set only together with the scrubbing stage it belongs to, so a check of the engine covers
    // the stage, the playback and the storyboard.
    std::shared_ptr<SVScrubbingEngine> engine;
};

ScrubContext scrubContextOf(const SVMacStoryboardObjectView &view)
{
    ScrubContext context;
    context.document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(view.document());
    const auto storyboard = view.storyboardViewController();
    if (!context.document || !storyboard || !storyboard->isWindowPane())
        return context;
    context.storyboard = storyboard;
    context.playback = storyboard->context().playback ? storyboard->context().playback() : nullptr;
    // Only while it serves the document: the one of an ended scrub stays in the window until the next.
    context.scrubbing = context.playback
                            ? servingPane(context.document.get(), context.playback->scrubbingStageViewController())
                            : nullptr;
    context.engine = context.scrubbing ? context.scrubbing->scrubbingEngine() : nullptr;
    return context;
}

const QString handleClass = QStringLiteral("SVMacStoryboardPlayheadTriangleView");

} // namespace

// ---- Handle ----

SVMacStoryboardPlayheadTriangleView::SVMacStoryboardPlayheadTriangleView(QGraphicsItem *parent)
    : SVMacStoryboardObjectView(parent)
{
}

SVMacStoryboardPlayheadTriangleView::~SVMacStoryboardPlayheadTriangleView() = default;

void SVMacStoryboardPlayheadTriangleView::prepare()
{
    setObjectName(identifier);
    // The scrub gesture is added to the gestures the item already has and does not replace them.
    std::vector<SVMacGesture> gestures = potentialAuthoringGestures();
    gestures.push_back(scrubGesture());
    setPotentialAuthoringGestures(std::move(gestures));
}

QPainterPath SVMacStoryboardPlayheadTriangleView::trianglePath()
{
    // The tip points down at the line, the flat side at the top of the track.
    QPainterPath path;
    path.moveTo(0.0, 0.0);
    path.lineTo(width / 2.0, height);
    path.lineTo(width, 0.0);
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

bool SVMacStoryboardPlayheadTriangleView::triangleContains(const QPointF &point) const
{
    // Built once and shared by all handles, which works because the shape depends on no instance.
    // The point is in the item's own coordinates.
    static const QPainterPath path = trianglePath();
    return path.contains(point);
}

bool SVMacStoryboardPlayheadTriangleView::contains(const QPointF &point) const
{
    // Takes a point in the parent's coordinates, like the base class, but tests the triangle and
    // not the frame, so the frame's lower corners beside the tip are outside. With the item at
    // (100, 20), the point (103, 22) is tested as (3, 2).
    return triangleContains(point - pos());
}

QColor SVMacStoryboardPlayheadTriangleView::strokeColor(HVColorScheme scheme)
{
    return scheme == HVColorScheme::dark ? QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.2f)
                                         : QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.95f);
}

void SVMacStoryboardPlayheadTriangleView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The colours come straight from the scheme and a fixed blue, so this paint needs no
    // updateColors() before it.
    painter->setPen(QPen(strokeColor(HVColorTheme::colorSchemeOf(widget)), 0.5));
    painter->setBrush(Color::svblue());
    painter->drawPath(trianglePath());
    painter->restore();
}

QPointF SVMacStoryboardPlayheadTriangleView::handlePoint(const QSinglePointEvent &event) const
{
    const auto storyboard = scrubContextOf(*this).storyboard;
    QGraphicsItem *root = storyboard ? static_cast<QGraphicsItem *>(storyboard->rootView()) : nullptr;
    // Events carry positions in the root view's coordinates, while the triangle test wants the
    // item's own. Without a storyboard there is nothing to map from, and the position is used as
    // it is.
    return root ? mapFromItem(root, event.position()) : event.position();
}

SVMacGesture SVMacStoryboardPlayheadTriangleView::scrubGesture()
{
    SVMacGesture gesture(QStringLiteral("scrubGesture()"));
    // Held through one shared pointer: the closures' copies share it.
    const auto self = std::make_shared<QPointer<SVMacStoryboardPlayheadTriangleView>>(this);
    // The time is shared by pointer, so what onChanged writes is what onKeyDown later reads, also
    // through copies of the gesture.
    const std::shared_ptr<double> scrubTime = m_scrubTime;

    gesture.recognize = [self](const QSinglePointEvent &event) {
        SVMacStoryboardPlayheadTriangleView *view = self->data();
        if (!view || event.type() != QEvent::MouseButtonPress || event.button() != Qt::LeftButton)
            return false;
        const ScrubContext context = scrubContextOf(*view);
        const auto controller = context.document ? context.document->authoringController() : nullptr;
        // Without slides there is no time to scrub to, so the press is left alone. A press in the
        // handle's frame but beside the triangle is not taken either.
        return controller && controller->countOfSlideObjects() > 0 && view->triangleContains(view->handlePoint(event));
    };
    gesture.onBegan = [self, scrubTime](const QSinglePointEvent &) {
        SVMacStoryboardPlayheadTriangleView *view = self->data();
        if (!view)
            return;
        const ScrubContext context = scrubContextOf(*view);
        if (!context.document)
            return;
        scrubgesturelog::write(handleClass, scrubgesturelog::Phase::began);
        *scrubTime = 0.0;
        if (context.playback)
            context.playback->prepareScrubbingPlayback();
        // Has to follow prepareScrubbingPlayback(): the popover needs the engine, and
        // showInfoPopover() looks the context up again to find one that has come up since. If
        // there is none yet, the drag goes on without a popover.
        view->showInfoPopover();
    };
    gesture.onChanged = [self, scrubTime](const QSinglePointEvent &event) {
        SVMacStoryboardPlayheadTriangleView *view = self->data();
        if (!view)
            return;
        const ScrubContext context = scrubContextOf(*view);
        // Moves that arrive before the stage and its engine are up are dropped; the line stays
        // where it is and the scrub time keeps its last value.
        if (!context.storyboard || !context.scrubbing || !context.engine)
            return;
        const QPointF point = event.position();
        // The x is used unmapped, since the playhead is placed in the root view's coordinates,
        // unlike the triangle test, which needs handlePoint().
        context.storyboard->playhead().setPlayheadViewPosition(point.x());
        *scrubTime = view->calculateTime ? view->calculateTime(point) : 0.0;
        scrubgesturelog::write(handleClass, scrubgesturelog::Phase::changed, *scrubTime);
        context.scrubbing->scrub(SVTime::fromSeconds(*scrubTime, 60));
    };
    gesture.onEnded = [self, scrubTime](const QSinglePointEvent &) {
        SVMacStoryboardPlayheadTriangleView *view = self->data();
        if (!view)
            return;
        const ScrubContext context = scrubContextOf(*view);
        // Asks for less than onChanged does: a drag that ends before the stage came up must still
        // release the playhead and close its popover.
        if (!context.storyboard)
            return;
        scrubgesturelog::write(handleClass, scrubgesturelog::Phase::ended);
        // Once detached from the document, the stage no longer counts as serving it, so
        // scrubContextOf() finds no stage or engine until the next scrub is prepared.
        if (context.scrubbing)
            context.scrubbing->setDocument(nullptr);
        // An empty position ends the drag's hold on the playhead.
        context.storyboard->playhead().setPlayheadViewPosition(std::nullopt);
        if (view->m_infoPopover)
            view->m_infoPopover->close();
        view->m_infoPopover.reset();
        *scrubTime = 0.0;
        if (context.storyboard->scrollView())
            context.storyboard->scrollView()->setFocus();
    };
    gesture.onKeyDown = [self, scrubTime](const QKeyEvent &event) {
        SVMacStoryboardPlayheadTriangleView *view = self->data();
        if (!view)
            return;
        const ScrubContext context = scrubContextOf(*view);
        const auto controller = context.document ? context.document->authoringController() : nullptr;
        // Keys work only while an engine is there, because the slide they act on is the engine's
        // current one.
        if (!controller || !context.engine)
            return;
        // The character whatever the modifiers: with Control held the text is a control character.
        const QString text = event.text().toLower();
        // Either match is enough. Shift+P passes by its key code and also by its text, which is
        // "P" lowered to "p".
        const auto is = [&](Qt::Key key, QChar character) { return event.key() == key || text == character; };
        const qint64 slideIndex = context.engine->currentSlideIndex();
        if (is(Qt::Key_P, u'p')) {
            // The time is that of the last move, or 0.0 if the handle has not moved since the
            // press.
            view->setPosterFrame(*scrubTime, slideIndex);
        } else if (is(Qt::Key_C, u'c')) {
            const auto slide = controller->objectInSlideObjectsAtIndex(slideIndex);
            // A failed split returns before the undo name is set, so the name does not end up on
            // some other step.
            if (!slide || !controller->split(slide, *scrubTime))
                return;
            if (platform::UndoManager *undo = context.document->undoManager())
                undo->setActionName(
                    platform::localized(QStringLiteral("Split Slide"), QStringLiteral("SVMacStoryboardViewController"),
                                        QStringLiteral("-custom"), QString(), QStringLiteral("Split Slide")));
        }
    };
    gesture.cursorRects = [self]() -> std::vector<SVMacGesture::CursorRect> {
        SVMacStoryboardPlayheadTriangleView *view = self->data();
        if (!view)
            return {};
        const auto storyboard = scrubContextOf(*view).storyboard;
        QGraphicsItem *root = storyboard ? static_cast<QGraphicsItem *>(storyboard->rootView()) : nullptr;
        // The cursor area reaches 4 beyond the handle above and below, so it is 8 taller than the
        // item. The press itself still has to hit the triangle.
        const QRectF own = view->boundingRect().adjusted(0.0, -4.0, 0.0, 4.0);
        return {{root ? view->mapRectToItem(root, own) : own, Qt::SizeHorCursor}};
    };
    return gesture;
}

void SVMacStoryboardPlayheadTriangleView::setPosterFrame(double time, qint64 index)
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(this->document());
    if (!document)
        return;
    // The whole dictionary is read, given the two values and written back, so the document's other
    // optional data is kept.
    platform::PlistDictionary data = document->optionalData();
    data.insert(QStringLiteral("posterFrameTime"), time);
    data.insert(QStringLiteral("posterFrameIndex"), index);
    document->setOptionalData(data);
}

void SVMacStoryboardPlayheadTriangleView::showInfoPopover()
{
    const ScrubContext context = scrubContextOf(*this);
    // Returns without a popover when the engine or the scroll view is absent; the caller does not
    // need to check.
    if (!context.document || !context.engine || !context.storyboard || !context.storyboard->scrollView())
        return;
    auto *info = new SVMacPlayheadInfoView(context.engine);
    // The popover is kept in the member so that the end of the drag can close it.
    m_infoPopover = std::make_unique<platform::HVPopover>(info, 0, platform::HVPopover::ColorScheme::dark,
                                                          platform::HVPopover::Behavior::applicationDefined);
    QGraphicsView *view = context.storyboard->scrollView();
    // From the item's rectangle through the scene to the viewport's pixels. Mapping yields
    // polygons, and the popover needs an upright rectangle, hence the bounding one.
    const QRect anchor = view->mapFromScene(mapToScene(boundingRect())).boundingRect();
    m_infoPopover->show(anchor, *view->viewport(), platform::HVPopover::Edge::bottom);
}

// ---- Line ----

SVMacStoryboardPlayheadView::~SVMacStoryboardPlayheadView()
{
    // The handle goes with its line. Deleting a null pointer has no effect, so an absent handle
    // needs no check.
    delete triangleView.data();
}

QColor SVMacStoryboardPlayheadView::lineColor(HVColorScheme scheme)
{
    return scheme == HVColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black);
}

void SVMacStoryboardPlayheadView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    // The line is the item's whole rectangle, so its thickness is the width of the frame it is
    // given.
    painter->fillRect(boundingRect(), lineColor(HVColorTheme::colorSchemeOf(widget)));
}

void SVMacStoryboardPlayheadView::frameDidChange()
{
    // Runs at each step of an animated move too, which keeps the label track in step with the line
    // and not just at its end.
    if (topLabelTrack)
        topLabelTrack->updateFrame(this);
}
