#include "SVMacStoryboardRootView.h"

#include "SVMacStoryboardAudioView.h"
#include "SVMacStoryboardLabelTrack.h"
#include "SVMacStoryboardLayerView.h"
#include "SVMacStoryboardObjectView.h"
#include "SVMacStoryboardPlayheadView.h"
#include "SVMacStoryboardSlideView.h"
#include "SVMacStoryboardTransitionView.h"
#include "SVMacStoryboardViewController.h"
#include "SVStoryboardEditCommands.h"
#include "SVStoryboardRubberBand.h"
#include "shell/SVMacAuthoringDocument.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowFileDrop.h"

#include "SVAuthoringSlideshowController.h"
#include "analysis/SVImageAIPrefs.h"
#include "animation/SVSlideshowAnimationController.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "import/SVDraggedFile.h"
#include "import/SVImportProgress.h"
#include "import/SVMediaImporter.h"
#include "importviews/SVImportProgressWindow.h"
#include "layers/SVMediaObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVisualObject.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AudioMetadataReader.h"
#include "platform/widgets/HVColorTheme.h"
#include "preferences/SVPrefs.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "text/SVLocalizedStringParser.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

SVMacStoryboardRootView::SVMacStoryboardRootView(QGraphicsItem *parent)
    : QGraphicsObject(parent), m_rubberBand(std::make_unique<SVStoryboardRubberBand>(*this))
{
    setFlag(ItemHasNoContents);
}

SVMacStoryboardRootView::~SVMacStoryboardRootView()
{
    *m_alive = false;
}

std::shared_ptr<SVAuthoringSlideshowController> SVMacStoryboardRootView::slideshowController() const
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(this->document());
    return document && storyboardViewController() ? authoringSlideshowController(*document) : nullptr;
}

void SVMacStoryboardRootView::prepare()
{
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".prepare()"));
    std::vector<SVMacGesture> gestures;
    std::optional<SVMacGesture> selectObjects;
    if (const auto controller = slideshowController())
        selectObjects = m_rubberBand->gesture(controller, m_storyboard);
    for (auto gesture : {contextMenu(), dragSelectedObjectsGesture(), std::move(selectObjects)})
        if (gesture)
            gestures.push_back(std::move(*gesture));
    setPotentialAuthoringGestures(std::move(gestures));
    m_potentialDropHandlers = {dropSingleVisualFile(),       dropMultipleVisualFiles(),    dropSingleAudioFile(),
                               dropSingleSlideSnippetFile(), dropSingleMusicSnippetFile(), dropMultipleSnippetFiles(),
                               dropSingleVisualObject(),     dropSingleAudioObject(),      dropMultipleMediaObjects()};
}

void SVMacStoryboardRootView::cleanup()
{
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".cleanup()"));
    removePotentialGestures();
    m_potentialDropHandlers.clear();
    m_activeDropHandler.reset();
    m_activeGesture.reset();
    m_rubberBand->cleanup();
}

// ---- Event routing ----

void SVMacStoryboardRootView::mouseDown(const QMouseEvent &event)
{
    if (const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(this->document()))
        document->resignFirstResponder();
    setActiveGesture(event);
    // The cursor of the press stays for the whole gesture.
    m_lockedCursor = cursorAt(event.position()).value_or(Qt::ArrowCursor);
    conditionalBeginUndoGrouping();
    // A copy: the gesture may end itself (a drag it starts runs to its end inside onBegan).
    if (const auto gesture = m_activeGesture; gesture && gesture->onBegan)
        gesture->onBegan(event);
}

void SVMacStoryboardRootView::mouseDragged(const QMouseEvent &event)
{
    if (const auto gesture = m_activeGesture; gesture && gesture->onChanged)
        gesture->onChanged(event);
    // A drag the gesture started has ended the gesture.
    if (!m_activeGesture)
        return;
    // Near an edge the strip scrolls on while the mouse rests there, the gesture following each step.
    const auto last = std::shared_ptr<QMouseEvent>(event.clone());
    std::weak_ptr<bool> alive = m_alive;
    autoscroll(event.position(), 64.0, 0.02, [this, alive, last] {
        if (const auto gesture = m_activeGesture; !alive.expired() && gesture && gesture->onChanged)
            gesture->onChanged(*last);
    });
}

bool SVMacStoryboardRootView::autoscrollStep(const QPointF &point, double margin, Qt::KeyboardModifiers modifiers,
                                             const std::function<void()> &action)
{
    const QGraphicsScene *owner = scene();
    auto *view = owner && !owner->views().isEmpty() ? dynamic_cast<SVMacStoryboardScrollView *>(owner->views().front())
                                                    : nullptr;
    if (!view || !std::isfinite(point.x()))
        return false;
    const QRectF visible = view->visibleRect();
    const double left = visible.left() + margin, right = visible.right() - margin;
    const double slow = modifiers.testFlag(Qt::ShiftModifier) ? 5.0 : 1.0;
    bool scrolled = false;
    const QPointF before = view->scrollPosition();
    if (left > point.x()) {
        view->scrollToPoint(QPointF(before.x() - (left - point.x()) * 0.5 / slow, before.y()));
        scrolled = true;
    }
    if (point.x() > right) {
        view->scrollToPoint(QPointF(view->scrollPosition().x() + (point.x() - right) * 0.5 / slow, before.y()));
        scrolled = true;
    }
    if (scrolled && action)
        action();
    return scrolled;
}

bool SVMacStoryboardRootView::autoscroll(const QPointF &point, double margin, double repeatInterval,
                                         const std::function<void()> &action)
{
    platform::logStoryboard().verbose(
        QStringLiteral("SVMacStoryboardRootView.autoscroll(with:margin:repeatInterval:action:)"));
    cancelAutoscrollRepeating();
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    if (!autoscrollStep(point, margin, modifiers, {}))
        return false;
    if (repeatInterval > 0.0) {
        auto *timer = new QTimer(this);
        timer->setInterval(int(std::lround(repeatInterval * 1000.0)));
        connect(timer, &QTimer::timeout, this, [this, margin, action] {
            const QGraphicsScene *owner = scene();
            QPointF mouse(0.0, 0.0);
            if (owner && !owner->views().isEmpty()) {
                QGraphicsView *view = owner->views().front();
                mouse = mapFromScene(view->mapToScene(view->viewport()->mapFromGlobal(QCursor::pos())));
            }
            autoscrollStep(mouse, margin, QGuiApplication::keyboardModifiers(), action);
        });
        timer->start();
        m_autoscrollTimer = timer;
    }
    return true;
}

void SVMacStoryboardRootView::cancelAutoscrollRepeating()
{
    if (m_autoscrollTimer)
        m_autoscrollTimer->deleteLater();
    m_autoscrollTimer = nullptr;
}

bool SVMacStoryboardRootView::isAutoscrollRepeating() const
{
    return m_autoscrollTimer;
}

void SVMacStoryboardRootView::mouseUp(const QMouseEvent &event)
{
    if (const auto gesture = m_activeGesture; gesture && gesture->onEnded)
        gesture->onEnded(event);
    conditionalEndUndoGrouping();
    cancelAutoscrollRepeating();
    m_activeGesture.reset();
    m_lockedCursor.reset();
}

