#pragma once

#include "model/SVTransform.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class SVLayerRendererProtocol;
class SVMacAuthoringDocument;
class SVMacAuthoringStageView;
class SVMacAuthoringStageViewController;
class SVTextObject;
class SVVisualObject;

// One way of handling a mouse or trackpad interaction on the editing stage. The stage view asks
// `recognize` on a press (or at the start of a pinch or rotation); the first gesture that takes it
// receives the drag (the changes) and the release (the end). Mouse, wheel and native gesture events all
// arrive as single-point events. A value: copies share nothing but what the functions capture. Only
// `name` must be given; `recognize` answers false unless set, and a missing handler skips its step.
struct SVMacGesture {
    using Action = std::function<void(const QSinglePointEvent &event)>;
    struct CursorRect {
        QRectF rect;
        Qt::CursorShape cursor = Qt::ArrowCursor;
    };

    SVMacGesture() = default;
    explicit SVMacGesture(QString gestureName) : name(std::move(gestureName)) {}

    QString name;
    std::function<bool(const QSinglePointEvent &event)> recognize = [](const QSinglePointEvent &) { return false; };
    Action onBegan;
    Action onChanged;
    Action onEnded;
    // A cancelled interaction; without it the gesture ends as at a release.
    Action onCancelled;
    std::function<void(const QKeyEvent &event)> onKeyDown;
    // The menu for a context click, none where the click is not this gesture's. The caller owns the menu.
    std::function<QMenu *(const QSinglePointEvent &event)> contextMenu;
    std::function<std::vector<CursorRect>()> cursorRects;
};

// What offers gestures: a layer renderer of the editing stage, a storyboard item. Each list is in
// priority order, the first gesture that recognizes an interaction taking it; one list applies while the
// document's controllers author, the other while they play.
class SVMacGestureMixin {
public:
    virtual ~SVMacGestureMixin() = default;

    const std::vector<SVMacGesture> &potentialAuthoringGestures() const { return m_potentialAuthoringGestures; }
    void setPotentialAuthoringGestures(std::vector<SVMacGesture> gestures)
    {
        m_potentialAuthoringGestures = std::move(gestures);
    }
    const std::vector<SVMacGesture> &potentialPlaybackGestures() const { return m_potentialPlaybackGestures; }
    void setPotentialPlaybackGestures(std::vector<SVMacGesture> gestures)
    {
        m_potentialPlaybackGestures = std::move(gestures);
    }
    // Empties both lists, and so lets go of whatever their functions hold. Owners call it on an object
    // they discard.
    void removePotentialGestures()
    {
        m_potentialAuthoringGestures.clear();
        m_potentialPlaybackGestures.clear();
    }

private:
    std::vector<SVMacGesture> m_potentialAuthoringGestures;
    std::vector<SVMacGesture> m_potentialPlaybackGestures;
};

// A gesture as an object of its own: the document and the view it serves, both held weakly, and handlers
// that do nothing until a derived gesture gives them something to do.
class SVMacMouseGesture {
public:
    virtual ~SVMacMouseGesture() = default;

    std::weak_ptr<SVMacAuthoringDocument> document;
    QPointer<QObject> owningView;

    // The base takes no interaction.
    static bool recognize(const QSinglePointEvent &event, QObject *owningView)
    {
        (void)event;
        (void)owningView;
        return false;
    }
    // The event's window point in the view (a widget or a window); unchanged without a view.
    static QPointF localMouseLocation(const QSinglePointEvent &event, QObject *view);
    QPointF localMouseLocation(const QSinglePointEvent &event) const { return localMouseLocation(event, owningView); }

    virtual void mouseDown(const QSinglePointEvent &event) { (void)event; }
    virtual void mouseDragged(const QSinglePointEvent &event) { (void)event; }
    virtual void mouseUp(const QSinglePointEvent &event) { (void)event; }
};

// A mouse gesture of the editing stage.
class SVMacStageGesture : public SVMacMouseGesture {
public:
    // The owning view when it is the editing stage's view, else none.
    SVMacAuthoringStageView *stageView() const;
};

// The layer gestures of the editing stage: a plain drag moves the layer (Shift moves its mask along),
// an Alt-drag zooms it about its centre and a Ctrl-drag rotates it about its centre.
namespace SVMacStageLayerGestures {

// Posted, with no object, at the end of every move drag.
extern const QString didMoveLayerNotification;

// A stage point, none where the event lies outside any stage point (a view too small, a non-finite point).
std::optional<QPointF> stagePoint(const QSinglePointEvent &event, const SVMacAuthoringStageViewController &stage);
// The mouse's travel from `start`, in stage units.
std::optional<QPointF> positionDelta(const QSinglePointEvent &event, const SVMacAuthoringStageViewController &stage,
                                     const QPointF &start);
// The ratio of the mouse's distances from `centre` now and at `start`; 1 when `start` is the centre.
std::optional<double> zoomScaleFactor(const QSinglePointEvent &event, const SVMacAuthoringStageViewController &stage,
                                      const QPointF &start, const QPointF &centre);
// The angle, in degrees counter-clockwise, the mouse turned about `centre` since `start`.
std::optional<double> rotationDelta(const QSinglePointEvent &event, const SVMacAuthoringStageViewController &stage,
                                    const QPointF &start, const QPointF &centre);

// `logicalSize` stands for the layer's own size; without a layer (the background or foreground picture)
// it is the picture's pixel size.
SVMacGesture moveLayerMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                   const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                   const std::shared_ptr<SVVisualObject> &layer,
                                   const std::shared_ptr<SVTransform> &transform,
                                   const std::optional<QSizeF> &logicalSize = std::nullopt);
