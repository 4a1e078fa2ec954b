#pragma once

#include "SVMapAssistantPublished.h"
#include "SVMapPointAnnotation.h"

#include "theme/SVColorTheme.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

// A text badge at a coordinate of the assistant's map, such as the pixel size of the map picture at the
// frame's corner. Every value of its look is published (objectWillChange before each change), so that its
// view draws it again.
//
// `anchor` says where the coordinate lies relative to the badge's middle, in units of its size and with y
// upward: (-0.5, -0.5) puts the badge's lower left corner on it, so the badge lies above and to the right;
// (-0.5, 0.5) its upper left corner, so it lies below and to the right. `padding` is the room between the
// text and the badge's edge (x left and right, y top and bottom), `margin` the clear room around the badge.
class SVMapLabelAnnotation : public SVMapPointAnnotation {
public:
    platform::Subject<> objectWillChange;

    QString text() const { return m_text.value(); }
    void setText(const QString &text) { m_text.set(text); }
    QPointF anchor() const { return m_anchor.value(); }
    void setAnchor(const QPointF &anchor) { m_anchor.set(anchor); }
    QFont font() const { return m_font.value(); }
    void setFont(const QFont &font) { m_font.set(font); }
    QColor textColor() const { return m_textColor.value(); }
    void setTextColor(const QColor &color) { m_textColor.set(color); }
    QColor fillColor() const { return m_fillColor.value(); }
    void setFillColor(const QColor &color) { m_fillColor.set(color); }
    QPointF padding() const { return m_padding.value(); }
    void setPadding(const QPointF &padding) { m_padding.set(padding); }
    QPointF margin() const { return m_margin.value(); }
    void setMargin(const QPointF &margin) { m_margin.set(margin); }

    // The system font at 11 points.
    static QFont defaultFont()
    {
        QFont font;
        font.setPointSizeF(11.0);
        font.setWeight(QFont::Normal);
        return font;
    }

private:
    SVMapPublished<QString> m_text{objectWillChange, QString()};
    SVMapPublished<QPointF> m_anchor{objectWillChange, QPointF()};
    SVMapPublished<QFont> m_font{objectWillChange, defaultFont()};
    SVMapPublished<QColor> m_textColor{objectWillChange, QColor(Qt::white)};
    SVMapPublished<QColor> m_fillColor{objectWillChange, Color::svblue()};
    SVMapPublished<QPointF> m_padding{objectWillChange, QPointF(2, 0)};
    SVMapPublished<QPointF> m_margin{objectWillChange, QPointF(5, 5)};
};