std::optional<Qt::CursorShape> SVMacStoryboardRootView::cursorAt(const QPointF &point) const
{
    if (m_lockedCursor)
        return m_lockedCursor;
    const auto cursorOf = [this, &point](const QGraphicsItem *item) -> std::optional<Qt::CursorShape> {
        const auto *offering = dynamic_cast<const SVMacGestureMixin *>(item);
        if (!offering)
            return std::nullopt;
        const auto &gestures = m_mode == SVControllerMode::authoring ? offering->potentialAuthoringGestures()
                                                                     : offering->potentialPlaybackGestures();
        for (const SVMacGesture &gesture : gestures)
            if (gesture.cursorRects)
                for (const SVMacGesture::CursorRect &rect : gesture.cursorRects())
                    if (rect.rect.contains(point))
                        return rect.cursor;
        return std::nullopt;
    };
    const std::vector<QGraphicsItem *> targets = pressTargets(point);
    for (const QGraphicsItem *item : targets)
        if (const auto cursor = cursorOf(item))
            return cursor;
    // A tile's edge zone reaches into the tile after it, where a press on that tile's left edge drags the
    // same edge.
    const auto storyboard = storyboardViewController();
    const auto tile = std::find_if(targets.begin(), targets.end(), [](const QGraphicsItem *item) {
        return dynamic_cast<const SVMacStoryboardSlideView *>(item) != nullptr;
    });
    if (storyboard && tile != targets.end())
        if (const auto slide = static_cast<const SVMacStoryboardSlideView *>(*tile)->slideObject())
            return cursorOf(storyboard->slideView(slide->prev()));
    return std::nullopt;
}

void SVMacStoryboardRootView::clearActiveGesture()
{
    m_activeGesture.reset();
    m_lockedCursor.reset();
}

bool SVMacStoryboardRootView::keyDown(const QKeyEvent &event)
{
    if (!m_activeGesture)
        return false;
    if (const auto gesture = m_activeGesture; gesture->onKeyDown)
        gesture->onKeyDown(event);
    return true;
}

QMenu *SVMacStoryboardRootView::menuFor(const QMouseEvent &event)
{
    setActiveGesture(event);
    QMenu *menu = nullptr;
    if (const auto gesture = m_activeGesture; gesture && gesture->contextMenu)
        menu = gesture->contextMenu(event);
    m_activeGesture.reset();
    return menu;
}

bool SVMacStoryboardRootView::offerGestures(QGraphicsItem *item, const QSinglePointEvent &event)
{
    auto *offering = dynamic_cast<SVMacGestureMixin *>(item);
    if (!offering)
        return false;
    const std::vector<SVMacGesture> *candidates = nullptr;
    if (m_mode == SVControllerMode::authoring)
        candidates = &offering->potentialAuthoringGestures();
    else if (m_mode == SVControllerMode::playback)
        candidates = &offering->potentialPlaybackGestures();
    if (!candidates)
        return false;
    // A copy of the list: a recognize may change the lists it came from.
    for (const SVMacGesture &gesture : std::vector<SVMacGesture>(*candidates)) {
        if (gesture.recognize && gesture.recognize(event)) {
            m_activeGesture = gesture;
            return true;
        }
    }
    return false;
}

void SVMacStoryboardRootView::setActiveGesture(const QSinglePointEvent &event)
{
    if (m_activeGesture)
        return;
    for (QGraphicsItem *item : pressTargets(event.position()))
        if (offerGestures(item, event))
            return;
}

std::vector<QGraphicsItem *> SVMacStoryboardRootView::pressTargets(const QPointF &point) const
{
    std::vector<QGraphicsItem *> targets;
    if (std::dynamic_pointer_cast<SVMacAuthoringDocument>(document())) {
        if (const auto storyboard = storyboardViewController()) {
            auto *playhead = storyboard->playheadView();
            if (playhead && playhead->triangleView)
                targets.push_back(playhead->triangleView);
        }
    }
    for (QGraphicsItem *item = findSubview(point); item; item = item->parentItem()) {
        targets.push_back(item);
        if (item == this)
            break;
    }
    return targets;
}

QGraphicsItem *SVMacStoryboardRootView::findSubview(const QPointF &point) const
{
    const auto storyboard = storyboardViewController();
    if (!std::dynamic_pointer_cast<SVMacAuthoringDocument>(document()) || !storyboard)
        return nullptr;
    storyboard->scene().placeViews(point.x(), point.x());
    for (SVMacStoryboardLabelTrack *track :
         {storyboard->playhead().topLabelTrack(), storyboard->playhead().bottomLabelTrack()}) {
        if (!track || !track->parentItem())
            continue;
        const QPointF inParent = track->parentItem()->mapFromItem(this, point);
        if (auto *label = dynamic_cast<SVMacStoryboardLabel *>(track->originalHitTest(inParent)))
            return label->owningSlideView.data();
    }
    const QList<QGraphicsItem *> items = childItems();
    const auto shown = [](const QGraphicsItem *item) { return item->isVisible() && item->opacity() > 0.0; };
    // Children in stacking order from the bottom: walked from the top.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto *transition = dynamic_cast<SVMacStoryboardTransitionView *>(*it);
        if (transition && shown(transition) && transition->contains(point))
            return transition;
    }
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto *view = dynamic_cast<SVMacStoryboardObjectView *>(*it);
        if (view && shown(view) && view->contains(point))
            return view;
    }
    return const_cast<SVMacStoryboardRootView *>(this);
}

void SVMacStoryboardRootView::conditionalBeginUndoGrouping()
{
    if (m_mode != SVControllerMode::authoring)
        return;
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".conditionalBeginUndoGrouping()"));
    if (const auto document = this->document(); document && document->undoManager() && !m_undoGesture) {
        m_undoGesture.emplace(document->sharedUndoManager());
        m_undoGesture->begin();
    }
}

void SVMacStoryboardRootView::conditionalEndUndoGrouping()
{
    // Only an authoring press opened a step; one that playback interrupted still ends here.
    if (!m_undoGesture)
        return;
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".conditionalEndUndoGrouping()"));
    // Taken out first: what the step's end tells its observers may start the next press.
    std::optional<platform::UndoGesture> gesture = std::exchange(m_undoGesture, std::nullopt);
    gesture->commit();
}

void SVMacStoryboardRootView::modifySelection(const std::vector<std::shared_ptr<SVModelObject>> &objects,
                                              const QSinglePointEvent &event)
{
    const auto storyboard = storyboardViewController();
    if (!slideshowController() || !storyboard)
        return;
    const auto column = storyboard->layoutRect(event.position().x(), true);
    storyboard->selection().modifySelection(objects, column ? column->first : 0, event.modifiers());
}

// ---- Drops ----

