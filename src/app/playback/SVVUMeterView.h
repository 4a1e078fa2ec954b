#pragma once

#include <QColor>
#include <QWidget>

// A row of round dots that light from the left with the input level: green up to 45 % of the width,
// turning through yellow (full at 70 %) to red at the right; unlit dots are the text colour at 0.2.
class SVVUMeterView : public QWidget {
public:
    struct Dot {
        bool lit = false;
        QColor color;
    };

    explicit SVVUMeterView(double decibels = 0.0, double width = 162, double height = 5, double gap = 2,
                           QWidget *parent = nullptr);

    double decibels() const { return m_decibels; }
    void setDecibels(double decibels);
    double meterWidth() const { return m_width; }
    double dotHeight() const { return m_height; }
    double gap() const { return m_gap; }

    // width / (height + gap), whole dots; none when not even one fits.
    static int dotCount(double width, double height, double gap);
    int dotCount() const { return dotCount(m_width, m_height, m_gap); }
    // Dot `index` (0 at the left) at the level; `primary` is the colour unlit dots are made from.
    static Dot dot(int index, double decibels, double width, double height, double gap, const QColor &primary);
    Dot dot(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_decibels;
    double m_width;
    double m_height;
    double m_gap;
};
