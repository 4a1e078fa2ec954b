#pragma once

#include "SVMapPointAnnotation.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

// A text label at a coordinate of the assistant's map, such as the pixel size of the map picture at the
// frame's corner. `anchor` is the point of the label, relative to its middle in units of its size and with
// y upward, that sits on the coordinate: (-0.5, -0.5) puts the label's lower left corner there, so the
// label lies above and to the right; (-0.5, 0.5) its upper left corner, so it lies below and to the right.
class SVMapLabelAnnotation : public SVMapPointAnnotation {
public:
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    QPointF anchor() const { return m_anchor; }
    void setAnchor(const QPointF &anchor) { m_anchor = anchor; }

    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color) { m_fillColor = color; }
    // Space around the text inside the fill, and around the fill.
    double padding() const { return m_padding; }
    void setPadding(double padding) { m_padding = padding; }
    double margin() const { return m_margin; }
    void setMargin(double margin) { m_margin = margin; }

private:
    QString m_text;
    QPointF m_anchor;
    QFont m_font = defaultFont();
    QColor m_textColor = Qt::white;
    QColor m_fillColor = QColor(0, 0, 0, 160);
    double m_padding = 3.0;
    double m_margin = 2.0;

    static QFont defaultFont()
    {
        QFont font;
        font.setPointSizeF(10.0);
        return font;
    }
};
