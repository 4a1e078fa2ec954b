#pragma once

#include <QColor>
#include <QWidget>

class QVBoxLayout;

// Insets its content by `leading` points and draws a vertical guide line of the given width and colour down
// the inset (none for a width of 0); `spacing` separates the content's children.
class HVIndentationView : public QWidget {
public:
    HVIndentationView(int leading, double lineWidth, const QColor &lineColor, int spacing, QWidget *parent = nullptr);

    QVBoxLayout *contentLayout() const { return m_layout; }
    int leading() const { return m_leading; }
    double lineWidth() const { return m_lineWidth; }
    QColor lineColor() const { return m_lineColor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_leading;
    double m_lineWidth;
    QColor m_lineColor;
    QVBoxLayout *m_layout;
};