namespace {

using Options = SVAuthoringSlideshowController::Options;

const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");

void logDrop(const SVMacStoryboardRootView &view, const QString &step)
{
    platform::logStoryboard().verbose(view.instanceIdentifier() + QLatin1Char('.') + step);
}

// A failed import of a drop: logged, and told to the user unless it was cancelled.
void reportImportFailure(SVMacAuthoringDocument &owner, const QString &handlerName, const std::exception_ptr &error)
{
    platform::logStoryboard().error(QStringLiteral("SVMacStoryboardRootView.") + handlerName +
                                    QStringLiteral(".onPerform error = ") + SVMediaImporter::describe(error));
    SVWindowFileDrop::reportImportFailure(owner, error);
}

// Starts an import and hands its result to `use` unless the document began to close meanwhile; a failure,
// thrown at once or reported later, goes to `fail`. False when the import could not even start.
template <class T>
bool chainImport(const std::shared_ptr<SVMacAuthoringDocument> &owner, const std::function<SVPromise<T>()> &start,
                 std::function<void(const T &)> use, const std::function<void(std::exception_ptr)> &fail)
{
    try {
        start().then(
            [owner, use = std::move(use), fail](const T &value) {
                if (owner->isClosing() || owner->isClosed())
                    return fail(std::make_exception_ptr(
                        SVMediaImporter::ImportException(SVMediaImporter::ImportError::documentIsClosing)));
                use(value);
            },
            fail);
    } catch (...) {
        fail(std::current_exception());
        return false;
    }
    return true;
}

// Opens the snippet of a dragged file: the file received, then read as a snippet document, which goes to
// `use`; each step fails with documentIsClosing once the document closes. False when it could not even start.
bool openSnippet(const std::shared_ptr<SVMacAuthoringDocument> &owner, const std::shared_ptr<SVMediaImporter> &importer,
                 const std::shared_ptr<SVDraggedFile> &file,
                 std::function<void(const std::shared_ptr<SVDocument> &)> use,
                 const std::function<void(std::exception_ptr)> &fail)
{
    return chainImport<SVDraggedFile::Local>(
        owner, [importer, file] { return importer->urlPromise(file); },
        [owner, importer, use = std::move(use), fail](const SVDraggedFile::Local &local) {
            chainImport<std::shared_ptr<SVDocument>>(
                owner, [importer, url = local.url] { return importer->snippetDocumentPromise(url); }, use, fail);
        },
        fail);
}

// What the metadata of the drag's one snippet file counts: a missing key, a value that is no integer or a
// negative one reads 0. None unless the drag holds exactly one file, a snippet.
struct SnippetCounts {
    qint64 slides = 0, layers = 0, discardableLayers = 0, audioItems = 0, audioLength = 0;
};
std::optional<SnippetCounts> snippetCounts(const SVDraggedFileCache::Files &files)
{
    if (files.size() != 1 || !files.front()->isSnippetType())
        return std::nullopt;
    const platform::PlistDictionary metadata = files.front()->mediaMetadata();
    const auto count = [&metadata](const char *key) {
        return std::max<qint64>(0, metadata.decodeIfPresent<qint64>(QString::fromLatin1(key)).value_or(0));
    };
    return SnippetCounts{count("slideCount"), count("visualItemCount"), count("discardableVisualItemCount"),
                         count("audioItemCount"), count("audioItemLength")};
}

} // namespace

SVMacDraggingInfo SVMacStoryboardRootView::inRoot(const SVMacDraggingInfo &info) const
{
    SVMacDraggingInfo local = info;
    if (const QGraphicsScene *owner = scene(); owner && !owner->views().isEmpty())
        local.location = mapFromScene(owner->views().front()->mapToScene(info.location.toPoint()));
    return local;
}

Qt::DropAction SVMacStoryboardRootView::draggingEntered(const SVMacDraggingInfo &info)
{
    logDrop(*this, QStringLiteral("draggingEntered(_:)"));
    return enterHandlers(document().get(), inRoot(info));
}

Qt::DropAction SVMacStoryboardRootView::draggingUpdated(const SVMacDraggingInfo &info)
{
    logDrop(*this, QStringLiteral("draggingUpdated(_:)"));
    const SVMacDraggingInfo local = inRoot(info);
    // A drag near an edge scrolls the strip to where it is headed.
    if (document() && activeDropHandler() && activeDropHandler()->onUpdated)
        autoscroll(local.location);
    return updateHandler(document().get(), local);
}

void SVMacStoryboardRootView::draggingExited(const SVMacDraggingInfo *info)
{
    logDrop(*this, QStringLiteral("draggingExited(_:)"));
    const std::optional<SVMacDraggingInfo> local = info ? std::optional(inRoot(*info)) : std::nullopt;
    exitHandler(document().get(), local ? &*local : nullptr);
}

bool SVMacStoryboardRootView::prepareForDragOperation(const SVMacDraggingInfo &info)
{
    logDrop(*this, QStringLiteral("prepareForDragOperation(_:)"));
    return prepareHandler(document().get(), inRoot(info));
}

bool SVMacStoryboardRootView::performDragOperation(const SVMacDraggingInfo &info)
{
    logDrop(*this, QStringLiteral("performDragOperation(_:)"));
    const auto document = this->document();
    // A drop is an edit, whatever selection steps its group held before.
    if (document && activeDropHandler() && document->undoManager())
        document->undoManager()->setActionIsDiscardable(false);
    return performHandler(document.get(), inRoot(info));
}

void SVMacStoryboardRootView::concludeDragOperation(const SVMacDraggingInfo *info)
{
    logDrop(*this, QStringLiteral("concludeDragOperation(_:)"));
    if (const QGraphicsScene *owner = scene(); owner && !owner->views().isEmpty()) {
        QGraphicsView *view = owner->views().front();
        view->setFocus(Qt::OtherFocusReason);
        view->activateWindow();
    }
    const std::optional<SVMacDraggingInfo> local = info ? std::optional(inRoot(*info)) : std::nullopt;
    concludeHandler(document().get(), local ? &*local : nullptr);
}

void SVMacStoryboardRootView::draggingEnded(const SVMacDraggingInfo *info)
{
    logDrop(*this, QStringLiteral("draggingEnded(_:)"));
    const std::optional<SVMacDraggingInfo> local = info ? std::optional(inRoot(*info)) : std::nullopt;
    endHandler(document().get(), local ? &*local : nullptr);
}

void SVMacStoryboardRootView::clearDropLocations(const QString &handlerName)
{
    const auto storyboard = storyboardViewController();
    if (!std::dynamic_pointer_cast<SVMacAuthoringDocument>(document()) || !storyboard)
        return;
    storyboard->drops().setDropLocations({});
    platform::logStoryboard().debug(QStringLiteral("SVMacStoryboardRootView.clearDropLocations(handlerName:).") +
                                    handlerName);
}

void SVMacStoryboardRootView::insert(const std::shared_ptr<SVVisualObject> &object,
                                     const SVMacStoryboardDropLocation &location)
{
    const QString prefix = instanceIdentifier() + QStringLiteral(".insert(_:at:)");
    platform::logStoryboard().debug(prefix);
    const auto controller = slideshowController();
    const auto storyboard = storyboardViewController();
    const auto document = this->document();
    if (!controller || !storyboard || !object)
        return;
    const auto name = [&](const QString &key) {
        if (auto *undo = document->undoManager())
            undo->setActionName(platform::localized(key, storyboardTable));
    };
    // The insertion, the selection and the playhead are one step, also when it arrives after the drag.
    const auto changes = [&] {
        if (const auto *slide = location.as<SVMacStoryboardDropLocation::InsertSlide>()) {
            platform::logStoryboard().debug(prefix + QStringLiteral(" insert slide at %1").arg(slide->slideIndex));
            const auto inserted =
                controller->insert(std::vector<std::shared_ptr<SVVisualObject>>{object}, slide->slideIndex, 0,
                                   Options(Options::initializeAnimations | Options::adjustSlideDurationToMovies));
            storyboard->invalidateHorizontalLayout(slide->slideIndex);
            controller->select(inserted, true);
            controller->setPlayhead(slide->slideIndex, true, true);
            name(QStringLiteral("Insert"));
        } else if (const auto *layer = location.as<SVMacStoryboardDropLocation::InsertLayer>()) {
            const auto slide = controller->objectInSlideObjectsAtIndex(layer->slideIndex);
            if (!slide)
                return;
            platform::logStoryboard().debug(
                prefix + QStringLiteral(" insert layer at (%1,%2)").arg(layer->slideIndex).arg(layer->visualIndex));
            const bool animated = slide->animated();
            controller->insert(object, slide, layer->visualIndex);
            if (const auto &animation = controller->animationController())
                animation->applyDefaultAnimation({object}, false);
            controller->select({slide}, {object}, {}, true);
            controller->setPlayhead(layer->slideIndex, true, true);
            name(QStringLiteral("Insert"));
            slide->setAnimated(animated);
        } else if (const auto *replaced = location.as<SVMacStoryboardDropLocation::ReplaceLayer>()) {
            platform::logStoryboard().debug(
                prefix +
                QStringLiteral(" replacing layer (%1,%2)").arg(replaced->slideIndex).arg(replaced->visualIndex));
            const auto changed = controller->insert(
                std::vector<std::shared_ptr<SVVisualObject>>{object}, replaced->slideIndex, replaced->visualIndex,
                Options(Options::fillPlaceholders | Options::allowReplacing | Options::initializeAnimations |
                        Options::adjustSlideDurationToMovies));
            controller->select(changed, true);
            controller->setPlayhead(replaced->slideIndex, true, true);
            name(QStringLiteral("Replace"));
        }
    };
    if (auto *undo = document->undoManager())
        undo->withLocalUndoGroup(changes);
    else
        changes();
}

