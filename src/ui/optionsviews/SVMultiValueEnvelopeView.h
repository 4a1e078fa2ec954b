#pragma once

#include "SVEnvelopeEditing.h"
#include "SVOptionsContext.h"
#include "SVPointView.h"

#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"

#include <QLinearGradient>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HVSelectionController;
class SVEnvelope;
class SVEnvelopeEditorView;
class SVPoint;
namespace platform {
class HVPopover;
}

// What the curve control of a section is told: axis names, what may be edited, the span in seconds with its
// transitions, and what runs around each gesture.
struct SVMultiValueEnvelopeOptions {
    QString xAxisLabel = QStringLiteral("x");
    QString yAxisLabel = QStringLiteral("y");
    bool allowAddingPoints = true;
    bool allowMovingVertically = true;
    bool allowNegativeValues = false;
    std::optional<double> duration;
    std::optional<double> lowerWarning;
    std::optional<double> upperWarning;
    std::function<void()> onBegan;
    std::function<void()> onEnded;
    // Colours spread evenly from the leading to the trailing edge behind the curve (the axis of a colour
    // mask); none, the frame's plain fill.
    std::vector<QColor> background = {};
};

// The options panel's keyframe-curve control over the envelopes of the selected objects (one each): with
// exactly one envelope it draws its curve in a small frame, a dot on every shown point, over a time scale of
// the span with the transitions tinted at its ends, and edits it with the mouse; with none or several it
// shows "Multiple" and changes nothing.
//
// The mouse: a press on a dot selects it and a drag moves it between its neighbours (Shift: all points
// sideways; Option: above 1, and below 0 where negative values are allowed), x snapping to the edges, the
// whole seconds and the transition ends and y to 0 and 1 unless Control is held; a drag of the line lifts or
// lowers its segment; Command adds a point at the mouse or deletes the pressed one (never the last one); a
// double click opens the point's own editor on a dot and the table of all points elsewhere. One press-to-
// release is one undo step named after the section, between onBegan and onEnded, whatever it changed.
// The points and the undo steps are the model's own; the control keeps no copy of a value.
class SVMultiValueEnvelopeView : public QWidget {
public:
    using Values = std::vector<std::shared_ptr<SVEnvelope>>;
    enum class GestureType { none, deletePoint, selectPoint, dragPoint, dragLine };

    using Options = SVMultiValueEnvelopeOptions;

    explicit SVMultiValueEnvelopeView(platform::Binding<Values> values, Options options = {},
                                      QWidget *parent = nullptr);
    ~SVMultiValueEnvelopeView() override;

    // The envelopes of the selection at the key path, one per selected object that has one, compared by
    // identity: layers whose curves are equal are still several. Writing gives every selected object a copy
    // of its own of the first envelope, so that no two objects ever share one.
    static platform::Binding<Values> selectionBinding(const std::shared_ptr<HVSelectionController> &selection,
                                                      const QString &keyPath);

    const Options &options() const { return m_options; }
    // The span and its transitions, which follow the selection.
    void setBackground(std::vector<QColor> colours);
    void setSpan(std::optional<double> duration, std::optional<double> lowerWarning,
                 std::optional<double> upperWarning);
    // Follows the bound set again (the selection or its envelopes changed).
    void refresh();

    std::shared_ptr<SVEnvelope> uniqueEnvelope() const;
    // The points drawn, which point indexes refer to (see svenvelope::filteredPoints); the hidden-point
    // flags follow one main-queue turn later, as they do after every computation.
    SVEnvelope::PointList filteredPoints() const;
    bool hideFirstPoint() const { return m_hideFirstPoint; }
    bool hideLastPoint() const { return m_hideLastPoint; }

    // The gesture's steps, as the mouse dispatcher runs them.
    GestureType gestureType() const { return m_gestureType; }
    std::shared_ptr<SVPoint> selectedPoint() const { return m_selectedPoint; }
    bool didSnap() const { return m_didSnap; }
    svenvelope::Range allowedDragRangeX(qsizetype index) const;
    svenvelope::Range currentDragRangeX() const { return m_allowedDragRangeX; }
    std::vector<double> snapValues() const;
    void insertPoint(QPointF location, Qt::KeyboardModifiers modifiers);
    void selectPoint(const std::shared_ptr<SVPoint> &point, qsizetype index);
    void deletePoint(qsizetype index);

