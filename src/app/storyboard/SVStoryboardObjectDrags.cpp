// The drags of storyboard objects (slides, layers and audio items) out of the storyboard, and their drops
// on a storyboard of this program.
#include "SVStoryboardObjectDrags.h"

#include "SVMacStoryboardRootView.h"

#include "SVMacStoryboardAudioView.h"
#include "SVMacStoryboardLayerView.h"
#include "SVMacStoryboardObjectView.h"
#include "SVMacStoryboardViewController.h"
#include "SVStoryboardDropFrame.h"
#include "SVStoryboardEditCommands.h"
#include "pane/SVMacAuthoringDocument.h"

#include "SVAuthoringSlideshowController.h"
#include "SVSlideshowSelectionController.h"
#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVDocument.h"
#include "import/SVDraggedFile.h"
#include "layers/SVVisualObject.h"
#include "pasteboard/SVPasteboardItem.h"
#include "pasteboard/SVVisualObjectFamily.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoGesture.h"
#include "platform/foundation/UndoManager.h"

#include <QDrag>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionGraphicsItem>
#include <algorithm>
#include <cmath>

// Names of notifications posted without any data after a drop has gone in. A single layer's drop
// posts one of the first two, depending on whether it made or brought a slide, and a drop of
// several objects posts the third. The drop of a single audio item posts none.
const QString SVStoryboardObjectDrags::didInsertSlide = QStringLiteral("SVMacStoryboardRootView.didInsertSlide");
const QString SVStoryboardObjectDrags::didInsertLayer = QStringLiteral("SVMacStoryboardRootView.didInsertLayer");
const QString SVStoryboardObjectDrags::didInsertObjects = QStringLiteral("SVMacStoryboardRootView.didInsertObjects");

namespace {

using Options = SVAuthoringSlideshowController::Options;
using CodingPurpose = SVModelObject::CodingPurpose;

const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");

QString text(const QString &key)
{
    return platform::localized(key, storyboardTable);
}

// The one drag in progress in this process. It is set just before the drag runs and cleared right
// after, so its presence tells the drop handlers that a storyboard drag is under way, and it gives
// them facts the pasteboard does not hold.
std::optional<SVStoryboardObjectDrags::OutgoingDrag> &outgoing()
{
    static std::optional<SVStoryboardObjectDrags::OutgoingDrag> drag;
    return drag;
}

// Decodes with the purpose and always leaves the process-wide purpose at deep copy. Objects of a move keep
// the stored form of their media references, which names files of the package of the drag's document.
class PurposeScope {
public:
    // The purpose and the document belong to the whole process, so a scope should cover just the
    // decoding it is meant for. The coding document is set for a move alone, and then only while a
    // drag is recorded.
    explicit PurposeScope(CodingPurpose purpose)
    {
        SVPasteboardItem::setCodingPurpose(purpose);
        if (purpose == SVModelObject::move && outgoing())
            SVPasteboardItem::setCodingDocument(outgoing()->document.lock());
    }
    // Puts back fixed values, not those found on entry. Scopes must therefore not be nested, since
    // the end of an inner one would end the outer one's purpose too.
    ~PurposeScope()
    {
        SVPasteboardItem::setCodingPurpose(CodingPurpose::deepCopy);
        SVPasteboardItem::setCodingDocument(nullptr);
    }
    PurposeScope(const PurposeScope &) = delete;
    PurposeScope &operator=(const PurposeScope &) = delete;
};

// The uuids of every slide, transition, layer and audio item of the show.
QSet<QString> uuidsInShow(const SVAuthoringSlideshowController &controller)
{
    QSet<QString> uuids;
    for (const auto &slide : controller.slideObjects()) {
        uuids.insert(slide->uuid());
        for (const auto &layer : slide->visualObjects())
            uuids.insert(layer->uuid());
        for (const auto &audio : slide->audioObjects())
            uuids.insert(audio->uuid());
    }
    return uuids;
}

void post(const QString &name)
{
    platform::NotificationCenter::defaultCenter().post(name);
}

// An item that neither follows its slides nor keeps its timing stands at a time of the show, not at a slide.
bool isFree(const SVAudioObject &audio)
{
    return !audio.linkedToSlides() && !audio.lockedTiming();
}

// Where an item held `grabSeconds` after its start begins when the pointer stands at `x` of the timeline:
// the slide whose span holds that time and the seconds into it; none off the slides.
struct TimelineStart {
    // The slide in whose span the start falls, which may lie before the slide under the pointer.
    qsizetype slideIndex = 0;
    // Seconds from that slide's start, kept between 0 and the slide's length.
    double offset = 0.0;
};
// Turns the pointer into a time and steps back by the grab. With slides starting at 0 and 4 s and
// the show ending at 10 s, a pointer halfway across the second slide means 4 + 0.5 * 6 = 7 s. An
// item held 4 s after its start then begins at 3 s, which is slide 0 with an offset of 3.
std::optional<TimelineStart> timelineStart(SVMacStoryboardViewController &storyboard, SVDocument &document,
                                           qsizetype slideCount, double x, double grabSeconds)
{
    const auto hit = storyboard.layoutRect(x, true);
    // The times are brought up to date before they are read, as both the spans and the offsets
    // come from them.
    document.updateCheckpointTimesIfNeeded();
    const SVCheckpointTimes times = document.checkpointTimes();
    // A slide's span needs its own time and the next one, so n times give n - 1 spans. With no
    // times at all this is -1, and the check below then refuses every hit.
    const auto spans = std::min<qsizetype>(slideCount, qsizetype(times.size()) - 1);
    if (!hit || hit->first < 0 || hit->first >= spans)
        return std::nullopt;
    const auto &[index, rect] = *hit;
    const double from = times[size_t(index)].time;
    const double duration = times[size_t(index + 1)].time - from;
    // A column without width has no inside, so the pointer counts as standing at the slide's
    // start. Positions past the column's edges are clamped to them.
    const double fraction = rect.width() > 0 ? std::clamp((x - rect.left()) / rect.width(), 0.0, 1.0) : 0.0;
    // An item held further in than the pointer's time would begin before the show, so it begins at
    // 0.
    const double start = std::max(0.0, from + fraction * duration - grabSeconds);
    if (!std::isfinite(start))
        return std::nullopt;
    TimelineStart found;
    // A start exactly on a boundary belongs to the later slide: with slides at 0 and 4 s, a start
    // of 4 s gives slide 1 with offset 0. The loop stops at the last span, so the index stays
    // valid for the reads below.
    while (found.slideIndex + 1 < spans && times[size_t(found.slideIndex + 1)].time <= start)
        ++found.slideIndex;
    const double slideStart = times[size_t(found.slideIndex)].time;
    const double slideLength = times[size_t(found.slideIndex + 1)].time - slideStart;
    // The inner maximum keeps the upper bound from falling below 0, as std::clamp is undefined
    // when its bounds are reversed.
    found.offset = std::clamp(start - slideStart, 0.0, std::max(0.0, slideLength));
    return found;
}

// A free item grabbed on a timeline, over a timeline: where its start stands with the pointer at `x`.
std::optional<TimelineStart> freeItemStart(SVMacStoryboardViewController &storyboard, SVDocument *document,
                                           const SVAudioObject &audio, qsizetype slideCount, double x)
{
    // Answers only when the grab was recorded at the drag's start and the receiving storyboard
    // shows its timeline now. Without an answer the callers fall back to placing the item by whole
    // slides.
    const auto &drag = outgoing();
    if (!document || !drag || !drag->audioGrabSeconds || !isFree(audio) ||
        storyboard.viewMode() != SVMacStoryboardViewController::ViewMode::timeline)
        return std::nullopt;
    return timelineStart(storyboard, *document, slideCount, x, *drag->audioGrabSeconds);
}

} // namespace