std::optional<SVMacStoryboardRootView::DropHandlerStart>
SVMacStoryboardRootView::startDropHandler(const QString &name, const FileRecognizer &recognizeFiles,
                                          const Locate &locate)
{
    auto controller = slideshowController();
    if (!controller)
        return std::nullopt;
    DropHandlerStart start{SVMacDropHandler(), name, std::move(controller), m_alive, m_storyboard};
    if (recognizeFiles)
        start.handler.recognize = [recognizeFiles](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &) {
            return recognizeFiles(SVDraggedFileCache::mediaFiles());
        };
    if (locate)
        markLocations(start.handler, name, locate);
    return start;
}

void SVMacStoryboardRootView::markLocations(SVMacDropHandler &handler, const QString &name, const Locate &locate,
                                            const std::function<Qt::DropAction()> &operation)
{
    std::weak_ptr<bool> alive = m_alive;
    std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = m_storyboard;
    handler.onUpdated = [this, alive, weakStoryboard, name, locate, operation](SVDocument &, SVMacDropHandlerMixin &,
                                                                               const SVMacDraggingInfo &info) {
        const auto storyboard = weakStoryboard.lock();
        const auto locations = storyboard && !alive.expired() ? locate(*storyboard, info) : std::nullopt;
        if (!locations)
            return Qt::IgnoreAction;
        storyboard->drops().setDropLocations(*locations);
        platform::logStoryboard().verbose(instanceIdentifier() + QLatin1Char('.') + name +
                                          QStringLiteral(".onUpdated dropLocations = %1").arg(locations->size()));
        return operation ? operation() : Qt::CopyAction;
    };
    handler.onExited = [this, alive, name](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo *) {
        if (!alive.expired())
            clearDropLocations(name + QStringLiteral(".onExited"));
    };
    handler.onEnded = [alive, weakStoryboard](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo *) {
        if (const auto storyboard = weakStoryboard.lock(); storyboard && !alive.expired())
            storyboard->dropEnded();
    };
}

SVMacDropHandler SVMacStoryboardRootView::dropSingleVisualFile()
{
    auto start = startDropHandler(
        QStringLiteral("dropSingleVisualFile()"),
        [](const auto &files) {
            return files.size() == 1 &&
                   (files.front()->isImageType() || files.front()->isVideoType() || files.front()->isPDFType());
        },
        [](SVMacStoryboardViewController &storyboard, const SVMacDraggingInfo &info) {
            const auto &files = SVDraggedFileCache::mediaFiles();
            if (files.empty())
                return std::optional<SVMacStoryboardDropLocations>();
            Options options(Options::fillBlankSlides | Options::fillPlaceholders);
            if (info.isOptionDown())
                options = options | Options(Options::allowReplacing);
            return std::optional(storyboard.drops().dropLocator().dropLocationForDraggingSingleVisualFile(
                files.front(), info.location, options));
        });
    if (!start)
        return SVMacDropHandler();
    auto &[handler, name, controller, alive, weakStoryboard] = *start;
    handler.onPerform = [this, alive, name](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &) {
        const auto drop = alive.expired() ? std::nullopt : fileDrop();
        if (!drop)
            return false;
        const auto &[owner, importer, files, location] = *drop;
        const auto file = files.front();
        prepareProgress(1, false);
        const auto fail = [this, alive, owner, name](std::exception_ptr error) {
            reportImportFailure(*owner, name, error);
            if (!alive.expired())
                hideProgress();
        };
        return chainImport<std::shared_ptr<SVVisualObject>>(
            owner, [importer, file] { return importer->visualObjectPromise(file); },
            [this, alive, location](const std::shared_ptr<SVVisualObject> &object) {
                if (alive.expired())
                    return;
                insert(object, location);
                hideProgress();
            },
            fail);
    };
    return std::move(handler);
}

SVMacDropHandler SVMacStoryboardRootView::dropMultipleVisualFiles()
{
    auto start = startDropHandler(
        QStringLiteral("dropMultipleVisualFiles()"),
        [](const auto &files) {
            return files.size() >= 2 && std::all_of(files.begin(), files.end(), [](const auto &file) {
                       return file->isImageType() || file->isVideoType() || file->isPDFType();
                   });
        },
        [](SVMacStoryboardViewController &storyboard, const SVMacDraggingInfo &info) {
            const auto &files = SVDraggedFileCache::mediaFiles();
            return std::optional(storyboard.drops().dropLocator().dropLocationForDraggingMultipleVisualFiles(
                SVMacStoryboardDropLocator::Files(files.begin(), files.end()), info.location));
        });
    if (!start)
        return SVMacDropHandler();
    auto &[handler, name, controller, alive, weakStoryboard] = *start;
    handler.onPerform = [this, alive, weakStoryboard, name, controller](SVDocument &, SVMacDropHandlerMixin &,
                                                                        const SVMacDraggingInfo &) {
        const auto drop = alive.expired() ? std::nullopt : fileDrop();
        if (!drop)
            return false;
        const auto &[owner, importer, files, location] = *drop;
        const auto [slideIndex, visualIndex] = location.indexes();
        auto *windowController = owner->windowController();
        const auto progress = SVImportProgress::make(qint64(files.size()));
        const auto window = SVImportProgressWindow::begin(progress, windowController->window());
        if (SVImageAI::prefs().panAndZoomStrategy() != SVImageAI::Prefs::PanAndZoomStrategy::imageCenter)
            window->setMessage(platform::localized(QStringLiteral("AI Image Analysis"), storyboardTable));
        const auto finish = [weakStoryboard, window] {
            window->end();
            if (const auto storyboard = weakStoryboard.lock())
                storyboard->hideLoadingWheel();
        };
        const auto fail = [owner, name, finish](std::exception_ptr error) {
            reportImportFailure(*owner, name, error);
            finish();
        };
        return chainImport<SVMediaImporter::VisualObjects>(
            owner,
            [importer, files, progress] {
                return importer->visualObjectsPromise(
                    std::vector<SVMediaImporter::DraggedFilePointer>(files.begin(), files.end()), progress);
            },
            [owner, controller, weakStoryboard, window, slideIndex = slideIndex, visualIndex = visualIndex,
             finish](const SVMediaImporter::VisualObjects &objects) {
                window->setMessage(platform::localized(QStringLiteral("Inserting Files"), storyboardTable));
                window->setIndeterminate();
                const auto changes = [&] {
                    const auto inserted = controller->insert(
                        objects, slideIndex, visualIndex,
                        Options(Options::fillBlankSlides | Options::fillPlaceholders | Options::breakAtChapter |
                                Options::initializeAnimations | Options::adjustSlideDurationToMovies));
                    if (const auto storyboard = weakStoryboard.lock())
                        storyboard->invalidateHorizontalLayout(slideIndex);
                    controller->select(inserted, true);
                    controller->setPlayhead(slideIndex, true, true);
                    if (auto *undo = owner->undoManager())
                        undo->setActionName(platform::localized(QStringLiteral("Insert"), storyboardTable));
                };
                if (auto *undo = owner->undoManager())
                    undo->withLocalUndoGroup(changes);
                else
                    changes();
                finish();
            },
            fail);
    };
    return std::move(handler);
}

