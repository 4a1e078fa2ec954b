#pragma once

#include <QPointF>
#include <QtGlobal>
#include <memory>

class SVMacMapAssistantViewController;

// One editing gesture on the custom map image, from press to release: the controller makes the kind that
// fits what lies under the press (SVMacMapAssistantViewController::mouseDownInCustomMap) and hands it the
// image points of the press, the drag and the release, each in image pixels. The kinds call the
// controller's route operations; the base does nothing, and neither does a gesture whose controller is
// gone. Main thread only.
class SVMapImageGesture {
public:
    enum class Kind {
        none,
        addLocation,
        moveLocation,
        deleteLocation,
        addRoutePoint,
        insertRoutePoint,
        moveRoutePoint,
        bendRouteSegment,
        deleteRoutePoint,
    };

    // The gesture of the kind; the base gesture for none.
    static std::shared_ptr<SVMapImageGesture>
    make(Kind kind, const std::shared_ptr<SVMacMapAssistantViewController> &controller, qsizetype index = 0);

    explicit SVMapImageGesture(const std::shared_ptr<SVMacMapAssistantViewController> &controller, qsizetype index = 0);
    virtual ~SVMapImageGesture();

    virtual Kind kind() const { return Kind::none; }
    std::shared_ptr<SVMacMapAssistantViewController> controller() const { return m_controller.lock(); }
    void setController(const std::shared_ptr<SVMacMapAssistantViewController> &controller)
    {
        m_controller = controller;
    }
    // The location, route point or segment the gesture works on.
    qsizetype index() const { return m_index; }
    void setIndex(qsizetype index) { m_index = index; }

    virtual void mouseDown(const QPointF &imagePoint);
    virtual void mouseDragged(const QPointF &imagePoint);
    virtual void mouseUp(const QPointF &imagePoint);

    SVMapImageGesture(const SVMapImageGesture &) = delete;
    SVMapImageGesture &operator=(const SVMapImageGesture &) = delete;

private:
    std::weak_ptr<SVMacMapAssistantViewController> m_controller;
    qsizetype m_index;
};
