#pragma once

#include <QMouseEvent>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class SVLayerRendererProtocol;
class SVMacAuthoringStageViewController;
class SVTransform;
class SVVisualObject;

// One way of handling a mouse interaction on the editing stage. The stage view asks `recognize` on a
// press; the first gesture that takes it receives the drag and the release.
struct SVMacGesture {
    using Action = std::function<void(const QMouseEvent &event)>;

    QString name;
    std::function<bool(const QMouseEvent &event)> recognize;
    Action onBegan;
    Action onChanged;
    Action onEnded;
};

// The layer gestures of the editing stage: a plain drag moves the layer (Shift moves its mask along),
// an Alt-drag zooms it about its centre and a Ctrl-drag rotates it about its centre.
namespace SVMacStageLayerGestures {

// Posted, with no object, at the end of every move drag.
extern const QString didMoveLayerNotification;

// A stage point, none where the event lies outside any stage point (a view too small, a non-finite point).
std::optional<QPointF> stagePoint(const QMouseEvent &event, const SVMacAuthoringStageViewController &stage);
// The mouse's travel from `start`, in stage units.
std::optional<QPointF> positionDelta(const QMouseEvent &event, const SVMacAuthoringStageViewController &stage,
                                     const QPointF &start);
// The ratio of the mouse's distances from `centre` now and at `start`; 1 when `start` is the centre.
std::optional<double> zoomScaleFactor(const QMouseEvent &event, const SVMacAuthoringStageViewController &stage,
                                      const QPointF &start, const QPointF &centre);
// The angle, in degrees counter-clockwise, the mouse turned about `centre` since `start`.
std::optional<double> rotationDelta(const QMouseEvent &event, const SVMacAuthoringStageViewController &stage,
                                    const QPointF &start, const QPointF &centre);

SVMacGesture moveLayerMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                   const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                   const std::shared_ptr<SVVisualObject> &layer,
                                   const std::shared_ptr<SVTransform> &transform);
SVMacGesture zoomLayerMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                   const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                   const std::shared_ptr<SVVisualObject> &layer,
                                   const std::shared_ptr<SVTransform> &transform);
SVMacGesture rotateLayerMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                     const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                     const std::shared_ptr<SVVisualObject> &layer,
                                     const std::shared_ptr<SVTransform> &transform);

} // namespace SVMacStageLayerGestures
