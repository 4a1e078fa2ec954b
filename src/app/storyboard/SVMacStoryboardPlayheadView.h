#pragma once

#include "SVMacStoryboardObjectView.h"

#include <QPainterPath>
#include <QPointer>
#include <functional>
#include <memory>

class SVMacStoryboardLabelTrack;

namespace platform {
class HVPopover;
}

// The playhead's handle in the top label track, 17 × 9: a triangle pointing down at the line. Dragging it
// scrubs: the show is drawn on the scrubbing stage at the time under the pointer, the line follows the
// pointer and a popover shows the times; while it is held, "p" makes the moment the document's poster frame
// and "c" splits the current slide there. The scrub changes nothing of the show by itself. Its object name
// is `identifier`.
class SVMacStoryboardPlayheadTriangleView : public SVMacStoryboardObjectView {
public:
    static inline const QString identifier = QStringLiteral("SVMacAuthoringDocument.storyboard.playhead");
    static constexpr double width = 17.0;
    static constexpr double height = 9.0;

    explicit SVMacStoryboardPlayheadTriangleView(QGraphicsItem *parent = nullptr);
    ~SVMacStoryboardPlayheadTriangleView() override;

    // From a point in the root view's coordinates to the show's time in seconds, for dragging the handle.
    std::function<double(const QPointF &)> calculateTime;

    // Names the handle and offers its scrub gesture; the controller calls it once the handle is in place.
    void prepare();
    // The triangle in the handle's own coordinates.
    static QPainterPath trianglePath();
    // The point, in the handle's own coordinates, lies inside the triangle.
    bool triangleContains(const QPointF &point) const;
    // The point, in the coordinates of the handle's track, lies inside the triangle.
    bool contains(const QPointF &point) const override;
    // The fill is the program's blue; the outline white at 0.2 on dark, black at 0.95 on light.
    static QColor strokeColor(HVColorScheme scheme);

    SVMacGesture scrubGesture();
    // Into the document's optional data: "posterFrameTime" (seconds) and "posterFrameIndex".
    void setPosterFrame(double time, qint64 index);
    // The times of the scrub in a popover under the handle that stays until the scrub ends.
    void showInfoPopover();
    platform::HVPopover *infoPopover() const { return m_infoPopover.get(); }
    // The time the scrub stands at; 0 outside a scrub.
    double scrubTime() const { return *m_scrubTime; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    // The point of the event (in the root view's coordinates) in the handle's own.
    QPointF handlePoint(const QSinglePointEvent &event) const;

    std::unique_ptr<platform::HVPopover> m_infoPopover;
    // Shared with the gesture's closures, which may outlive a scrub.
    std::shared_ptr<double> m_scrubTime = std::make_shared<double>(0.0);
};

// The playhead: a one-point-wide vertical line over the whole root view, white on dark and black on light;
// its handle lives in the top label track and is placed again at every change of the line's frame.
class SVMacStoryboardPlayheadView : public SVMacStoryboardObjectView {
public:
    using SVMacStoryboardObjectView::SVMacStoryboardObjectView;
    ~SVMacStoryboardPlayheadView() override;

    static QColor lineColor(HVColorScheme scheme);
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QPointer<SVMacStoryboardLabelTrack> topLabelTrack;
    QPointer<SVMacStoryboardPlayheadTriangleView> triangleView;

protected:
    void frameDidChange() override;
};