// The root view is held by reference, so the closures handed out below check its alive token, or a
// weak pointer to the storyboard, before they work on it.
SVStoryboardObjectDrags::SVStoryboardObjectDrags(SVMacStoryboardRootView &root) : m_root(root)
{
}

// ---- The outgoing drag ----

const std::optional<SVStoryboardObjectDrags::OutgoingDrag> &SVStoryboardObjectDrags::outgoingDrag()
{
    return outgoing();
}

// Handed out by reference, so the runner can be replaced. A replacement has to return
// Qt::IgnoreAction when nothing took the drop, because initiateDraggingSession puts the moved
// objects back on that answer alone.
std::function<Qt::DropAction(QDrag &)> &SVStoryboardObjectDrags::dragRunner()
{
    static std::function<Qt::DropAction(QDrag &)> runner = [](QDrag &drag) {
        // exec() returns when the drag is over, so the drop handlers of a receiving storyboard run
        // inside this call.
        const Qt::DropAction action = drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        // Dropped on another program: storyboard objects go to no one outside this one.
        return drag.target() ? action : Qt::IgnoreAction;
    };
    return runner;
}

double SVStoryboardObjectDrags::draggingImageAlpha(qsizetype itemCount)
{
    // The more items a drag holds, the fainter its image: one item gives 0.4 and four give about
    // 0.23. Zero items count as one, which avoids a division by zero.
    return 0.4 * std::pow(1.0 / double(std::max<qsizetype>(itemCount, 1)), 0.4);
}

QRectF SVStoryboardObjectDrags::draggingFrame(const QRectF &enclosing, const QPointF &mouse)
{
    // The image is centred on the pointer wherever the views were. For an area of 200 by 100 and
    // the pointer at (300, 150), the frame starts at (200, 100), which makes the hot spot (100,
    // 50). An area without width or height becomes 1 by 1.
    QRectF frame = enclosing.translated(mouse - enclosing.center());
    if (frame.width() <= 0.0 || frame.height() <= 0.0)
        frame.setSize(QSizeF(1.0, 1.0));
    return frame;
}

// Paints the views themselves into one pixmap, so it has to run while they still exist, before a
// move deletes their objects.
QPixmap SVStoryboardObjectDrags::draggingImage(const std::vector<SVMacStoryboardObjectView *> &views,
                                               const QRectF &enclosing, double alpha)
{
    // Sizes are rounded up so that a fraction of a pixel at the edge is not cut off, and are at
    // least 1, since a pixmap of size 0 cannot be painted on.
    const QSize size(std::max(1, int(std::ceil(enclosing.width()))), std::max(1, int(std::ceil(enclosing.height()))));
    QPixmap image(size);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Qt shows the image it is given for the whole drag: it is faded now, as it would be over the storyboard.
    painter.setOpacity(alpha);
    const QGraphicsScene *owner = m_root.scene();
    QWidget *widget = owner && !owner->views().isEmpty() ? owner->views().front()->viewport() : nullptr;
    for (SVMacStoryboardObjectView *view : views) {
        // The override is meant for the painting alone and is taken back below, after which the
        // view goes by its real selection again.
        view->setOverrideIsSelected(true);
        painter.save();
        // Each view keeps its place relative to the others: one at (120, 50) in an area that
        // starts at (100, 40) is painted at (20, 10). The save and restore around it keep the
        // shifts from adding up.
        painter.translate(view->frame().topLeft() - enclosing.topLeft());
        QStyleOptionGraphicsItem option;
        option.rect = view->boundingRect().toRect();
        option.exposedRect = view->boundingRect();
        view->paint(&painter, &option, widget);
        painter.restore();
        view->setOverrideIsSelected(std::nullopt);
    }
    return image;
}

// Hands a chapter on to the next slide that stays and tells whether one was found. When it returns
// false the chapter is still on its old slide and leaves with it.
bool SVStoryboardObjectDrags::shift(const std::shared_ptr<SVChapterObject> &chapter,
                                    const std::shared_ptr<SVSlideObject> &slide)
{
    const auto controller = m_root.slideshowController();
    const std::optional<qint64> index = slide ? slide->index() : std::nullopt;
    if (!controller || !chapter || !index)
        return false;
    // Selected slides are passed over because they leave in the same drag. With slides 2 and 3 of
    // 0 to 4 selected and a chapter on 2, it goes to slide 4. A slide that already starts a
    // chapter is logged and passed over as well.
    for (qsizetype next = qsizetype(*index) + 1; next < controller->countOfSlideObjects(); ++next) {
        const auto candidate = controller->objectInSlideObjectsAtIndex(next);
        if (!candidate || controller->slideObjectsController()->isSelected(*candidate))
            continue;
        if (candidate->chapterObject()) {
            platform::logAuthoring().error(
                QStringLiteral("SVMacStoryboardRootView.shift(_:from:) ERROR Trying to move chapter to a slide "
                               "that already has a chapter! ") +
                candidate->uuid());
            continue;
        }
        // Taken off the old slide before it is given to the new one, so the chapter is at no
        // moment on two slides.
        slide->setChapterObject(nullptr);
        candidate->setChapterObject(chapter);
        return true;
    }
    return false;
}

