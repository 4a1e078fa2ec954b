#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QPainterPath>
#include <QWidget>
#include <optional>

// The translucent yellow of a drop target: the program's yellow at the alpha.
QColor storyboardDropHighlightColor(double alpha);

// The mark of one drop location on the storyboard's root view: a filled rounded rectangle over its frame, or
// a filled path in the coordinates of its frame (drawn whole, also where it reaches beyond the frame). No
// outline. Its position is the frame's top left, in the root view's coordinates.
class SVMacStoryboardDropMark : public QGraphicsObject {
public:
    // A rectangle with rounded corners.
    SVMacStoryboardDropMark(const QRectF &frame, double cornerRadius, double zPosition);
    // A path, possibly empty (then nothing is drawn).
    SVMacStoryboardDropMark(const QRectF &frame, const QPainterPath &path, double zPosition);

    QRectF frame() const { return QRectF(pos(), m_size); }
    double cornerRadius() const { return m_cornerRadius; }
    // The path of a path mark; none for a rectangle.
    const std::optional<QPainterPath> &path() const { return m_path; }
    QColor fillColor() const { return m_fillColor; }
    // 0 for marks in the gaps between the items, 1000 for marks over them; the stacking in the scene puts a
    // mark of 1000 above every item of the storyboard.
    double zPosition() const { return m_zPosition; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void setUp(const QRectF &frame, double zPosition);

    QSizeF m_size;
    double m_cornerRadius = 0.0;
    std::optional<QPainterPath> m_path;
    QColor m_fillColor;
    double m_zPosition = 0.0;
};

// A view with the look of a drop target: a rounded rectangle of radius 4 in the highlight colour at alpha
// 0.5. The storyboard marks its drops with SVMacStoryboardDropMark items instead.
class SVMacStoryboardDropLocationView : public QWidget {
public:
    explicit SVMacStoryboardDropLocationView(QWidget *parent = nullptr);

    QColor backgroundColor() const { return storyboardDropHighlightColor(0.5); }
    static constexpr double cornerRadius = 4.0;

protected:
    void paintEvent(QPaintEvent *event) override;
};
