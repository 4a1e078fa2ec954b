#pragma once

#include "platform/widgets/HVTimeCodeFormatter.h"

#include <QWidget>

// Marks one moment on a horizontal time axis: a short tick with the time beside it, drawn faintly and
// shifted right by the moment's distance from the start of the axis (the widget's own layout is not
// shifted: a row of them overlaps over the axis).
class SVTimeCodeView : public QWidget {
public:
    // The time-code formatter with the number settings the marks ask for: a fixed count of fraction
    // digits after the seconds (trailing zeros dropped down to the minimum) and grouped hours.
    class Formatter : public HVTimeCodeFormatter {
    public:
        int minimumFractionDigits = 0;
        int maximumFractionDigits = 0;
        bool hasThousandSeparators = false;
        // For text typed in; the marks only show text.
        bool lenient = false;

        std::optional<QString> string(double seconds) const override;
    };

    SVTimeCodeView(double time, double timescale, QWidget *parent = nullptr);

    // Shared by every time code view: made and set up once, on first use (from any thread).
    static Formatter &formatter();

    double time() const { return m_time; }
    double timescale() const { return m_timescale; }
    // time × timescale points.
    double offset() const { return m_time * m_timescale; }
    // The formatter's text of the time, empty when it gives none.
    QString label() const;

    static constexpr double opacity = 0.2;
    static constexpr int tickHeight = 11;
    static constexpr int spacing = 3;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    double m_time;
    double m_timescale;
};