// Follows one press in three stages. The press selects the item, unless it is already selected; a
// small movement starts the drag session; a release without a drag settles the selection and the
// playhead. The closures share a state object, as they go on living after this function returns.
std::optional<SVMacGesture> SVStoryboardObjectDrags::dragSelectedObjectsGesture()
{
    const auto controller = m_root.slideshowController();
    if (!controller)
        return std::nullopt;
    struct Boxes {
        // A guarded pointer, as the scene may destroy the view while the button is held. It then
        // turns null, and the later stages do nothing with it.
        QPointer<SVMacStoryboardObjectView> clicked;
        QPointF start;
        bool started = false;
        bool deferred = false;
    };
    auto boxes = std::make_shared<Boxes>();
    // The closures capture `this`, which belongs to the root view, so each of them checks this
    // token before using it.
    std::weak_ptr<bool> alive = m_root.aliveToken();
    std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = m_root.storyboardViewController();
    SVMacGesture gesture(QStringLiteral("dragSelectedObjectsGesture()"));
    gesture.recognize = [this, alive, boxes](const QSinglePointEvent &event) {
        if (alive.expired() || event.type() != QEvent::MouseButtonPress || event.button() != Qt::LeftButton)
            return false;
        // Recognition also notes the item under the pointer, which the later stages work with. A
        // press counts only on a layer cell or an audio item, though a drag started there may take
        // selected blank slides along.
        boxes->clicked = dynamic_cast<SVMacStoryboardObjectView *>(m_root.findSubview(event.position()));
        return bool(dynamic_cast<SVMacStoryboardLayerView *>(boxes->clicked.data()) ||
                    dynamic_cast<SVMacStoryboardAudioView *>(boxes->clicked.data()));
    };
    // What a click on the item selects: a cell's layer, slide and transition (a collapsed chapter's whole
    // content), an audio item itself.
    const auto clickedObjects = [boxes, controller] {
        std::vector<std::shared_ptr<SVModelObject>> objects;
        if (auto *cell = dynamic_cast<SVMacStoryboardLayerView *>(boxes->clicked.data())) {
            const auto layer = cell->visualObject();
            const auto slide = layer ? std::dynamic_pointer_cast<SVSlideObject>(layer->parent()) : nullptr;
            const auto chapter = slide ? slide->currentChapter() : nullptr;
            // A collapsed chapter is selected as a whole, so a click on its cell stands for
            // everything selectable in it, not just for the layer shown.
            if (chapter && !chapter->expanded()) {
                const auto selectable = controller->selectableObjects(chapter);
                objects.assign(selectable.begin(), selectable.end());
            } else {
                if (layer)
                    objects.push_back(layer);
                if (slide)
                    objects.push_back(slide);
                if (slide && slide->transitionObject())
                    objects.push_back(slide->transitionObject());
            }
        } else if (auto *audio = dynamic_cast<SVMacStoryboardAudioView *>(boxes->clicked.data())) {
            if (const auto object = audio->audioObject())
                objects.push_back(object);
        }
        return objects;
    };
    gesture.onBegan = [this, alive, boxes, controller, clickedObjects](const QSinglePointEvent &event) {
        if (alive.expired() || !boxes->clicked)
            return;
        boxes->start = event.position();
        boxes->started = false;
        // A press on a selected item drags the whole selection; only a click without a drag narrows it.
        boxes->deferred =
            boxes->clicked->isSelected() && !(event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
        const auto document = m_root.document();
        // With the selection change put off there is nothing more to do at the press. The undo
        // manager is asked for because a selection made without one could not be recorded.
        if (boxes->deferred || !document || !document->undoManager())
            return;
        // An unselected item is selected at the press and not at the release, so that a drag that
        // follows finds it in the selection it carries.
        const auto objects = clickedObjects();
        controller->makeSelectionChanges([&] { m_root.modifySelection(objects, event); });
    };
    gesture.onChanged = [this, alive, boxes](const QSinglePointEvent &event) {
        if (alive.expired() || !boxes->clicked || boxes->started)
            return;
        const QPointF point = event.position();
        // Movements shorter than 2 still count as a click: (1, 1) is about 1.41 away and starts
        // nothing, while (2, 0) starts the drag.
        if (std::hypot(point.x() - boxes->start.x(), point.y() - boxes->start.y()) < 2.0)
            return;
        // Set before the session starts, because the session runs an event loop in which further
        // move events could otherwise start a second one.
        boxes->started = true;
        initiateDraggingSession(boxes->clicked, event, point);
    };
    gesture.onEnded = [this, alive, boxes, weakStoryboard, controller, clickedObjects](const QSinglePointEvent &event) {
        const auto storyboard = weakStoryboard.lock();
        const auto document = m_root.document();
        if (alive.expired() || !storyboard || !document || !document->undoManager())
            return;
        // The column is looked up before the selection changes, while the layout is still the one
        // the user clicked on.
        const auto column = storyboard->layoutRect(event.position().x(), true);
        const auto objects = boxes->deferred ? clickedObjects() : std::vector<std::shared_ptr<SVModelObject>>();
        // Groups the narrowed selection and the new playhead into one selection change. A release
        // off the columns leaves the playhead where it is.
        controller->makeSelectionChanges([&] {
            if (boxes->deferred)
                m_root.modifySelection(objects, event);
            if (column)
                controller->setPlayhead(column->first, false, true);
        });
    };
    return gesture;
}

// Runs the whole drag in one call. It writes the selected objects to pasteboard items, paints the
// image, takes the sources out for a move, and then blocks until the drop. The outcome decides
// between keeping the changes and reverting them, so the deletions come before the drop and a
// refused drop depends on undo to bring the objects back.
void SVStoryboardObjectDrags::initiateDraggingSession(SVMacStoryboardObjectView *view, const QSinglePointEvent &event,
                                                      const QPointF &mouse)
{
    platform::logStoryboard().debug(m_root.instanceIdentifier() +
                                    QStringLiteral(".initiateDraggingSession(with:event:mouse:)"));
    const auto controller = m_root.slideshowController();
    const auto storyboard = m_root.storyboardViewController();
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_root.document());
    platform::UndoManager *undo = document ? document->undoManager() : nullptr;
    // Without an undo manager a refused move could not be reverted, so no drag starts.
    if (!controller || !storyboard || !document || !undo)
        return;
    // The slide the drag was taken by. It is written into every item, so that a receiver can tell
    // how far an object stood from the pointer. For a layer it is the layer's slide, for an audio
    // item the column under the pointer, and 0 when neither is found.
    qint64 clickedIndex = 0;
    if (auto *cell = dynamic_cast<SVMacStoryboardLayerView *>(view)) {
        const auto layer = cell->visualObject();
        const auto slide = layer ? std::dynamic_pointer_cast<SVSlideObject>(layer->parent()) : nullptr;
        clickedIndex = slide ? slide->index().value_or(0) : 0;
    } else if (dynamic_cast<SVMacStoryboardAudioView *>(view)) {
        if (const auto column = storyboard->layoutRect(mouse.x(), false))
            clickedIndex = column->first;
    }
    // The selection is copied into these lists now, because it is cleared further down, before the
    // objects leave.
    const auto slides = controller->slideObjectsController()->selectedObjectsOf<SVSlideObject>();
    const auto audioObjects = controller->audioObjectsController()->selectedObjectsOf<SVAudioObject>();
    const auto layers = controller->visualObjectsController()->selectedObjectsOf<SVVisualObject>();
    // Option copies: the sources stay. The receiver learns which it was from the drag itself, whatever keys
    // are held at the drop.
    const bool move = !event.modifiers().testFlag(Qt::AltModifier);
    OutgoingDrag drag;
    drag.document = document;
    drag.sourcesDeleted = move;
    // When the drag holds a single layer, the duration and animation of its slide are noted, so
    // that a drop between two slides can give them to the slide it makes around the layer.
    if (layers.size() == 1)
        if (const auto slide = std::dynamic_pointer_cast<SVSlideObject>(layers.front()->parent())) {
            drag.slideDuration = slide->duration();
            drag.slideAnimated = slide->animated();
        }
    // Recorded only for a free item dragged by itself on the timeline, as the other drags are
    // placed by whole slides. With the item's left edge at 100, the pointer at 150 and 20 points a
    // second, the grab is 2.5 s.
    if (auto *audioView = dynamic_cast<SVMacStoryboardAudioView *>(view);
        audioView && audioObjects.size() == 1 && slides.empty() && layers.empty() &&
        audioView->audioObject() == audioObjects.front() && isFree(*audioObjects.front()) &&
        storyboard->viewMode() == SVMacStoryboardViewController::ViewMode::timeline && audioView->timescale() > 0)
        drag.audioGrabSeconds = std::max(0.0, mouse.x() - audioView->frame().left()) / audioView->timescale();
    SVStoryboardEditCommands commands(document, SVStoryboardEditCommands::environmentOf(*storyboard));

    // The drag's own group inside the gesture's: a refused drag reverts exactly it.
    platform::UndoGesture dragStep(undo);
    dragStep.begin();
    // Done before the items are written, so that a slide's item does not carry off a chapter that
    // stays. A fully selected chapter travels with its slide, and a copy leaves all chapters
    // alone.
    if (move)
        // A chapter that starts on a slide that leaves starts on the next slide that stays.
        for (const auto &slide : slides)
            if (const auto chapter = slide->chapterObject(); chapter && !controller->isFullySelected(chapter))
                shift(chapter, slide);
    std::vector<SVPasteboardItem> items;
    // Runs parallel to `items`: the entry at an index holds the views that stand for the item at
    // the same index, so both lists grow together.
    std::vector<std::vector<SVMacStoryboardObjectView *>> itemViews;
    // What a move takes out, once the drag image is made of the views that go with it.
    std::vector<std::shared_ptr<SVAudioObject>> audioLeaving;
    std::vector<std::shared_ptr<SVSlideObject>> slidesLeaving;
    std::vector<std::shared_ptr<SVVisualObject>> layersLeaving;
    const auto &map = storyboard->scene().modelToViewMap();
    for (const auto &audio : audioObjects) {
        auto *audioView =
            audio->document() ? dynamic_cast<SVMacStoryboardAudioView *>(map.value(audio->uuid())) : nullptr;
        std::optional<SVPasteboardItem> item = audioView ? SVPasteboardItem::with(*audio, clickedIndex) : std::nullopt;
        // An audio item without a view or without a pasteboard form is left out of the drag, and
        // so it is not deleted either.
        if (!item)
            continue;
        commands.keepReachable(audio);
        items.push_back(std::move(*item));
        itemViews.push_back({audioView});
        drag.uuids.insert(audio->uuid());
        audioLeaving.push_back(audio);
    }
    for (const auto &slide : slides) {
        if (!slide->document())
            continue;
        const auto selectedLayers = controller->selectionController()->selectedVisualObjects(*slide);
        std::vector<SVMacStoryboardObjectView *> cells;
        for (const auto &layer : selectedLayers)
            if (auto *cell = dynamic_cast<SVMacStoryboardLayerView *>(map.value(layer->uuid())))
                cells.push_back(cell);
        // Adds an item and its views together, and tells whether it did. An item without views is
        // refused, so an object that cannot appear in the drag image is not taken out of the show.
        const auto taken = [&](std::optional<SVPasteboardItem> item, std::vector<SVMacStoryboardObjectView *> views) {
            if (!item || views.empty())
                return false;
            items.push_back(std::move(*item));
            itemViews.push_back(std::move(views));
            return true;
        };
        // A slide gives at most one item. A blank slide goes as a slide, a fully selected one as a
        // slide with its layers, and otherwise the selected layers go as one item. Of three layers
        // with two selected, those two leave together and the slide stays.
        if (slide->isBlankSlide()) {
            auto *blank = map.value(SVMacStoryboardBlankView::key(*slide));
            // The list holds one pointer even when the blank slide has no view, so it is the
            // absent item that makes `taken` refuse this case, not an empty list.
            if (!taken(blank ? SVPasteboardItem::with(*slide, clickedIndex) : std::nullopt, {blank}))
                continue;
            drag.uuids.insert(slide->uuid());
            slidesLeaving.push_back(slide);
        } else if (controller->isFullySelected(slide)) {
            if (!taken(SVPasteboardItem::with(*slide, clickedIndex), cells))
                continue;
            drag.uuids.insert(slide->uuid());
            for (const auto &layer : slide->visualObjects()) {
                commands.keepReachable(*layer);
                drag.uuids.insert(layer->uuid());
            }
            // The slide's audio items are noted too, so keepsIdentities says no when one of them
            // is still in the receiving show.
            for (const auto &audio : slide->audioObjects())
                drag.uuids.insert(audio->uuid());
            slidesLeaving.push_back(slide);
        } else if (!selectedLayers.empty()) {
            if (!taken(SVPasteboardItem::with(selectedLayers, clickedIndex), cells))
                continue;
            for (const auto &layer : selectedLayers) {
                commands.keepReachable(*layer);
                drag.uuids.insert(layer->uuid());
                layersLeaving.push_back(layer);
            }
        }
    }
    QRectF enclosing;
    std::vector<SVMacStoryboardObjectView *> allViews;
    for (const auto &views : itemViews)
        for (SVMacStoryboardObjectView *each : views) {
            enclosing = enclosing.isNull() ? each->frame() : enclosing.united(each->frame());
            allViews.push_back(each);
        }
    const QRectF frame = draggingFrame(enclosing, mouse);
    const QPixmap image = draggingImage(allViews, enclosing, draggingImageAlpha(qsizetype(items.size())));
    // Cleared while what leaves is still in the show: a deletion drops its objects from the selection
    // unrecorded, and a refused drag's undo would then bring back the objects without their selection.
    controller->select({}, {}, {}, true);
    // Audio items belong to slides, so the order matters. The dragged ones are deleted first;
    // those that stay are stashed while slides and layers go, and are put back on the slides that
    // remain.
    if (move) {
        for (const auto &audio : audioLeaving)
            controller->deleteObject(audio);
        controller->stashAudioObjects();
        for (const auto &slide : slidesLeaving)
            controller->deleteObject(slide);
        for (const auto &layer : layersLeaving)
            controller->deleteObject(layer);
        controller->restoreStashedAudioObjects();
        undo->setActionIsDiscardable(false);
        undo->setActionName(text(QStringLiteral("Delete")));
    }
    // Laid out now, so that the user already sees the show without the moved objects while the
    // drag runs.
    storyboard->scene().invalidateHorizontalLayout();
    storyboard->scene().updateSubviewLayout(true);

    // Stays at this value when no item could be made. The step is then cancelled below, which also
    // takes back the shifted chapters and the cleared selection.
    Qt::DropAction action = Qt::IgnoreAction;
    if (!items.empty()) {
        const QGraphicsScene *owner = m_root.scene();
        QWidget *source = owner && !owner->views().isEmpty() ? owner->views().front()->viewport() : nullptr;
        auto *mimeData = new QMimeData;
        SVPasteboardItem::write(items, *mimeData);
        auto *qdrag = new QDrag(source);
        // The drag object takes ownership of the data, so it is not freed here.
        qdrag->setMimeData(mimeData);
        qdrag->setPixmap(image);
        qdrag->setHotSpot((mouse - frame.topLeft()).toPoint());
        // Noted as the drag's origin, so that storyboardItems can compare it with the source a
        // drop reports.
        drag.source = source;
        // Recorded before the runner starts and cleared as soon as it returns, because the
        // receiving handlers read the record during that call.
        outgoing() = drag;
        action = dragRunner()(*qdrag);
        outgoing().reset();
        qdrag->deleteLater();
    }
    platform::logStoryboard().debug(m_root.instanceIdentifier() +
                                    QStringLiteral(".draggingSession(_:endedAt:operation:) %1").arg(int(action)));
    // The drag consumed the release: its end closes what the release would have.
    if (action == Qt::IgnoreAction)
        dragStep.cancel();
    else
        dragStep.commit();
    // The drag's inner step is closed above before the gesture's group is ended here, as undo
    // groups have to close from the inside out.
    m_root.conditionalEndUndoGrouping();
    m_root.clearActiveGesture();
    m_root.cancelAutoscrollRepeating();
    // The storyboard is asked for again, since the event loop of the drag may have changed it.
    // Both outcomes need a new layout: a drop has added objects, and a cancelled step has brought
    // back those taken out.
    if (const auto current = m_root.storyboardViewController()) {
        current->scene().invalidateHorizontalLayout();
        current->scene().updateSubviewLayout(true);
    }
}

