#pragma once

#include <QColor>
#include <QGraphicsObject>

// The translucent rectangle of a rubber-band selection over the storyboard: a grey fill with a one-point
// outline, lighter on the dark appearance. Its owner places it.
class SVMacStoryboardSelectionView : public QGraphicsObject {
public:
    explicit SVMacStoryboardSelectionView(QGraphicsItem *parent = nullptr);

    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);
    // The colours of the appearance: grey 0.6 on the dark one, 0.4 on the light one.
    void viewDidChangeEffectiveAppearance(bool dark);

    QRectF frame() const { return QRectF(pos(), m_size); }
    void setFrame(const QRectF &frame);
    QRectF boundingRect() const override { return QRectF(QPointF(0.0, 0.0), m_size); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    // Entering a scene takes the colours of the scene's appearance.
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void updateColors();

    QColor m_fillColor = QColor::fromRgbF(0.4f, 0.4f, 0.4f, 0.4f);
    QColor m_strokeColor = QColor::fromRgbF(0.4f, 0.4f, 0.4f, 0.6f);
    bool m_dark = true;
    QSizeF m_size;
};