    // Where the shown point at the index lies on screen.
    QPointF pointCentre(qsizetype index) const;
    // The point view of the shown point at the index; none outside them.
    SVPointView *pointView(qsizetype index) const;

    // The popover of the table of all points, open after a double click away from the dots.
    bool isEditPopoverVisible() const;
    SVEnvelopeEditorView *editPopoverContent() const;

    // The shared clipboard of whole curves: the points' values of the last copy, none before the first.
    static const std::optional<std::vector<SVPoint::Values>> &copiedEnvelopePoints();
    static void copy(const std::shared_ptr<SVEnvelope> &from);
    static bool canPaste();
    // Gives every envelope the copied points (each keeps its own point objects); nothing before a copy.
    static void paste(const Values &to);
    static void reset(const Values &envelopes, const SVEnvelope &templateEnvelope);

    // What plays when x starts to snap; the snap sound unless replaced (tests count it).
    static std::function<void()> &snapSound();

    // The "plus" and "minus" arrow cursors, hot spot (3, 4).
    static QCursor plusCursor();
    static QCursor minusCursor();

    QSize sizeHint() const override { return {200, 16}; }
    QSize minimumSizeHint() const override { return {40, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The shown point under the location (its hit area), nearest first; -1 for none.
    qsizetype pointAt(QPointF location) const;
    void pressPoint(qsizetype index, Qt::KeyboardModifiers modifiers);
    void dragChanged(QPointF location, Qt::KeyboardModifiers modifiers);
    void dragEnded();
    void dragPoint(QPointF location, Qt::KeyboardModifiers modifiers);
    void dragPoints(QPointF location);
    void dragLineSegment(QPointF location, Qt::KeyboardModifiers modifiers);
    void setAllowedDragRange(qsizetype index);
    void snapX(double &x, double width);
    void snapY(double &y, double height) const;
    void openEditPopover();
    void follow();
    void syncPointViews();
    // The same for the envelope the caller has just read from the bound set (none unless it is unique).
    void syncPointViews(const std::shared_ptr<SVEnvelope> &envelope);
    SVEnvelope::PointList filteredPoints(const std::shared_ptr<SVEnvelope> &envelope) const;
    void updateCursor(Qt::KeyboardModifiers modifiers, std::optional<QPointF> at = std::nullopt);
    QColor fillColor() const;

    platform::Binding<Values> m_values;
    Options m_options;

    bool m_hideFirstPoint = false;
    bool m_hideLastPoint = false;
    // The flags of the latest computation, waiting for the main queue.
    mutable bool m_hideQueued = false;
    mutable std::pair<bool, bool> m_pendingHide{false, false};
    GestureType m_gestureType = GestureType::none;
    std::shared_ptr<SVPoint> m_selectedPoint;
    svenvelope::Range m_allowedDragRangeX{0.0, 1.0};
    svenvelope::Range m_allowedDragRangeY{0.0, 1.0};
    std::vector<SVPoint::Values> m_initialPoints;
    bool m_didSnap = false;
    int m_dragIteration = 0;
    QPointF m_startLocation;
    SVOptionsEditGesture m_undoHelper;
    std::shared_ptr<SVPoint> m_segmentStartPoint;
    std::shared_ptr<SVPoint> m_segmentEndPoint;
    double m_segmentStartY = 0.0;
    double m_segmentEndY = 0.0;

    std::shared_ptr<SVEnvelope> m_observed;
    platform::Cancellable m_envelopeObserver;
    platform::Cancellable m_modifierObserver;
    bool m_repaintQueued = false;
    std::vector<std::unique_ptr<SVPointView>> m_pointViews;
    std::unique_ptr<platform::HVPopover> m_editPopover;
};