// ---- Drops of storyboard objects ----

std::vector<SVPasteboardItem> SVStoryboardObjectDrags::storyboardItems(const SVMacDraggingInfo &info)
{
    // Storyboard objects come only from a storyboard of this program, and only while its drag runs.
    const auto &drag = outgoing();
    // The comparison is with the widget the drag began on, not the one under the pointer, so a
    // drop on another document's storyboard is accepted as well.
    if (!info.source || !info.data || !drag || drag->source != info.source)
        return {};
    return SVPasteboardItem::items(info.data);
}

// Tells whether dropped objects may keep their uuids. A copy may not, as its sources are still
// there. A move may, provided that none of its uuids is in the receiving show.
bool SVStoryboardObjectDrags::keepsIdentities(const SVAuthoringSlideshowController &receiver)
{
    const auto &drag = outgoing();
    if (!drag || !drag->sourcesDeleted)
        return false;
    // After a move within one show the sources are already deleted, so their uuids are free again.
    // If just one of them is still present, the whole drag is decoded as a copy.
    return !uuidsInShow(receiver).intersects(drag->uuids);
}

Qt::DropAction SVStoryboardObjectDrags::storyboardDragOperation()
{
    const auto &drag = outgoing();
    return drag && drag->sourcesDeleted ? Qt::MoveAction : Qt::CopyAction;
}

