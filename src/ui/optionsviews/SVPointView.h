#pragma once

#include "SVEnvelopeEditing.h"

#include "platform/foundation/Binding.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPainter;
class SVNumericTextField;
class SVPoint;
namespace platform {
class HVPopover;
}

// The two fields of one envelope point, x and y, both in percent, each labelled with its axis name and a
// colon. Values committed here go through the bindings; each is one undo step named after the section whose
// undo name and options context are carried onto this view where it is shown.
class SVPointEditorView : public QWidget {
public:
    SVPointEditorView(platform::Binding<double> x, platform::Binding<double> y, const QString &xAxisLabel,
                      const QString &yAxisLabel, QWidget *parent = nullptr);

    SVNumericTextField *xField() const { return m_x; }
    SVNumericTextField *yField() const { return m_y; }
    QLabel *xLabel() const { return m_xLabel; }
    QLabel *yLabel() const { return m_yLabel; }
    void refresh();

private:
    QLabel *m_xLabel = nullptr;
    QLabel *m_yLabel = nullptr;
    SVNumericTextField *m_x = nullptr;
    SVNumericTextField *m_y = nullptr;
};

// The dot of one envelope point on the curve: 6 × 6 points in the theme's content colour, hit by the mouse
// up to 2 points outside it. It is drawn and hit-tested by the curve control that shows it, which hands it
// its mouse events; a double click opens the point's own popover below the dot with the point editor, whose
// x is held to `allowedRangeX` and whose y is written as typed. While the popover is open, every change of
// the point closes it and opens it again 0.03 s later at the point's new place.
class SVPointView {
public:
    static constexpr double dotSize = 6;
    static constexpr double hitMargin = 2;
    static constexpr int reopenDelayMs = 30;

    SVPointView(std::shared_ptr<SVPoint> point, svenvelope::Range allowedRangeX, QString xAxisLabel,
                QString yAxisLabel);
    ~SVPointView();
    SVPointView(const SVPointView &) = delete;
    SVPointView &operator=(const SVPointView &) = delete;

    const std::shared_ptr<SVPoint> &point() const { return m_point; }
    svenvelope::Range allowedRangeX() const;
    void setAllowedRangeX(svenvelope::Range range);

    // The dot's frame and the area the mouse hits, for the dot centred at `centre`.
    static QRectF frame(QPointF centre);
    static QRectF hitArea(QPointF centre);
    // The dot's colour in the host: the theme's content colour for its scheme and enabled state.
    static QColor dotColor(const QWidget *host);
    static void paint(QPainter &painter, QPointF centre, const QColor &color);

    // The x and y the editor shows and writes.
    platform::Binding<double> xBinding() const;
    platform::Binding<double> yBinding() const;

    // Opens the editor popover in the host below the dot; `centre` answers where the dot lies in the host
    // now (none once the point is no longer shown).
    void openEditor(QWidget *host, std::function<std::optional<QPointF>()> centre);
    void closeEditor();
    // The options context, undo name and theme of the host, put onto content shown outside it (a popover).
    static void carryEnvironment(const QWidget *host, QWidget *content);
    bool isEditPopoverVisible() const;
    SVPointEditorView *editor() const;

private:
    struct State;

    std::shared_ptr<SVPoint> m_point;
    std::shared_ptr<State> m_state;
};