std::pair<std::shared_ptr<SVMacAuthoringDocument>, std::shared_ptr<SVMediaImporter>>
SVMacStoryboardRootView::importTarget() const
{
    const auto owner = std::dynamic_pointer_cast<SVMacAuthoringDocument>(document());
    auto *windowController = owner ? owner->windowController() : nullptr;
    return {owner, windowController ? windowController->mediaImporter() : nullptr};
}

std::optional<SVMacStoryboardRootView::FileDrop> SVMacStoryboardRootView::fileDrop() const
{
    const auto storyboard = storyboardViewController();
    const auto &files = SVDraggedFileCache::mediaFiles();
    auto [owner, importer] = importTarget();
    if (!storyboard || !importer || files.empty() || storyboard->drops().dropLocations().isEmpty())
        return std::nullopt;
    const auto &marked = storyboard->drops().dropLocations();
    return FileDrop{std::move(owner), std::move(importer), files, *std::min_element(marked.begin(), marked.end())};
}

bool SVMacStoryboardRootView::isProtectedAudioFile(const SVDraggedFile &file)
{
    // A local file is asked whether its audio is encrypted; any other item has only its name, by which
    // sold songs under copy protection are known (.m4p).
    const auto *dropped = dynamic_cast<const SVURLDraggedFile *>(&file);
    if (dropped && dropped->url().isLocalFile())
        return platform::media::AssetReader::isProtectedAudioFile(dropped->url().toLocalFile());
    return platform::media::AssetReader::hasProtectedAudioExtension(dropped ? dropped->url().fileName()
                                                                            : file.identifier());
}

std::optional<double> SVMacStoryboardRootView::audioDuration(const platform::PlistDictionary &metadata, const QUrl &url)
{
    if (const auto stored = metadata.decodeIfPresent<double>(QStringLiteral("duration")); stored && *stored > 0.0)
        return stored;
    if (!url.isLocalFile())
        return std::nullopt;
    const auto read = platform::media::AudioMetadataReader::metadata(url.toLocalFile()).durationSeconds;
    return read && std::isfinite(*read) && *read > 0.0 ? read : std::nullopt;
}

SVMacDropHandler SVMacStoryboardRootView::dropSingleAudioFile()
{
    // The duration of the file of this drag, once known; each drag starts without one.
    struct State {
        std::optional<double> duration;
        quint64 drag = 0;
    };
    auto state = std::make_shared<State>();
    auto start = startDropHandler(
        QStringLiteral("dropSingleAudioFile()"),
        [](const auto &files) {
            return files.size() == 1 && files.front()->isAudioType() && !isProtectedAudioFile(*files.front());
        },
        [state](SVMacStoryboardViewController &storyboard, const SVMacDraggingInfo &info) {
            const auto options = info.modifiers == Qt::AltModifier ? Options(Options::allowReplacing) : Options();
            const auto location = storyboard.drops().dropLocator().dropLocationForDraggingAudioFile(
                state->duration.value_or(1.0), info.location, options);
            return std::optional(location ? SVMacStoryboardDropLocations{*location} : SVMacStoryboardDropLocations{});
        });
    if (!start)
        return SVMacDropHandler();
    auto &[handler, name, controller, alive, weakStoryboard] = *start;
    handler.onEntered = [state](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &) {
        const auto &files = SVDraggedFileCache::mediaFiles();
        if (files.empty())
            return Qt::IgnoreAction;
        const quint64 drag = ++state->drag;
        state->duration = std::nullopt;
        const auto file = files.front();
        file->local().then([state, drag, file](const SVDraggedFile::Local &local) {
            if (state->drag == drag)
                state->duration = audioDuration(file->mediaMetadata(), local.url);
        });
        return Qt::CopyAction;
    };
    handler.onPerform = [this, alive](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &) {
        const auto drop = alive.expired() ? std::nullopt : fileDrop();
        if (!drop)
            return false;
        if (const auto *replaced = drop->location.as<SVMacStoryboardDropLocation::ReplaceAudio>())
            return dropAudioFile(drop->files.front(), replaced->trackIndex, replaced->slideIndex, std::nullopt);
        if (const auto *added = drop->location.as<SVMacStoryboardDropLocation::AddAudio>())
            return dropAudioFile(drop->files.front(), added->trackIndex, added->slideIndex, added->lifetime);
        return false;
    };
    return std::move(handler);
}

bool SVMacStoryboardRootView::dropAudioFile(const std::shared_ptr<SVDraggedFile> &file, qint64 trackIndex,
                                            qint64 slideIndex, std::optional<qint64> lifetime)
{
    const auto controller = slideshowController();
    const auto [owner, importer] = importTarget();
    if (!controller || !importer || slideIndex < 0 || trackIndex < 0 || trackIndex > 2)
        return false;
    const QString operation = lifetime ? QStringLiteral("insertAudio(with:trackIndex:slideIndex:lifetime:)")
                                       : QStringLiteral("replaceAudio(with:trackIndex:slideIndex:)");
    std::weak_ptr<bool> alive = m_alive;
    std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = m_storyboard;
    const auto fail = [owner, operation](std::exception_ptr error) { reportImportFailure(*owner, operation, error); };
    return chainImport<SVMediaImporter::FileRefResult>(
        owner, [importer, file] { return importer->fileRefPromise(file); },
        [owner, controller, weakStoryboard, file, trackIndex, slideIndex,
         lifetime](const SVMediaImporter::FileRefResult &imported) {
            const auto &[url, fileRef] = imported;
            const platform::PlistDictionary metadata = file->mediaMetadata();
            const auto textOf = [&metadata](const char *key) {
                return metadata.decodeIfPresent<QString>(QString::fromLatin1(key)).value_or(QString());
            };
            auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
            audio->setWorkingFileRef(fileRef);
            audio->setOriginalFileRef(SVAbsoluteFileRef::make(url));
            audio->setMediaFileIdentifier(file->identifier());
            QString title = textOf("name");
            if (title.isEmpty())
                title = textOf("title");
            audio->setName(title.isEmpty() ? url.fileName() : title);
            audio->setArtists({textOf("artist")});
            audio->setAlbum(textOf("album"));
            audio->setUrls({textOf("url")});
            const auto storyboard = weakStoryboard.lock();
            const auto changes = [&] {
                if (!lifetime) {
                    const auto slide = controller->objectInSlideObjectsAtIndex(qsizetype(slideIndex));
                    const auto existing = slide ? slide->audioObjectWithTrackIndex(trackIndex) : nullptr;
                    if (!existing)
                        return;
                    controller->replaceMediaFile(existing, audio);
                    controller->select(std::vector<std::shared_ptr<SVModelObject>>{existing}, true);
                    if (auto *undo = owner->undoManager())
                        undo->setActionName(platform::localized(QStringLiteral("Replace"), storyboardTable));
                } else {
                    audio->setTag((trackIndex + 1) * 10);
                    // The item spans the slides the file's own duration fills from there, the mark's
                    // estimate where the duration cannot be read.
                    const auto duration = audioDuration(metadata, url);
                    audio->setLifetime(
                        duration ? controller->proposedAudioLifetime(trackIndex, qsizetype(slideIndex), *duration)
                                 : *lifetime);
                    audio->setLoops(trackIndex == 1);
                    audio->setDuckingEnabled(trackIndex == 2);
                    audio->setLockedTiming(trackIndex != 1);
                    controller->insert(audio, trackIndex, qsizetype(slideIndex));
                    controller->select(std::vector<std::shared_ptr<SVModelObject>>{audio}, true);
                    if (auto *undo = owner->undoManager())
                        undo->setActionName(platform::localized(QStringLiteral("Insert"), storyboardTable));
                }
                if (storyboard)
                    storyboard->invalidateHorizontalLayout(qsizetype(slideIndex));
            };
            if (auto *undo = owner->undoManager())
                undo->withLocalUndoGroup(changes);
            else
                changes();
        },
        fail);
}