// Takes a drag of exactly one layer, which may come alone or inside its slide. Dropped on a slide,
// the layer joins it; dropped between slides, it comes as its own slide or gets a new one made
// around it. Decoding and media import happen first, so a failure there leaves the show unchanged.
SVMacDropHandler SVStoryboardObjectDrags::dropSingleVisualObject()
{
    return svstoryboarddrops::build(
        m_root, QStringLiteral("dropSingleVisualObject()"), [this](svstoryboarddrops::Start &start) {
            auto &[handler, name, controller, alive, weakStoryboard] = start;
            const QString undoName = text(QStringLiteral("Drag Layer"));
            handler.recognize = [](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &info) {
                const auto items = storyboardItems(info);
                // An item without a count does not equal 1 either, so it falls through to the
                // other handlers.
                return items.size() == 1 && items.front().integer(SVPasteboardType::visualObjectCount) == 1;
            };
            m_root.markLocations(
                handler, name,
                [](SVMacStoryboardViewController &storyboard, const SVMacDraggingInfo &info) {
                    return std::optional(
                        storyboard.drops().dropLocator().dropLocationForDraggingSingleVisualObject(info.location));
                },
                storyboardDragOperation);
            handler.onPerform = [this, alive, weakStoryboard, controller,
                                 undoName](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &info) {
                const auto storyboard = weakStoryboard.lock();
                const auto items = storyboardItems(info);
                if (alive.expired() || !storyboard || storyboard->drops().dropLocations().isEmpty() || items.empty())
                    return false;
                const auto &marked = storyboard->drops().dropLocations();
                // Several places may be marked, and the smallest by the locations' own order is
                // taken, so the choice does not depend on how they are stored.
                const SVMacStoryboardDropLocation location = *std::min_element(marked.begin(), marked.end());
                const SVPasteboardItem &item = items.front();
                const bool keep = keepsIdentities(*controller);
                std::shared_ptr<SVSlideObject> slide;
                std::vector<std::shared_ptr<SVVisualObject>> layers;
                {
                    // The scope ends before the import and the insertion, so that the purpose for
                    // the whole process covers just the decoding. The item is tried as a slide
                    // first and as bare layers after that.
                    PurposeScope purpose(keep ? SVModelObject::move : CodingPurpose::deepCopy);
                    slide = item.decodeObject<SVSlideObject>(SVPasteboardType::slideObject);
                    if (slide)
                        layers = slide->visualObjects();
                    else if (const auto data = item.data(SVPasteboardType::visualObjects))
                        layers = SVVisualObjectFamily::visualObjects(*data);
                }
                // Covers both an item that could not be decoded and a slide without layers.
                if (layers.empty())
                    return false;
                const auto owner = m_root.document();
                SVStoryboardEditCommands commands(owner, SVStoryboardEditCommands::environmentOf(*storyboard));
                QStringList missing;
                const auto *insertLayer = location.as<SVMacStoryboardDropLocation::InsertLayer>();
                const auto *insertSlide = location.as<SVMacStoryboardDropLocation::InsertSlide>();
                const auto target =
                    insertLayer ? controller->objectInSlideObjectsAtIndex(insertLayer->slideIndex) : nullptr;
                // Refuses a layer drop whose slide is no longer there and any location that is
                // neither for a layer nor for a slide.
                if ((insertLayer && !target) || (!insertLayer && !insertSlide))
                    return false;
                // A slide keeps its own layers; one around a lone layer, or a layer into another slide, takes the
                // first.
                const bool wholeSlide = insertSlide && slide;
                if (wholeSlide)
                    commands.importSlide(*slide, missing);
                else
                    commands.importLayers(layers, missing);
                // Missing media refuse the drop only when nothing is left to insert. Otherwise the
                // rest goes in, and the user is told after the insertion.
                if (!missing.isEmpty() && (wholeSlide ? slide->isBlankSlide() : layers.empty())) {
                    commands.tell({}, missing);
                    return false;
                }
                const auto layer = wholeSlide ? nullptr : layers.front();
                // A lone layer leaves the slide that carried it.
                if (slide && layer)
                    while (slide->countOfVisualObjects() > 0)
                        slide->removeObjectFromVisualObjectsAtIndex(slide->countOfVisualObjects() - 1);
                // Collected in a closure so that insertAsOneStep can run all of it as a single
                // undo step. The preparations above stay outside that step.
                const auto changes = [&] {
                    if (insertLayer) {
                        controller->insert(layer, target, insertLayer->visualIndex);
                        // Needed only for objects decoded as copies. Those that kept their uuids
                        // can keep their smart group references as well.
                        if (!keep)
                            controller->convertSmartGroupUUIDs(*layer, false);
                        controller->select({target}, {layer}, {}, true);
                        controller->setPlayhead(insertLayer->slideIndex, true, true);
                        return;
                    }
                    // A layer dropped between slides needs a slide to hold it. The drag's record
                    // is still set at this point, because the drop runs inside the drag.
                    if (!wholeSlide) {
                        slide = SVModelObject::make<SVSlideObject>();
                        // The new slide lasts and moves as the one the layer came from, when the drag tells.
                        if (const auto &drag = outgoing(); drag && drag->slideDuration) {
                            slide->setDuration(*drag->slideDuration);
                            slide->setAnimated(drag->slideAnimated.value_or(slide->animated()));
                        }
                    }
                    // The existing audio items are stashed while a slide is added between the
                    // others, and put back once the new slide and its layer stand in the show.
                    controller->stashAudioObjects();
                    controller->insert(slide, insertSlide->slideIndex);
                    if (layer)
                        controller->insert(layer, slide, 0);
                    controller->restoreStashedAudioObjects();
                    // A whole slide may bring a chapter with it, so duplicates are looked for
                    // after it is in the show, given the chapter's name and the place of the
                    // slide.
                    if (wholeSlide) {
                        const auto chapter = slide->chapterObject();
                        controller->removeDuplicateChapters(chapter ? std::optional(chapter->name()) : std::nullopt,
                                                            insertSlide->slideIndex);
                    }
                    if (!keep)
                        controller->convertSmartGroupUUIDs({slide}, false);
                    controller->select({slide}, slide->visualObjects(), {}, true);
                    controller->setPlayhead(insertSlide->slideIndex, true, true);
                    storyboard->scene().invalidateHorizontalLayout();
                    storyboard->scene().updateSubviewLayout(true);
                };
                svstoryboarddrops::insertAsOneStep(owner->undoManager(), changes, undoName);
                commands.tell({}, missing);
                // Posted after the undo step has been made, so that whoever listens finds the
                // finished show.
                post(insertLayer ? didInsertLayer : didInsertSlide);
                return true;
            };
        });
}