SVMacGesture zoomLayerMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                   const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                   const std::shared_ptr<SVVisualObject> &layer,
                                   const std::shared_ptr<SVTransform> &transform,
                                   const std::optional<QSizeF> &logicalSize = std::nullopt);
SVMacGesture rotateLayerMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                     const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                     const std::shared_ptr<SVVisualObject> &layer,
                                     const std::shared_ptr<SVTransform> &transform,
                                     const std::optional<QSizeF> &logicalSize = std::nullopt);

// A text of the stage's string table.
QString localized(const QString &key);
// Finite and within any stage's reach: a value past it comes from a broken event, not from the user's hand.
bool isSane(double value);
bool isSane(const QPointF &point);
// The unit point of the press in the rectangle of `logicalSize` placed by the transform.
std::optional<QPointF> unitPoint(const QSinglePointEvent &event, const SVMacAuthoringStageViewController &stage,
                                 const SVTransform &transform, const QSizeF &logicalSize);
// The stage point of a unit point of that rectangle.
QPointF stagePointForUnitPoint(const QPointF &unitPoint, const SVTransform::Values &transform,
                               const QSizeF &logicalSize);
// The renderer is an authoring renderer whose layer is locked.
bool isRendererLocked(const std::shared_ptr<SVLayerRendererProtocol> &renderer);
// The size a gesture works with: the given one, else the layer's own, in the renderer's media units.
QSizeF gestureSize(const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                   const std::shared_ptr<SVVisualObject> &layer, const std::optional<QSizeF> &logicalSize);

// The other gesture makers of a layer, in the order the stage tries them (the move, zoom and rotate drags
// above come between the fix point and the context menu). Each answers none where it has nothing to offer
// for the layer. `transform` is the layer's transform at the stage's keyframe, `mask` its mask's;
// `logicalSize` replaces the layer's own size where given.
std::optional<SVMacGesture> doubleClickGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                               const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                               const std::shared_ptr<SVVisualObject> &layer);
std::optional<SVMacGesture> zoomLayerTrackpadGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                     const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                     const std::shared_ptr<SVTransform> &transform);
std::optional<SVMacGesture> rotateLayerTrackpadGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                       const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                       const std::shared_ptr<SVTransform> &transform);
std::optional<SVMacGesture> moveBubbleTailMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                       const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                       const std::shared_ptr<SVTextObject> &textObject,
                                                       const std::shared_ptr<SVTransform> &transform);
std::optional<SVMacGesture>
maskControlPointMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                             const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                             const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVTransform> &mask,
                             const std::optional<QSizeF> &logicalSize);
std::optional<SVMacGesture> rotateMaskMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                   const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                   const std::shared_ptr<SVVisualObject> &layer,
                                                   const std::shared_ptr<SVTransform> &mask);
std::optional<SVMacGesture> zoomMaskMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                 const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                 const std::shared_ptr<SVVisualObject> &layer,
                                                 const std::shared_ptr<SVTransform> &mask);
std::optional<SVMacGesture> moveMaskMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                 const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                 const std::shared_ptr<SVVisualObject> &layer,
                                                 const std::shared_ptr<SVTransform> &mask);
std::optional<SVMacGesture>
layerControlPointMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                              const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                              const std::shared_ptr<SVVisualObject> &layer,
                              const std::shared_ptr<SVTransform> &transform, const std::optional<QSizeF> &logicalSize);
std::optional<SVMacGesture> moveFixPointMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                     const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                     const std::shared_ptr<SVVisualObject> &layer,
                                                     const std::shared_ptr<SVTransform> &transform,
                                                     const std::optional<QSizeF> &logicalSize);
std::optional<SVMacGesture> layerContextMenuGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                    const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                    const std::shared_ptr<SVVisualObject> &layer,
                                                    const std::shared_ptr<SVTransform> &transform);

// The context menu of the slideshow's background (or foreground) picture.
std::optional<SVMacGesture>
backgroundLayerContextMenuGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                  const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                  const std::shared_ptr<SVTransform> &transform, const QSizeF &logicalSize,
                                  bool foreground);

// The gestures of the slideshow's background (or foreground) picture, in trial order; empty without one.
std::vector<SVMacGesture> backgroundGestures(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                             const std::shared_ptr<SVLayerRendererProtocol> &renderer, bool foreground);

} // namespace SVMacStageLayerGestures