// ---- Snippets ----

const QString SVMacStoryboardRootView::didInsertSnippet = QStringLiteral("SVMacStoryboardRootView.didInsertSnippet");

SVMacDropHandler SVMacStoryboardRootView::dropSingleSlideSnippetFile()
{
    // The counts of the snippet the drag carries, read when the drag is recognized.
    auto counts = std::make_shared<SnippetCounts>();
    auto start = startDropHandler(
        QStringLiteral("dropSingleSlideSnippetFile()"),
        [counts](const auto &files) {
            const auto read = snippetCounts(files);
            if (!read)
                return false;
            *counts = *read;
            return counts->slides == 1;
        },
        [counts](SVMacStoryboardViewController &storyboard, const SVMacDraggingInfo &info) {
            const auto &files = SVDraggedFileCache::mediaFiles();
            if (files.empty())
                return std::optional<SVMacStoryboardDropLocations>();
            return std::optional(storyboard.drops().dropLocator().dropLocationForDraggingSingleSlideSnippetFile(
                files.front(), info.location, counts->layers, counts->discardableLayers));
        });
    if (!start)
        return SVMacDropHandler();
    auto &[handler, name, controller, alive, weakStoryboard] = *start;
    handler.onPerform = [this, alive, name](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &) {
        const auto drop = alive.expired() ? std::nullopt : fileDrop();
        if (!drop)
            return false;
        const auto &[owner, importer, files, location] = *drop;
        const auto file = files.front();
        const auto fail = [owner, name](std::exception_ptr error) { reportImportFailure(*owner, name, error); };
        return openSnippet(
            owner, importer, file,
            [this, alive, owner, location, fail](const std::shared_ptr<SVDocument> &snippet) {
                if (alive.expired())
                    return;
                // What cannot be read is told and changes nothing: no step, no notification.
                try {
                    if (!insertSnippetData(*snippet, location))
                        return;
                } catch (...) {
                    return fail(std::current_exception());
                }
                if (auto *undo = owner->undoManager())
                    undo->setActionName(platform::localized(QStringLiteral("Insert"), storyboardTable));
                platform::NotificationCenter::defaultCenter().post(didInsertSnippet);
            },
            fail);
    };
    return std::move(handler);
}

SVMacDropHandler SVMacStoryboardRootView::dropMultipleSnippetFiles()
{
    auto start = startDropHandler(
        QStringLiteral("dropMultipleSnippetFiles()"),
        [](const auto &files) {
            return !files.empty() &&
                   std::all_of(files.begin(), files.end(), [](const auto &file) { return file->isSnippetType(); });
        },
        [](SVMacStoryboardViewController &storyboard, const SVMacDraggingInfo &info) {
            const auto &files = SVDraggedFileCache::mediaFiles();
            return std::optional(storyboard.drops().dropLocator().dropLocationForDraggingMultipleVisualFiles(
                SVMacStoryboardDropLocator::Files(files.begin(), files.end()), info.location,
                Options(Options::fillBlankSlides | Options::breakAtChapter)));
        });
    if (!start)
        return SVMacDropHandler();
    auto &[handler, name, controller, alive, weakStoryboard] = *start;
    handler.onPerform = [this, alive, weakStoryboard, name, controller](SVDocument &, SVMacDropHandlerMixin &,
                                                                        const SVMacDraggingInfo &) {
        const auto drop = alive.expired() ? std::nullopt : fileDrop();
        if (!drop)
            return false;
        const auto &[owner, importer, dragged, location] = *drop;
        const qsizetype slideIndex = qsizetype(location.indexes().first);
        const auto fail = [owner, name](std::exception_ptr error) { reportImportFailure(*owner, name, error); };
        // The snippets open one after the other, in the drag's order; the first failure ends the drop.
        auto snippets = std::make_shared<std::vector<std::shared_ptr<SVDocument>>>();
        auto next = std::make_shared<std::function<bool(size_t)>>();
        const auto finish = [this, alive, owner, controller, weakStoryboard, snippets, slideIndex, fail] {
            if (alive.expired())
                return;
            std::vector<std::shared_ptr<SVSlideObject>> slides;
            std::vector<std::shared_ptr<SVModelObject>> inserted;
            try {
                for (const auto &snippet : *snippets) {
                    const auto imported = controller->importSlideObjects(
                        *snippet, Options(Options::adjustTransformsToDestinationStageSize | Options::localizeText));
                    slides.insert(slides.end(), imported.begin(), imported.end());
                }
            } catch (...) {
                return fail(std::current_exception());
            }
            const auto changes = [&] {
                inserted = controller->insert(
                    slides, slideIndex,
                    Options(Options::fillBlankSlides | Options::breakAtChapter | Options::localizeText));
                if (const auto storyboard = weakStoryboard.lock())
                    storyboard->invalidateHorizontalLayout(slideIndex);
                controller->select(inserted, true);
                controller->setPlayhead(slideIndex, true, true);
            };
            if (auto *undo = owner->undoManager())
                undo->withLocalUndoGroup(changes);
            else
                changes();
            if (inserted.empty())
                return;
            if (auto *undo = owner->undoManager())
                undo->setActionName(platform::localized(QStringLiteral("Insert"), storyboardTable));
            platform::NotificationCenter::defaultCenter().post(didInsertSnippet);
        };
        // The function holds itself weakly; the continuations of the step under way hold it.
        *next = [owner, importer, dragged, snippets, finish, fail,
                 self = std::weak_ptr<std::function<bool(size_t)>>(next)](size_t index) {
            if (index == dragged.size()) {
                finish();
                return true;
            }
            const auto keep = self.lock();
            return openSnippet(
                owner, importer, dragged[index],
                [snippets, keep, index](const std::shared_ptr<SVDocument> &snippet) {
                    snippets->push_back(snippet);
                    (*keep)(index + 1);
                },
                fail);
        };
        return (*next)(0);
    };
    return std::move(handler);
}

// ---- Music snippets ----

const QString SVMacStoryboardRootView::didInsertMusicSnippet =
    QStringLiteral("SVMacStoryboardRootView.didInsertMusicSnippet");

SVMacDropHandler SVMacStoryboardRootView::dropSingleMusicSnippetFile()
{
    // The counts of the snippet the drag carries, read when the drag is recognized; the marks read its
    // music's length in slides.
    auto counts = std::make_shared<SnippetCounts>();
    auto start = startDropHandler(
        QStringLiteral("dropSingleMusicSnippetFile()"),
        [counts](const auto &files) {
            const auto read = snippetCounts(files);
            if (!read)
                return false;
            *counts = *read;
            return counts->audioItems == 1 && counts->audioLength >= 2 && counts->slides >= counts->audioLength &&
                   counts->layers == 1;
        },
        [counts](SVMacStoryboardViewController &storyboard, const SVMacDraggingInfo &info) {
            const auto location = storyboard.drops().dropLocator().dropLocationForDraggingMusicSnippet(
                counts->audioLength, info.location, Options(Options::allowReplacing));
            return std::optional(location ? SVMacStoryboardDropLocations{*location} : SVMacStoryboardDropLocations{});
        });
    if (!start)
        return SVMacDropHandler();
    auto &[handler, name, controller, alive, weakStoryboard] = *start;
    handler.onPerform = [this, alive, name, controller](SVDocument &, SVMacDropHandlerMixin &,
                                                        const SVMacDraggingInfo &info) {
        const auto drop = alive.expired() ? std::nullopt : fileDrop();
        if (!drop)
            return false;
        const auto &[owner, importer, files, location] = *drop;
        // The keys held at the drop decide the timing, not those held once the snippet has been read.
        const bool altAtDrop = info.isOptionDown();
        const auto file = files.front();
        const auto fail = [owner, name](std::exception_ptr error) { reportImportFailure(*owner, name, error); };
        return openSnippet(
            owner, importer, file,
            [this, alive, owner, controller, file, location, altAtDrop,
             fail](const std::shared_ptr<SVDocument> &snippet) {
                if (alive.expired())
                    return;
                try {
                    const auto slides = controller->importSlideObjects(
                        *snippet, Options(Options::adjustTransformsToDestinationStageSize | Options::localizeText));
                    // The metadata promised one music item; a package that holds none, or more, is not the
                    // snippet that was dragged.
                    qsizetype audioItems = 0;
                    for (const auto &slide : slides)
                        audioItems += slide->countOfAudioObjects();
                    if (audioItems != 1)
                        throw SVMediaImporter::ImportException(SVMediaImporter::ImportError::unsupportedType,
                                                               file->identifier());
                    insertMusicSnippet(slides, location, altAtDrop);
                } catch (...) {
                    return fail(std::current_exception());
                }
                if (auto *undo = owner->undoManager())
                    undo->setActionName(platform::localized(QStringLiteral("Insert"), storyboardTable));
            },
            fail);
    };
    return std::move(handler);
}