// Takes a drag of one audio item and nothing else. The item is decoded once on entering and kept
// in a shared state; each move marks a place for it, and the drop uses the marked place. A free
// item on a timeline is placed to the second, any other at the start of a slide.
SVMacDropHandler SVStoryboardObjectDrags::dropSingleAudioObject()
{
    return svstoryboarddrops::build(
        m_root, QStringLiteral("dropSingleAudioObject()"), [this](svstoryboarddrops::Start &start) {
            auto &[handler, name, controller, alive, weakStoryboard] = start;
            struct State {
                std::shared_ptr<SVAudioObject> audio;
                // How many slides the item's own slide lies from the one it was grabbed at. An
                // item that starts on slide 3 and is held over slide 5 has -2.
                qint64 offset = 0;
                // A free item over a timeline: where its start stands, for the last marked location.
                std::optional<TimelineStart> start;
            };
            auto state = std::make_shared<State>();
            handler.recognize = [](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &info) {
                const auto items = storyboardItems(info);
                if (items.size() != 1 || items.front().integer(SVPasteboardType::audioObjectCount) != 1)
                    return false;
                const auto layers = items.front().integer(SVPasteboardType::visualObjectCount);
                // An item that also holds layers is refused here and left to the handler for
                // several objects.
                return !layers || *layers == 0;
            };
            handler.onEntered = [state, controller](SVDocument &, SVMacDropHandlerMixin &,
                                                    const SVMacDraggingInfo &info) {
                const auto items = storyboardItems(info);
                // The state outlives a single drag, so what an earlier one left is cleared before
                // anything can fail.
                state->audio.reset();
                state->offset = 0;
                state->start.reset();
                if (items.empty())
                    return Qt::IgnoreAction;
                {
                    PurposeScope purpose(keepsIdentities(*controller) ? SVModelObject::move : CodingPurpose::deepCopy);
                    state->audio = items.front().decodeObject<SVAudioObject>(SVPasteboardType::audioObject);
                }
                // Both numbers were written at the drag's start. With an offset of -2, pointing at
                // slide 8 means that the item starts at slide 6.
                state->offset = items.front().integer(SVPasteboardType::slideIndex).value_or(0) -
                                items.front().integer(SVPasteboardType::clickedIndex).value_or(0);
                return state->audio ? storyboardDragOperation() : Qt::IgnoreAction;
            };
            handler.onUpdated = [this, alive, weakStoryboard, state, name,
                                 controller](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &info) {
                const auto storyboard = weakStoryboard.lock();
                if (alive.expired() || !storyboard || !state->audio)
                    return Qt::IgnoreAction;
                // A free item grabbed on a timeline and dragged over one goes where its start is let go.
                qint64 offset = state->offset;
                std::optional<TimelineStart> start =
                    freeItemStart(*storyboard, m_root.document().get(), *state->audio,
                                  controller->countOfSlideObjects(), info.location.x());
                // The start is already known in this case, so the offset is worked out backwards
                // to reach it: with the pointer over slide 8 and the start on slide 6, the locator
                // is given -2.
                if (start)
                    if (const auto pointed = storyboard->layoutRect(info.location.x(), true))
                        offset = start->slideIndex - pointed->first;
                // Where no place is found the last mark stays, and the drop lands there.
                if (const auto location = storyboard->drops().dropLocator().dropLocationForDraggingAudioObject(
                        state->audio, info.location, offset)) {
                    const auto *add = location->as<SVMacStoryboardDropLocation::AddAudio>();
                    // Where the track is taken at that slide the item starts later, at a slide's start.
                    state->start = add && start && add->slideIndex == start->slideIndex ? start : std::nullopt;
                    storyboard->drops().setDropLocations({*location});
                    platform::logStoryboard().verbose(m_root.instanceIdentifier() + QLatin1Char('.') + name +
                                                      QStringLiteral(".onUpdated dropLocations = 1"));
                }
                // Accepted even when no place was found this time, as an earlier mark may still
                // stand.
                return storyboardDragOperation();
            };
            handler.onExited = [this, alive, name](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo *) {
                if (!alive.expired())
                    m_root.clearDropLocations(name + QStringLiteral(".onExited"));
            };
            handler.onPerform = [this, alive, weakStoryboard, state, controller](SVDocument &, SVMacDropHandlerMixin &,
                                                                                 const SVMacDraggingInfo &info) {
                const auto storyboard = weakStoryboard.lock();
                const auto owner = m_root.document();
                if (alive.expired() || !storyboard || !owner || !state->audio ||
                    storyboard->drops().dropLocations().isEmpty())
                    return false;
                const auto &marked = storyboard->drops().dropLocations();
                const SVMacStoryboardDropLocation location = *std::min_element(marked.begin(), marked.end());
                const auto *add = location.as<SVMacStoryboardDropLocation::AddAudio>();
                // The index may lie beyond the last slide, since blank slides are added to reach
                // it below. The upper limit keeps a drop from asking for more slides than is
                // allowed.
                if (!add || add->slideIndex < 0 || add->slideIndex > SVStoryboardEditCommands::largestSlideIndex())
                    return false;
                const auto audio = state->audio;
                SVStoryboardEditCommands commands(owner, SVStoryboardEditCommands::environmentOf(*storyboard));
                QStringList missing;
                // Imported before the undo step starts, so an item whose media cannot be had is
                // refused with the show unchanged.
                if (!commands.importMedia(*audio, missing)) {
                    commands.tell({}, missing);
                    return false;
                }
                // The release may come without a last update: where it lands counts, at the marked slide.
                std::optional<TimelineStart> start = freeItemStart(
                    *storyboard, owner.get(), *audio, controller->countOfSlideObjects(), info.location.x());
                // The start at the release counts if it falls on the marked slide; otherwise the
                // one noted with the last mark is tried.
                if (!start || start->slideIndex != add->slideIndex)
                    start = state->start;
                // Checked against the slide once more, as the noted start may be absent. A start
                // 2.5 s into the marked slide switches the automatic start off and sets the offset
                // to 2.5. Without a matching start the item begins automatically.
                if (start && start->slideIndex == add->slideIndex) {
                    audio->setFadeinAutomatic(false);
                    audio->setFadeinOffset(start->offset);
                } else {
                    audio->setFadeinAutomatic(true);
                }
                audio->setFadeoutAutomatic(true);
                // Set by the closure as its last act, so that a failure inside it is seen here and
                // the drop is refused.
                bool inserted = false;
                const auto changes = [&] {
                    // A place past the end gets its slide by appending blank ones. If no slide
                    // results, the closure leaves without inserting, and `inserted` stays false.
                    const auto slide = controller->potentiallyAppendBlankSlides(qsizetype(add->slideIndex));
                    if (!slide)
                        return;
                    controller->insert(audio, slide, add->trackIndex);
                    controller->select({}, {}, {audio}, true);
                    controller->setPlayhead(add->slideIndex, false, true);
                    // The lifetime the locator worked out for this place is set after the item is
                    // in the show, so it is the value that stands at the end.
                    audio->setLifetime(add->lifetime);
                    storyboard->scene().invalidateHorizontalLayout();
                    inserted = true;
                };
                auto *undo = owner->undoManager();
                svstoryboarddrops::insertAsOneStep(undo, changes);
                // The step is named only when something went in, so a refused drop does not give
                // its name to the undo manager.
                if (undo && inserted)
                    undo->setActionName(text(QStringLiteral("Drag Audio")));
                // The object is the document's now: a later drag decodes its own.
                state->audio.reset();
                return inserted;
            };
            handler.onEnded = [this, alive, weakStoryboard, name](SVDocument &, SVMacDropHandlerMixin &,
                                                                  const SVMacDraggingInfo *) {
                // The storyboard is told of the end through its own weak pointer, apart from the
                // check on the root view, so it hears of it even when the root view is gone.
                if (const auto storyboard = weakStoryboard.lock())
                    storyboard->dropEnded();
                if (!alive.expired())
                    m_root.clearDropLocations(name + QStringLiteral(".onEnded"));
            };
        });
}

