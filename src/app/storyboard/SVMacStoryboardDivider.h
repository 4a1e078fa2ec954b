#pragma once

#include <QGraphicsItem>
#include <QPainterPath>
#include <QPointer>

// The thin line at the trailing edge of a slide's tile: the tile's full height, half a point beyond its
// trailing edge, the same width on screen whatever the storyboard's magnification, in white at 20 % over a
// dark storyboard and black at 20 % over a light one. It keeps the label tracks above and below it but is not
// laid out by them, and takes no mouse events (the storyboard's root view takes them all).
class SVMacStoryboardDivider : public QGraphicsItem {
public:
    static constexpr double defaultWidth = 0.5;

    SVMacStoryboardDivider(double width, QGraphicsItem *topView, QGraphicsItem *bottomView, QGraphicsItem *tile);

    double lineWidth() const { return m_lineWidth; }
    QGraphicsItem *topView() const { return m_topView; }
    QGraphicsItem *bottomView() const { return m_bottomView; }
    // In the tile's coordinates, at the magnification m of the view: lineWidth / m wide (m not above 0 counts
    // as 1), ending half a point beyond the tile's trailing edge.
    QRectF lineRect(double magnification) const;
    static QColor color(bool dark);
    // The tile's frame changed: the line follows.
    void tileFrameDidChange();

    QRectF boundingRect() const override;
    // Never under the pointer: the transitions' markers stand over the tiles' edges, and a press there is
    // theirs.
    QPainterPath shape() const override { return {}; }
    bool contains(const QPointF &) const override { return false; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    double m_lineWidth;
    QGraphicsItem *m_topView;
    QGraphicsItem *m_bottomView;
};