void SVMacStoryboardRootView::insertMusicSnippet(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                                                 const SVMacStoryboardDropLocation &location, bool altAtDrop)
{
    using ImportError = SVMediaImporter::ImportError;
    using ImportException = SVMediaImporter::ImportException;
    const auto owner = document();
    if (owner && owner->isClosing())
        throw ImportException(ImportError::documentIsClosing);
    const auto controller = slideshowController();
    if (!controller || !owner)
        return;
    qint64 track = 0;
    qint64 slideIndex = 0;
    std::shared_ptr<SVAudioObject> replaced;
    if (const auto *added = location.as<SVMacStoryboardDropLocation::AddAudio>()) {
        track = added->trackIndex;
        slideIndex = added->slideIndex;
    } else if (const auto *replacing = location.as<SVMacStoryboardDropLocation::ReplaceAudio>()) {
        track = replacing->trackIndex;
        slideIndex = replacing->slideIndex;
        const auto slide = controller->objectInSlideObjectsAtIndex(qsizetype(slideIndex));
        replaced = slide ? slide->audioObjectWithTrackIndex(track) : nullptr;
        if (!replaced)
            throw ImportException(ImportError::invalidLocation);
    } else {
        throw ImportException(ImportError::invalidLocation);
    }
    // The show may have lost slides since the drop: the music starts at a slide of the show or right after it.
    if (track < 0 || track > 2 || slideIndex < 0 || slideIndex > controller->countOfSlideObjects())
        throw ImportException(ImportError::invalidLocation);
    // The music moves with the slides it spans; the snippet's texts land only on slides without layers.
    for (const auto &slide : slides) {
        for (const auto &audio : slide->audioObjects())
            audio->setLinkedToSlides(true);
        for (const auto &layer : slide->visualObjects())
            if (auto *text = dynamic_cast<SVTextObject *>(layer.get()))
                text->setDiscardable(true);
    }
    Options options(Options::fillBlankSlides);
    if (SVPrefs::shared().adjustSlideTimingForAudioMarkers() != altAtDrop)
        options = options | Options(Options::adjustSlideDurationToAudiomarkers);
    const auto changes = [&] {
        if (replaced)
            controller->deleteObject(replaced);
        const auto inserted = controller->insertMusicSnippet(slides, qsizetype(slideIndex), track, options);
        controller->select(inserted, true);
        controller->setPlayhead(slideIndex, false, true);
        controller->updateAuthoringState();
        if (const auto storyboard = storyboardViewController())
            storyboard->invalidateHorizontalLayout(qsizetype(slideIndex));
    };
    if (auto *undo = owner->undoManager())
        undo->withLocalUndoGroup(changes);
    else
        changes();
    platform::NotificationCenter::defaultCenter().post(didInsertSnippet);
    platform::NotificationCenter::defaultCenter().post(didInsertMusicSnippet);
}

bool SVMacStoryboardRootView::insertSnippetData(const SVDocument &snippet, const SVMacStoryboardDropLocation &location)
{
    const auto controller = slideshowController();
    const auto storyboard = storyboardViewController();
    const auto owner = document();
    if (!controller || !storyboard || !owner)
        return false;
    const auto insertSlide = location.as<SVMacStoryboardDropLocation::InsertSlide>();
    const auto insertLayer = location.as<SVMacStoryboardDropLocation::InsertLayer>();
    const auto target = insertLayer ? controller->objectInSlideObjectsAtIndex(insertLayer->slideIndex) : nullptr;
    if (!insertSlide && !target)
        return false;
    bool inserted = false;
    const auto changes = [&] {
        // Throws what the import throws; the group then holds nothing of it.
        const auto slides = controller->importSlideObjects(
            snippet, Options(Options::adjustTransformsToDestinationStageSize | Options::localizeText));
        if (slides.empty())
            return;
        const auto slide = slides.front();
        const auto layers = slide->visualObjects();
        if (insertSlide) {
            controller->insert(slide, insertSlide->slideIndex);
            localizeSlideObject(*slide);
            const auto chapter = slide->chapterObject();
            controller->removeDuplicateChapters(chapter ? std::optional(chapter->name()) : std::nullopt,
                                                insertSlide->slideIndex);
            storyboard->invalidateHorizontalLayout(insertSlide->slideIndex);
            controller->select({slide}, layers, {}, true);
            controller->setPlayhead(insertSlide->slideIndex, true, true);
            inserted = true;
            return;
        }
        // The layers leave the snippet's slide for the target. A discardable layer (a background) of the
        // snippet arrives only at the bottom of the stack.
        for (qsizetype index = slide->countOfVisualObjects() - 1; index >= 0; --index)
            slide->removeObjectFromVisualObjectsAtIndex(index);
        qsizetype index = insertLayer->visualIndex;
        std::vector<std::shared_ptr<SVVisualObject>> added;
        for (const auto &layer : layers) {
            const auto *media = dynamic_cast<const SVMediaObject *>(layer.get());
            if (media && media->isDiscardable() && index > 0)
                continue;
            controller->insert(layer, target, std::min(index, target->countOfVisualObjects()));
            added.push_back(layer);
            ++index;
        }
        target->setName(slide->name());
        if (const auto chapter = slide->chapterObject()) {
            controller->addChapterObject(target);
            SVAuthoringSlideshowController::copyChapter(chapter.get(), target->chapterObject().get());
        }
        localizeSlideObject(*target);
        controller->select({target}, added, {}, true);
        controller->setPlayhead(insertLayer->slideIndex, true, true);
        inserted = true;
    };
    if (auto *undo = owner->undoManager())
        undo->withLocalUndoGroup(changes);
    else
        changes();
    return inserted;
}

void SVMacStoryboardRootView::localizeSlideObject(SVSlideObject &slide)
{
    slide.setName(SVLocalizedStringParser::localize(slide.name()));
    slide.setNotes(SVLocalizedStringParser::localize(slide.notes()));
    if (const auto chapter = slide.chapterObject()) {
        chapter->setName(SVLocalizedStringParser::localize(chapter->name()));
        chapter->setNotes(SVLocalizedStringParser::localize(chapter->notes()));
    }
}

// ---- The context menu of empty storyboard space ----

