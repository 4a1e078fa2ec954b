/*
 * Turns a press, drag and release on the root item into a selection. gesture() builds closures
 * that share one start point and one rectangle: the press sets both and creates the band item,
 * each move stretches the rectangle, and the release drops the band, gathers the objects whose
 * views the rectangle meets, and applies selection and playhead together. A move does nothing
 * unless a press has made the band.
 */
#include "SVStoryboardRubberBand.h"

#include "SVMacStoryboardAudioView.h"
#include "SVMacStoryboardLayerView.h"
#include "SVMacStoryboardRootView.h"
#include "SVMacStoryboardSelectionView.h"
#include "SVMacStoryboardViewController.h"

#include "SVAuthoringSlideshowController.h"
#include "document/SVDocument.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/widgets/HVColorTheme.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPen>
#include <algorithm>
#include <limits>

SVStoryboardRubberBand::SVStoryboardRubberBand(SVMacStoryboardRootView &root) : m_root(root)
{
}

SVStoryboardRubberBand::~SVStoryboardRubberBand()
{
    *m_alive = false;
}

void SVStoryboardRubberBand::cleanup()
{
    // The QPointer reads null when the view was already deleted elsewhere.
    if (selectionRectView)
        delete selectionRectView.data();
    m_layer.reset();
}

SVMacGesture SVStoryboardRubberBand::gesture(const std::shared_ptr<SVAuthoringSlideshowController> &controller,
                                             const std::weak_ptr<SVMacStoryboardViewController> &storyboard)
{
    struct Boxes {
        QPointF start;
        QRectF rect;
    };
    // On the heap because the closures run after gesture() has returned; copies of the gesture
    // share the same box.
    auto boxes = std::make_shared<Boxes>();
    // Expires when the band object is destroyed, so the closures test it before they touch a
    // member.
    std::weak_ptr<bool> alive = m_alive;
    std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = storyboard;
    SVMacGesture gesture(QStringLiteral("selectObjectsGesture()"));
    gesture.recognize = [](const QSinglePointEvent &) { return true; };
    gesture.onBegan = [this, alive, boxes](const QSinglePointEvent &event) {
        if (alive.expired())
            return;
        boxes->start = event.position();
        // Not empty, so that a click without a move still has an area: a QRectF without size
        // intersects nothing.
        boxes->rect = QRectF(boxes->start, QSizeF(0.5, 0.5));
        const QList<QGraphicsView *> views = m_root.scene() ? m_root.scene()->views() : QList<QGraphicsView *>();
        const bool dark = !views.isEmpty() && HVColorTheme::colorSchemeOf(views.front()) == HVColorScheme::dark;
        const float white = dark ? 1.0f : 0.0f;
        m_layer = std::make_unique<QGraphicsRectItem>(&m_root);
        // The band lies on top; accepting no buttons, it leaves presses to the items below.
        m_layer->setAcceptedMouseButtons(Qt::NoButton);
        m_layer->setBrush(QColor::fromRgbF(white, white, white, dark ? 0.1f : 0.05f));
        m_layer->setPen(QPen(QColor::fromRgbF(white, white, white, 0.25f), 0.5));
        m_layer->setZValue(1e10);
    };
    gesture.onChanged = [this, alive, boxes](const QSinglePointEvent &event) {
        if (alive.expired() || !m_layer)
            return;
        const QPointF point = event.position();
        // Sorts the corners, so dragging up or left keeps the size positive: start (100, 40) and
        // point (60, 90) give (60, 40) to (100, 90).
        boxes->rect = QRectF(QPointF(std::min(point.x(), boxes->start.x()), std::min(point.y(), boxes->start.y())),
                             QPointF(std::max(point.x(), boxes->start.x()), std::max(point.y(), boxes->start.y())));
        m_layer->setRect(boxes->rect);
    };
    gesture.onEnded = [this, alive, boxes, weakStoryboard, controller](const QSinglePointEvent &event) {
        const auto storyboard = weakStoryboard.lock();
        if (alive.expired() || !storyboard)
            return;
        m_layer.reset();
        std::vector<std::shared_ptr<SVModelObject>> objects;
        // The largest value, so that the first index found below replaces it.
        qint64 firstIndex = std::numeric_limits<qint64>::max();
        if (const auto column = storyboard->layoutRect(event.position().x(), true)) {
            firstIndex = column->first;
            if (const auto slide = controller->objectInSlideObjectsAtIndex(column->first))
                objects.push_back(slide);
        }
        // Each object once: a toggle of an object named twice would undo itself.
        const auto append = [&](const std::shared_ptr<SVModelObject> &object) {
            if (object && std::find(objects.begin(), objects.end(), object) == objects.end())
                objects.push_back(object);
        };
        // The band may reach beyond what the storyboard has placed.
        storyboard->scene().placeViews(boxes->rect.left(), boxes->rect.right());
        for (SVMacStoryboardObjectView *view : storyboard->objectViews()) {
            // Views far from sight are kept with a zero-size frame and would be missed here
            // without the placing above.
            if (!view->intersects(boxes->rect))
                continue;
            std::shared_ptr<SVSlideObject> slide;
            std::shared_ptr<SVModelObject> layer;
            if (auto *cell = dynamic_cast<SVMacStoryboardLayerView *>(view)) {
                const auto visual = cell->visualObject();
                slide = visual ? std::dynamic_pointer_cast<SVSlideObject>(visual->parent()) : nullptr;
                layer = visual;
            } else if (auto *blank = dynamic_cast<SVMacStoryboardBlankView *>(view)) {
                slide = blank->slideObject();
            } else if (auto *audio = dynamic_cast<SVMacStoryboardAudioView *>(view)) {
                // Audio joins the selection but leaves firstIndex alone, so it has no say in where
                // the playhead goes.
                append(audio->audioObject());
                continue;
            } else {
                continue;
            }
            const std::optional<qsizetype> index = slide ? slide->index() : std::nullopt;
            // With slide 7 under the mouse and the band reaching back to slide 3, this ends at 3.
            firstIndex = std::min<qint64>(firstIndex, index.value_or(0));
            const auto chapter = slide ? slide->currentChapter() : nullptr;
            // In a folded chapter, touching one slide selects all that the controller lists for
            // the chapter; further slides of it add nothing new.
            if (chapter && !chapter->expanded()) {
                for (const auto &object : controller->selectableObjects(chapter))
                    append(object);
            } else {
                // Null for a blank cell, which has a slide but no layer; append skips it.
                append(layer);
                append(slide);
                if (slide)
                    append(slide->transitionObject());
            }
        }
        const auto document = m_root.document();
        if (!document || !document->undoManager())
            return;
        controller->makeSelectionChanges([&] {
            m_root.modifySelection(objects, event);
            controller->setPlayhead(firstIndex, false, true);
        });
    };
    return gesture;
}