// Inserts the layers one after another and returns them with their slide, or nothing when the
// slide does not exist. It opens no undo step itself, so the caller has to.
std::vector<std::shared_ptr<SVModelObject>>
SVStoryboardObjectDrags::addLayers(const std::vector<std::shared_ptr<SVVisualObject>> &layers, qsizetype slideIndex,
                                   qsizetype visualIndex)
{
    const auto controller = m_root.slideshowController();
    const auto slide = controller ? controller->objectInSlideObjectsAtIndex(slideIndex) : nullptr;
    if (!slide || layers.empty())
        return {};
    std::vector<std::shared_ptr<SVModelObject>> inserted;
    for (size_t offset = 0; offset < layers.size(); ++offset) {
        // The position is held to the slide's current count, which grows with each insertion. For
        // two layers at position 5 of a slide that holds two, the first goes in at 2 and the
        // second at 3.
        controller->insert(layers[offset], slide,
                           std::min<qsizetype>(visualIndex + qsizetype(offset), slide->countOfVisualObjects()));
        inserted.push_back(layers[offset]);
    }
    // The slide joins the result because the caller selects what is returned, and a selected layer
    // goes with its slide.
    inserted.push_back(slide);
    return inserted;
}

// Takes the storyboard drags that bring slides, layers and audio items together. Everything is
// decoded on entering, so that the moves can mark places for real objects. At the drop the visual
// part goes to a single place, while the audio items are decoded anew and shifted as a group, all
// in one undo step.
SVMacDropHandler SVStoryboardObjectDrags::dropMultipleMediaObjects()
{
    return svstoryboarddrops::build(
        m_root, QStringLiteral("dropMultipleMediaObjects()"), [this](svstoryboarddrops::Start &start) {
            auto &[handler, name, controller, alive, weakStoryboard] = start;
            struct State {
                SVStoryboardEditCommands::Decoded decoded;
                // The slide each audio item came from, by the item's uuid, for the locator to work
                // out its new place.
                QHash<QString, qint64> incomingIndexes;
                // The slide of this storyboard over which the drag entered. It is not the slide
                // the drag was taken by, which is written in the items.
                qint64 clickedSlideIndex = 0;
                // Decided on entering and used again at the drop, so that both decodings treat the
                // uuids alike.
                bool keep = false;
            };
            auto state = std::make_shared<State>();
            // Only drags of storyboard objects that decode to something: any other drag is no one's here.
            handler.recognize = [](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &info) {
                // Dragged media files take precedence, so a drag that has some is left to other
                // handlers.
                return SVDraggedFileCache::mediaFiles().empty() && !storyboardItems(info).empty();
            };
            handler.onEntered = [this, alive, weakStoryboard, state, controller](
                                    SVDocument &document, SVMacDropHandlerMixin &, const SVMacDraggingInfo &info) {
                const auto storyboard = weakStoryboard.lock();
                const auto items = storyboardItems(info);
                if (alive.expired() || !storyboard || items.empty())
                    return Qt::IgnoreAction;
                state->keep = keepsIdentities(*controller);
                state->clickedSlideIndex = storyboard->drops().dropLocator().slideIndex(info.location.x(), true, true);
                state->incomingIndexes.clear();
                QStringList problems;
                {
                    // Covers the decoding of the slides and audio items alone. The drop opens a
                    // second scope of its own for the audio items.
                    PurposeScope purpose(state->keep ? SVModelObject::move : CodingPurpose::deepCopy);
                    SVStoryboardEditCommands commands(std::static_pointer_cast<SVDocument>(document.shared_from_this()),
                                                      SVStoryboardEditCommands::environmentOf(*storyboard));
                    state->decoded = commands.decode(items, problems);
                }
                // The two lists run parallel, so the same index names an item and its slide.
                for (size_t index = 0; index < state->decoded.audioObjects.size(); ++index)
                    state->incomingIndexes.insert(state->decoded.audioObjects[index]->uuid(),
                                                  state->decoded.audioSlideIndexes[index]);
                if (state->decoded.slides.empty() && state->decoded.audioObjects.empty())
                    return Qt::IgnoreAction;
                return storyboardDragOperation();
            };
            handler.onUpdated = [this, alive, weakStoryboard, state, name](SVDocument &, SVMacDropHandlerMixin &,
                                                                           const SVMacDraggingInfo &info) {
                const auto storyboard = weakStoryboard.lock();
                if (alive.expired() || !storyboard ||
                    (state->decoded.slides.empty() && state->decoded.audioObjects.empty()))
                    return Qt::IgnoreAction;
                // Unlike the handlers for one object, this may mark several places at once: one
                // for the slides or layers and others for the audio items.
                const auto locations = storyboard->drops().dropLocator().dropLocationForDraggingMultipleMediaObjects(
                    info.location, state->decoded.slides, state->decoded.audioObjects, state->incomingIndexes,
                    state->clickedSlideIndex);
                storyboard->drops().setDropLocations(locations);
                platform::logStoryboard().verbose(
                    m_root.instanceIdentifier() + QLatin1Char('.') + name +
                    QStringLiteral(".onUpdated dropLocations = %1").arg(locations.size()));
                return storyboardDragOperation();
            };
            handler.onExited = [this, alive, name](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo *) {
                if (!alive.expired())
                    m_root.clearDropLocations(name + QStringLiteral(".onExited"));
            };
            handler.onPerform = [this, alive, weakStoryboard, state, controller](
                                    SVDocument &document, SVMacDropHandlerMixin &, const SVMacDraggingInfo &info) {
                const auto storyboard = weakStoryboard.lock();
                const auto items = storyboardItems(info);
                if (alive.expired() || !storyboard || items.empty() || storyboard->drops().dropLocations().isEmpty())
                    return false;
                SVStoryboardEditCommands commands(std::static_pointer_cast<SVDocument>(document.shared_from_this()),
                                                  SVStoryboardEditCommands::environmentOf(*storyboard));
                QStringList problems, missing;
                auto &decoded = state->decoded;
                // The media of the slides are brought in before the undo step begins, and what
                // could not be had is gathered for the message at the end.
                for (const auto &slide : decoded.slides)
                    commands.importSlide(*slide, missing);
                // A slide listed in `carriers` that is blank after the import is dropped, as it
                // has nothing left to bring. Blank slides that are not listed stay, as they were
                // dragged for themselves.
                std::erase_if(decoded.slides, [&decoded](const std::shared_ptr<SVSlideObject> &slide) {
                    return decoded.carriers.contains(slide.get()) && slide->isBlankSlide();
                });
                // The smallest slide or layer location takes the slides; the audio items go once each, moved by as
                // many slides as the drag moved from where it entered.
                std::optional<SVMacStoryboardDropLocation> visualLocation;
                bool hasAudioLocation = false;
                for (const auto &location : storyboard->drops().dropLocations()) {
                    if (location.as<SVMacStoryboardDropLocation::InsertSlide>() ||
                        location.as<SVMacStoryboardDropLocation::InsertLayer>())
                        visualLocation = visualLocation ? std::min(*visualLocation, location) : location;
                    hasAudioLocation = hasAudioLocation || location.as<SVMacStoryboardDropLocation::AddAudio>();
                }
                // The distance in slides between entering and dropping: entering over slide 4 and
                // letting go over slide 7 gives 3. If the drag was taken by slide 2, the audio
                // items are then placed from slide 2 + 3 = 5.
                const qint64 moved = storyboard->drops().dropLocator().slideIndex(info.location.x(), true, true) -
                                     state->clickedSlideIndex;
                std::vector<std::shared_ptr<SVModelObject>> inserted;
                std::optional<qsizetype> playhead;
                const auto changes = [&] {
                    // The visual part goes in first, so the audio items find the new slides
                    // already in place.
                    if (visualLocation) {
                        const auto [slideIndex, visualIndex] = visualLocation->indexes();
                        if (visualLocation->as<SVMacStoryboardDropLocation::InsertSlide>()) {
                            if (!decoded.slides.empty())
                                inserted =
                                    controller->insert(decoded.slides, slideIndex,
                                                       Options(Options::fillBlankSlides | Options::breakAtChapter));
                        } else {
                            // All layers are gathered before any is detached, and this list keeps
                            // them alive once their slides let go of them. They are detached from
                            // the end, so no index shifts during the loop.
                            std::vector<std::shared_ptr<SVVisualObject>> layers;
                            for (const auto &slide : decoded.slides)
                                for (const auto &layer : slide->visualObjects())
                                    layers.push_back(layer);
                            for (const auto &slide : decoded.slides)
                                while (slide->countOfVisualObjects() > 0)
                                    slide->removeObjectFromVisualObjectsAtIndex(slide->countOfVisualObjects() - 1);
                            inserted = addLayers(layers, slideIndex, visualIndex);
                        }
                        // The playhead goes to the drop's place only if something went in there.
                        if (!inserted.empty())
                            playhead = slideIndex;
                    }
                    if (hasAudioLocation) {
                        const auto clicked = items.front().integer(SVPasteboardType::clickedIndex).value_or(0);
                        // insertAudioObjects is given the raw items, so the purpose has to hold
                        // during this call as well. A drag far to the left could give a negative
                        // slide, which becomes 0.
                        PurposeScope purpose(state->keep ? SVModelObject::move : CodingPurpose::deepCopy);
                        for (const auto &audio : commands.insertAudioObjects(
                                 items, qsizetype(std::max<qint64>(0, clicked + moved)), missing, problems)) {
                            inserted.push_back(audio);
                            const auto start = audio->incomingSlideIndex().value_or(0);
                            // The playhead ends at the earliest slide that received anything, be
                            // it a visual object or an audio item.
                            playhead = playhead ? std::min<qsizetype>(*playhead, start) : start;
                        }
                    }
                    // Leaves before the layout, the selection and the playhead are touched, so a
                    // drop that brought nothing changes none of them.
                    if (inserted.empty())
                        return;
                    if (!state->keep)
                        controller->convertSmartGroupUUIDs(decoded.slides, false);
                    storyboard->scene().invalidateHorizontalLayout();
                    controller->select(inserted, true);
                    if (playhead)
                        controller->setPlayhead(*playhead, true, true);
                };
                auto *undo = document.undoManager();
                svstoryboarddrops::insertAsOneStep(undo, changes);
                // Told whether or not anything went in, since part of the objects may have failed.
                commands.tell(problems, missing);
                // Nothing went in: the drop is refused, and a move is put back where it came from.
                if (inserted.empty())
                    return false;
                if (undo)
                    undo->setActionName(text(QStringLiteral("Drag Slides")));
                // Reached only when something was inserted, after the step has been made and
                // named.
                post(didInsertObjects);
                return true;
            };
            handler.onEnded = [this, alive, name](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo *) {
                if (!alive.expired())
                    m_root.clearDropLocations(name + QStringLiteral(".onEnded"));
            };
        });
}