std::optional<SVMacGesture> SVMacStoryboardRootView::contextMenu()
{
    const auto controller = slideshowController();
    if (!controller)
        return std::nullopt;
    std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = m_storyboard;
    std::weak_ptr<SVDocument> weakDocument = m_document;
    SVMacGesture gesture(QStringLiteral("contextMenu()"));
    gesture.recognize = [controller](const QSinglePointEvent &event) {
        if (event.button() != Qt::RightButton)
            return false;
        // A paste from this menu goes after the last slide.
        const qsizetype count = controller->countOfSlideObjects();
        controller->select({}, {}, {}, true);
        controller->setPlayhead(count, false, true);
        return true;
    };
    gesture.contextMenu = [weakStoryboard, weakDocument](const QSinglePointEvent &) -> QMenu * {
        const auto storyboard = weakStoryboard.lock();
        if (!storyboard)
            return nullptr;
        const SVStoryboardEditCommands commands = storyboard->selection().editCommands();
        auto *menu = new QMenu;
        menu->setObjectName(QStringLiteral("SVMacStoryboardRootView.contextMenu"));
        const auto add = [&](const QString &key, bool enabled, std::function<void(SVStoryboardEditCommands &)> run,
                             bool named) {
            QAction *action = menu->addAction(platform::localized(key, storyboardTable));
            action->setEnabled(enabled);
            QObject::connect(action, &QAction::triggered, menu, [weakStoryboard, weakDocument, key, run, named] {
                const auto current = weakStoryboard.lock();
                if (!current)
                    return;
                SVStoryboardEditCommands edit = current->selection().editCommands();
                auto *undo = weakDocument.lock() ? weakDocument.lock()->undoManager() : nullptr;
                const QString before = undo ? undo->undoActionName() : QString();
                const bool couldUndo = undo && undo->canUndo();
                run(edit);
                // Named only when the command made a step now (a long deletion follows a moment later).
                if (named && undo && (undo->canUndo() != couldUndo || undo->undoActionName() != before))
                    undo->setActionName(platform::localized(key, storyboardTable));
            });
        };
        add(
            QStringLiteral("Cut"), commands.canCut(), [](SVStoryboardEditCommands &edit) { edit.cut(); }, true);
        add(
            QStringLiteral("Copy"), commands.canCopy(), [](SVStoryboardEditCommands &edit) { edit.copy(); }, false);
        add(
            QStringLiteral("Paste"), SVStoryboardEditCommands::canPaste(),
            [](SVStoryboardEditCommands &edit) { edit.paste(); }, true);
        add(
            QStringLiteral("Delete"), commands.canDelete(), [](SVStoryboardEditCommands &edit) { edit.remove(); },
            true);
        return menu;
    };
    return gesture;
}

void SVMacStoryboardRootView::setSize(const QSizeF &size)
{
    if (size == m_size)
        return;
    prepareGeometryChange();
    m_size = size;
    if (QGraphicsScene *owner = scene())
        owner->setSceneRect(QRectF(QPointF(0.0, 0.0), size));
}

SVMacStoryboardScrollView::SVMacStoryboardScrollView(QWidget *parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("SVMacStoryboardScrollView"));
    m_scene = new QGraphicsScene(this);
    // Items come and go in thousands during a rebuild: the index would cost more than it saves.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_rootView = new SVMacStoryboardRootView;
    m_scene->addItem(m_rootView);
    m_scene->setSceneRect(QRectF());
    setScene(m_scene);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The controller places the scroll position itself (zoom anchoring, the stored view state).
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    viewport()->grabGesture(Qt::PinchGesture);
    viewport()->setMouseTracking(true);
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { sendScroll(); });
    // Drags over the storyboard are the root item's, also those it refuses.
    viewport()->setAcceptDrops(true);
    new SVMacDropEvents(viewport(), *m_rootView);
}

void SVMacStoryboardScrollView::sendScroll()
{
    didScroll.send(mapToScene(viewport()->rect()).boundingRect());
    didZoom.send(transform().m11());
}

QColor SVMacStoryboardScrollView::backgroundColor() const
{
    return HVColorTheme::of(this).backgroundColor(HVColorTheme::colorSchemeOf(this));
}

void SVMacStoryboardScrollView::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->fillRect(rect, backgroundColor());
}

QPointF SVMacStoryboardScrollView::scrollPosition() const
{
    return mapToScene(QPoint(0, 0));
}

void SVMacStoryboardScrollView::scrollToPoint(const QPointF &point)
{
    const QPointF delta = point - scrollPosition();
    if (std::isfinite(delta.x()))
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(delta.x())));
    if (std::isfinite(delta.y()))
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(delta.y())));
}

QRectF SVMacStoryboardScrollView::visibleRect() const
{
    return mapToScene(viewport()->rect()).boundingRect().intersected(m_rootView->boundingRect());
}

bool SVMacStoryboardScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            m_pinchMagnification = 0.0;
            if (didPinch)
                didPinch(GestureState::began, 0.0);
            return true;
        case Qt::ZoomNativeGesture:
            m_pinchMagnification += gesture->value();
            if (didPinch)
                didPinch(GestureState::changed, m_pinchMagnification);
            return true;
        case Qt::EndNativeGesture:
            if (didPinch)
                didPinch(GestureState::ended, m_pinchMagnification);
            return true;
        default:
            break;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void SVMacStoryboardScrollView::wheelEvent(QWheelEvent *event)
{
    // Where no pinch arrives, Ctrl and the wheel zoom by the same rule: each step is a short pinch of its own.
    if (event->modifiers() == Qt::ControlModifier && didPinch) {
        const double steps = event->angleDelta().y() / 120.0;
        if (steps != 0.0) {
            didPinch(GestureState::began, 0.0);
            didPinch(GestureState::changed, steps * 0.2);
            didPinch(GestureState::ended, steps * 0.2);
        }
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

QMouseEvent SVMacStoryboardScrollView::inRoot(const QMouseEvent &event) const
{
    // In fractions of a point: a drag starts at a distance finer than the viewport's pixels.
    const QPointF point = m_rootView->mapFromScene(viewportTransform().inverted().map(event.position()));
    return QMouseEvent(event.type(), point, point, event.globalPosition(), event.button(), event.buttons(),
                       event.modifiers(), event.pointingDevice());
}

void SVMacStoryboardScrollView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A Meta-click is a context click, as a secondary click is.
    if (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::MetaModifier) &&
        event->type() == QEvent::MouseButtonPress) {
        showContextMenu(event->position().toPoint(), event->globalPosition().toPoint(), event->modifiers());
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_rootView->mouseDown(inRoot(*event));
}

void SVMacStoryboardScrollView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press of its own; the gestures read the click count.
    mousePressEvent(event);
}

void SVMacStoryboardScrollView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (event->buttons().testFlag(Qt::LeftButton))
        m_rootView->mouseDragged(inRoot(*event));
    if (const auto cursor = m_rootView->cursorAt(inRoot(*event).position()))
        viewport()->setCursor(*cursor);
    else
        viewport()->unsetCursor();
}

void SVMacStoryboardScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_rootView->mouseUp(inRoot(*event));
}

void SVMacStoryboardScrollView::keyPressEvent(QKeyEvent *event)
{
    if (m_rootView->keyDown(*event)) {
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void SVMacStoryboardScrollView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    showContextMenu(event->pos(), event->globalPos(), event->modifiers());
}

void SVMacStoryboardScrollView::showContextMenu(const QPoint &position, const QPoint &globalPosition,
                                                Qt::KeyboardModifiers modifiers)
{
    const QPointF point = m_rootView->mapFromScene(mapToScene(position));
    const QMouseEvent click(QEvent::MouseButtonPress, point, point, globalPosition, Qt::RightButton, Qt::RightButton,
                            modifiers);
    if (QMenu *menu = m_rootView->menuFor(click)) {
        menu->exec(globalPosition);
        menu->deleteLater();
    }
}

void SVMacStoryboardScrollView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (didResize)
        didResize();
    sendScroll();
}
